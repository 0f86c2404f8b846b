// The small class objects (break data, cell style maps, id buffers, indexes, table geometry and
// the kinds with no body): one head with the kind's marker, then the kind's body.
#include <algorithm>
#include <array>

#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

namespace {

// By DatabaseRecordKind; the dummy object has no marker.
constexpr std::array<std::string_view, 13> kMarkers = {
    "AcDbBreakPointRef", "AcDbBreakData", "AcDbCellStyleMap",    "AcDsRecord",  "AcDsSchema",
    "",                  "AcDbIdBuffer",  "AcDbIndex",           "AcDbIndex",   "AcDbLongTransaction",
    "CAseDLPNTableRecord", "AcDbFilter",  "AcDbTableGeometry",
};

// Only an RGB colour gives a group 420. Any other colour writes nothing here and is carried by the
// group 62 that callers write just before.
void write_true_color(DxfStreamWriter& w, Color c) {
  if (c.is_rgb()) w.write_i32(420, static_cast<std::int32_t>(c.true_color_value()));
}

// Joins the day number and the milliseconds into one real whose fraction is the time of day: day
// 2460000 with 43200000 ms gives 2460000.5. The divisor is a double, so the fraction survives even
// if the milliseconds are an integer.
double time_stamp(const DatabaseRecord& r) { return r.julian_day + r.milliseconds / 86400000.0; }

// Group 95 names the edge and stands before the GRIDFORMAT block, not inside it. Within the block
// the groups follow a fixed order, because codes such as 90 to 93 are used again with other
// meanings in the enclosing blocks.
void write_grid(DxfStreamWriter& w, const MapGridFormat& g) {
  w.write_i32(95, g.edge);
  w.write_string(302, "GRIDFORMAT");
  w.write_string(1, "GRIDFORMAT_BEGIN");
  // The reader takes 90 for the override flags and 91 for the line kind.
  w.write_i32(90, g.override_flags);
  w.write_i32(91, g.line_type);
  w.write_color(62, g.color);
  write_true_color(w, g.color);
  w.write_i32(92, g.line_weight.to_number());
  w.write_handle(340, g.linetype);
  // The group states visibility, the inverse of the stored field: a hidden line writes 0, a shown
  // one 1.
  w.write_i32(93, g.hidden ? 0 : 1);
  w.write_double(40, g.double_line_spacing);
  w.write_string(309, "GRIDFORMAT_END");
}

// Writes two blocks in a row: the TABLEFORMAT block with the style's formatting, then the
// CELLSTYLE block with its id, class and name. Codes 90 to 94 and 300 recur with different
// meanings, so only the position between the markers tells them apart.
void write_cell_style(DxfStreamWriter& w, const MapCellStyle& s) {
  w.write_string(300, "CELLSTYLE");
  w.write_string(1, "TABLEFORMAT_BEGIN");
  w.write_i32(90, s.cell_type);
  w.write_i16(170, s.data_flags);
  // Group 170 announces whether formatting follows. With 0 the block closes at once, and nothing
  // of the colours, content format, margins or grids is written.
  if (s.data_flags != 0) {
    w.write_i32(91, s.property_override_flags);
    w.write_i32(92, s.merge_flags);
    w.write_color(62, s.background_color);
    write_true_color(w, s.background_color);
    w.write_i32(93, s.content_layout_flags);
    w.write_string(300, "CONTENTFORMAT");
    w.write_string(1, "CONTENTFORMAT_BEGIN");
    w.write_i32(90, s.content_override_flags);
    w.write_i32(91, s.content_property_flags);
    w.write_i32(92, s.value_data_type);
    w.write_i32(93, s.value_unit_type);
    w.write_string(300, s.value_format);
    w.write_double(40, s.rotation);
    w.write_double(140, s.block_scale);
    w.write_i32(94, s.content_alignment);
    w.write_color(62, s.content_color);
    write_true_color(w, s.content_color);
    w.write_handle(340, s.text_style);
    w.write_double(144, s.text_height);
    w.write_string(309, "CONTENTFORMAT_END");
    w.write_i16(171, s.extra_flags);
    // Group 171 works for the margins as 170 does for the whole format: at 0 the CELLMARGIN block
    // is left out.
    if (s.extra_flags != 0) {
      w.write_string(301, "MARGIN");
      w.write_string(1, "CELLMARGIN_BEGIN");
      for (double m : s.margins) w.write_double(40, m);
      w.write_string(309, "CELLMARGIN_END");
    }
    const std::size_t borders = std::min<std::size_t>(s.grid_formats.size(), 6);
    w.write_i32(94, static_cast<std::int32_t>(borders));
    for (std::size_t i = 0; i < borders; ++i)
      if (s.grid_formats[i].edge != 0) write_grid(w, s.grid_formats[i]);
  }
  w.write_string(309, "TABLEFORMAT_END");
  // Written outside the test on the data flags, so a style without formatting still keeps its id,
  // class and name.
  w.write_string(1, "CELLSTYLE_BEGIN");
  w.write_i32(90, s.style_id);
  w.write_i32(91, s.style_class);
  w.write_string(300, s.name);
  w.write_string(309, "CELLSTYLE_END");
}

// Writes what follows the kind's marker. A kind without a case here adds nothing, so its record
// ends after the head and, where it has one, the marker.
void write_body(DxfStreamWriter& w, const DatabaseRecord& r) {
  switch (r.record_kind) {
    case DatabaseRecordKind::BreakData:
      // The stored break count goes out as it is, while group 90 below counts the break points
      // held and must match the loop after it.
      w.write_i16(70, r.break_count);
      w.write_handle(330, r.associated_object);
      w.write_i32(90, static_cast<std::int32_t>(r.break_points.size()));
      for (const BreakPointReference& p : r.break_points) {
        // Each break point opens with its own subclass marker, which separates its groups from
        // those of the point before.
        w.write_string(100, "AcDbBreakPointRef");
        w.write_i16(71, static_cast<std::int16_t>(p.value_71));
        w.write_i16(72, p.value_72);
        w.write_i32(91, p.value_91);
        w.write_point3(10, p.first_point);
        w.write_point3(11, p.second_point);
      }
      break;
    case DatabaseRecordKind::CellStyleMap:
      w.write_i32(90, static_cast<std::int32_t>(r.cell_styles.size()));
      for (const MapCellStyle& s : r.cell_styles) write_cell_style(w, s);
      break;
    case DatabaseRecordKind::IdBuffer:
      // No count precedes the handles, so an empty buffer writes no group at all after its marker.
      for (Handle h : r.object_handles) w.write_handle(330, h);
      break;
    case DatabaseRecordKind::Index: w.write_double(40, time_stamp(r)); break;
    case DatabaseRecordKind::LayerIndex:
      w.write_double(40, time_stamp(r));
      // A second subclass marker within the same record: the time stamp above belongs to the base
      // index part, the entries below to the layer part.
      w.write_string(100, "AcDbLayerIndex");
      w.write_i32(90, 0);
      for (const LayerIndexEntry& e : r.layer_entries) {
        w.write_string(8, e.layer_name);
        w.write_handle(360, e.id_buffer);
        w.write_i32(90, e.entry_count);
      }
      break;
    case DatabaseRecordKind::TableGeometry:
      w.write_i32(90, r.rows);
      w.write_i32(91, r.columns);
      // Counts the cells held rather than multiplying rows by columns. Three rows and four columns
      // with twelve cells give 90 = 3, 91 = 4 and 92 = 12.
      w.write_i32(92, static_cast<std::int32_t>(r.cells.size()));
      for (const TableGeometryCell& cell : r.cells) {
        w.write_i32(93, cell.flags);
        w.write_double(40, cell.width);
        w.write_double(41, cell.height);
        w.write_handle(330, cell.handle);
        // Tells how many geometries belong to this cell. Groups 10 to 95 repeat for each of them,
        // and a cell with none writes 0 and goes straight on to the next cell.
        w.write_i32(94, static_cast<std::int32_t>(cell.geometries.size()));
        for (const CellContentGeometry& g : cell.geometries) {
          w.write_point3(10, g.distance_top_left);
          w.write_point3(11, g.distance_center);
          w.write_double(43, g.content_width);
          w.write_double(44, g.content_height);
          w.write_double(45, g.width);
          w.write_double(46, g.height);
          w.write_i32(95, g.flags);
        }
      }
      break;
    default: break;
  }
}

}  // namespace

void write_object_record(ObjectSection& o, const DatabaseRecord& r) {
  o.head(r.dxf_name(), r, ObjectHead::Full);
  const auto kind = static_cast<std::size_t>(r.record_kind);
  // The size test comes first, since a kind beyond the table would otherwise index past its end. A
  // kind with an empty marker writes no group 100.
  if (kind < kMarkers.size() && !kMarkers[kind].empty()) o.w.write_string(100, kMarkers[kind]);
  write_body(o.w, r);
}

}  // namespace zaruziru
