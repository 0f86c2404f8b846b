// Index, handle-buffer, dimension-break and table-geometry records, and the kinds that hold nothing.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/database_records.hpp"

#include <algorithm>

#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

namespace zaruziru {

// Seven of these kinds (BreakPointRef, AcdsRecord, AcdsSchema, Dummy, LongTransaction, ObjectPtr,
// PartialViewingFilter) have no case in write_database_record_body, so their record is the common
// head alone. A new kind with a body needs an entry in both switches, since the body's default
// branch writes nothing and reports nothing.
bool database_record_writable(const DatabaseRecord& record) {
  switch (record.record_kind) {
    case DatabaseRecordKind::BreakPointRef:
    case DatabaseRecordKind::BreakData:
    case DatabaseRecordKind::CellStyleMap:
    case DatabaseRecordKind::AcdsRecord:
    case DatabaseRecordKind::AcdsSchema:
    case DatabaseRecordKind::Dummy:
    case DatabaseRecordKind::LongTransaction:
    case DatabaseRecordKind::ObjectPtr:
    case DatabaseRecordKind::IdBuffer:
    case DatabaseRecordKind::Index:
    case DatabaseRecordKind::LayerIndex:
    case DatabaseRecordKind::PartialViewingFilter:
    case DatabaseRecordKind::TableGeometry: return true;
    default: return false;
  }
}

namespace {

// A cell's extents as full doubles (the BD form with the 2-bit code 00), as the files of other
// programs hold them, where they are never 0.0 or 1.0: a reader that checks a cell count against the
// bits left before reading the cells takes a list of cells of the shortest form for a damaged one.
void write_cell_extent(BitWriter& d, double value) {
  // A width of 0.0 thus takes 2 + 64 = 66 bits instead of the 2 bits of the shortest form.
  d.write_2bits(0);
  d.write_raw_double(value);
}

}  // namespace

// One cell style as table styles of AC1024 and later write theirs: a style without data flags is
// only its type, id, class and name; at most six borders.
void write_map_cell_style(DwgObjectWriter& w, const MapCellStyle& s, Handle owner) {
  BitWriter& d = w.record().data;
  d.write_bit_long(s.cell_type);
  // Goes out ahead of the block it governs: zero here means the next value in the record is the
  // style id.
  d.write_bit_short(s.data_flags);
  if (s.data_flags != 0) {
    d.write_bit_long(s.property_override_flags);
    d.write_bit_long(s.merge_flags);
    d.write_enc_color(s.background_color);
    d.write_bit_long(s.content_layout_flags);
    d.write_bit_long(s.content_override_flags);
    d.write_bit_long(s.content_property_flags);
    d.write_bit_long(s.value_data_type);
    d.write_bit_long(s.value_unit_type);
    w.write_text(s.value_format, owner);
    d.write_bit_double(s.rotation);
    d.write_bit_double(s.block_scale);
    d.write_bit_long(s.content_alignment);
    d.write_enc_color(s.content_color);
    // Handles go to a stream of their own, where only their order ties them to their fields: the
    // text style first, then one linetype for each border whose edge is not 0.
    w.record().handles.write_handle(5, s.text_style);
    d.write_bit_double(s.text_height);
    // The margins have no count of their own; this value alone tells whether they follow.
    d.write_bit_short(s.extra_flags);
    if (s.extra_flags != 0)
      for (double m : s.margins) d.write_bit_double(m);
    // The same clamped number is the count and the loop's limit, so they cannot disagree: with
    // eight formats the count is 6 and the last two are dropped.
    const std::size_t borders = std::min<std::size_t>(s.grid_formats.size(), 6);
    d.write_bit_long(static_cast<std::int32_t>(borders));
    for (std::size_t i = 0; i < borders; ++i) {
      const MapGridFormat& g = s.grid_formats[i];
      d.write_bit_long(g.edge);
      // A border with edge 0 still counts but is only that zero. Edges 1, 0, 4 give a count of 3,
      // with the full fields and a linetype handle for the first and third.
      if (g.edge == 0) continue;
      d.write_bit_long(g.override_flags);
      d.write_bit_long(g.line_type);
      d.write_enc_color(g.color);
      // The weight goes as its number in a bit long, not as the one-byte index the entity head
      // uses.
      d.write_bit_long(g.line_weight.to_number());
      w.record().handles.write_handle(5, g.linetype);
      d.write_bit_long(g.hidden ? 1 : 0);
      d.write_bit_double(g.double_line_spacing);
    }
  }
  // Both forms of the style end with these three, so they stay outside the branch.
  d.write_bit_long(s.style_id);
  d.write_bit_long(s.style_class);
  w.write_text(s.name, owner);
}

// Values go to the data stream and handles to the handle stream, each in the order written, so
// moving a line moves a field of the record.
void write_database_record_body(DwgObjectWriter& w, const DatabaseRecord& r) {
  BitWriter& d = w.record().data;
  BitWriter& h = w.record().handles;
  switch (r.record_kind) {
    case DatabaseRecordKind::BreakData:
      // A value the record holds by itself; the length of the list that follows is the separate
      // count after it.
      d.write_bit_short(r.break_count);
      d.write_bit_long(static_cast<std::int32_t>(r.break_points.size()));
      for (const BreakPointReference& p : r.break_points) {
        d.write_bit_short(p.leading_value);
        d.write_bit(p.flag);
        d.write_bit_long(p.value_71);
        d.write_bit_short(p.value_72);
        d.write_bit_long(p.value_91);
        d.write_3bit_double(p.first_point);
        d.write_3bit_double(p.second_point);
        d.write_bit_short(p.trailing_value);
      }
      h.write_handle(4, r.associated_object);
      h.write_handle(4, r.second_handle);
      break;
    case DatabaseRecordKind::IdBuffer:
      d.write_byte(r.id_buffer_byte);
      // A null handle in the list is written too, so this count equals the number of handles in
      // the other stream.
      d.write_bit_long(static_cast<std::int32_t>(r.object_handles.size()));
      for (Handle o : r.object_handles) h.write_handle(4, o);
      break;
    case DatabaseRecordKind::Index:
      d.write_bit_long(r.julian_day);
      d.write_bit_long(r.milliseconds);
      break;
    case DatabaseRecordKind::LayerIndex:
      d.write_bit_long(r.julian_day);
      d.write_bit_long(r.milliseconds);
      d.write_bit_long(static_cast<std::int32_t>(r.layer_entries.size()));
      for (const LayerIndexEntry& e : r.layer_entries) {
        // Taken as the entry holds it, not counted from the buffer its handle names; whoever
        // changes that buffer has to update this number too.
        d.write_bit_long(e.entry_count);
        w.write_text(e.layer_name, r.handle);
        h.write_handle(5, e.id_buffer);
      }
      break;
    case DatabaseRecordKind::TableGeometry:
      d.write_bit_long(r.rows);
      d.write_bit_long(r.columns);
      // The count comes from the list, not from rows times columns, so it matches the loop
      // whatever the two sizes say.
      d.write_bit_long(static_cast<std::int32_t>(r.cells.size()));
      for (const TableGeometryCell& c : r.cells) {
        d.write_bit_long(c.flags);
        write_cell_extent(d, c.width);
        write_cell_extent(d, c.height);
        // Written for each cell, null or not, so that the nth handle belongs to the nth cell.
        h.write_handle(5, c.handle);
        d.write_bit_long(static_cast<std::int32_t>(c.geometries.size()));
        for (const CellContentGeometry& g : c.geometries) {
          d.write_3bit_double(g.distance_top_left);
          d.write_3bit_double(g.distance_center);
          d.write_bit_double(g.content_width);
          d.write_bit_double(g.content_height);
          // The sizes inside a geometry take the compact double form; just the cell's own two
          // extents are written in full.
          d.write_bit_double(g.width);
          d.write_bit_double(g.height);
          d.write_bit_long(g.flags);
        }
      }
      break;
    case DatabaseRecordKind::CellStyleMap:
      d.write_bit_long(static_cast<std::int32_t>(r.cell_styles.size()));
      for (const MapCellStyle& style : r.cell_styles) write_map_cell_style(w, style, r.handle);
      break;
    default: break;  // the kinds that hold nothing
  }
}

}  // namespace zaruziru
