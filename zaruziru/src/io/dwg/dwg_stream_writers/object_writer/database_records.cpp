// Index, handle-buffer, dimension-break and table-geometry records, and the kinds that hold nothing.
#include "io/dwg/dwg_stream_writers/object_writer/database_records.hpp"

#include "io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

namespace zaruziru {

// Being writable does not mean having fields: BreakPointRef, AcdsRecord, AcdsSchema and
// PartialViewingFilter pass here, yet write_database_record_body writes nothing for them. A new
// kind that has fields needs a case in both switches.
bool database_record_writable(const DatabaseRecord& record) {
  switch (record.record_kind) {
    case DatabaseRecordKind::BreakPointRef:
    case DatabaseRecordKind::BreakData:
    case DatabaseRecordKind::AcdsRecord:
    case DatabaseRecordKind::AcdsSchema:
    case DatabaseRecordKind::IdBuffer:
    case DatabaseRecordKind::Index:
    case DatabaseRecordKind::LayerIndex:
    case DatabaseRecordKind::PartialViewingFilter:
    case DatabaseRecordKind::TableGeometry: return true;
    default: return false;
  }
}

void write_database_record_body(DwgObjectWriter& w, const DatabaseRecord& r) {
  // Values and handles go to separate streams. Calls on one may be interleaved with calls on the
  // other, but the order within each stream must be kept.
  BitWriter& d = w.record().data;
  BitWriter& h = w.record().handles;
  switch (r.record_kind) {
    case DatabaseRecordKind::BreakData:
      d.write_bit_short(r.break_count);
      // The number of points comes from the list itself and is written apart from break_count,
      // which goes out as the record holds it.
      d.write_bit_long(static_cast<std::int32_t>(r.break_points.size()));
      for (const BreakPointReference& p : r.break_points) {
        d.write_bit_short(0);
        d.write_bit(false);
        d.write_bit_long(p.value_71);
        d.write_bit_short(p.value_72);
        d.write_bit_long(p.value_91);
        d.write_3bit_double(p.first_point);
        d.write_3bit_double(p.second_point);
        d.write_bit_short(0);
      }
      // Both handles are written even when there are no break points.
      h.write_handle(4, r.associated_object);
      h.write_handle(4, r.second_handle);
      break;
    case DatabaseRecordKind::IdBuffer:
      d.write_byte(0);
      // The count goes to the data and the handles to their own stream; an empty buffer writes a
      // count of 0 and no handles.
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
        d.write_bit_long(e.entry_count);
        // The text is passed with the handle of the index record, not one belonging to the entry.
        w.write_text(e.layer_name, r.handle);
        h.write_handle(5, e.id_buffer);
      }
      break;
    case DatabaseRecordKind::TableGeometry:
      d.write_bit_long(r.rows);
      d.write_bit_long(r.columns);
      // The cell count is the length of the list, not rows times columns. A full table of 2 rows
      // and 3 columns gives 2, 3 and 6.
      d.write_bit_long(static_cast<std::int32_t>(r.cells.size()));
      for (const TableGeometryCell& c : r.cells) {
        d.write_bit_long(c.flags);
        d.write_bit_double(c.width);
        d.write_bit_double(c.height);
        h.write_handle(5, c.handle);
        // Each cell has its own count, so a cell without geometries still writes a 0 before the
        // next cell begins.
        d.write_bit_long(static_cast<std::int32_t>(c.geometries.size()));
        for (const CellContentGeometry& g : c.geometries) {
          d.write_3bit_double(g.distance_top_left);
          d.write_3bit_double(g.distance_center);
          d.write_bit_double(g.content_width);
          d.write_bit_double(g.content_height);
          d.write_bit_double(g.width);
          d.write_bit_double(g.height);
          d.write_bit_long(g.flags);
        }
      }
      break;
    default: break;  // the kinds that hold nothing
  }
}

}  // namespace zaruziru
