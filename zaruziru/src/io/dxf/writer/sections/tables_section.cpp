// The TABLES section: the nine symbol tables in the fixed order, the TABLE head, the frame every
// entry opens with, and the VPORT, LTYPE, LAYER and BLOCK_RECORD entries.
#include "document/document.hpp"
#include "io/dxf/writer/dxf_section_writer.hpp"
#include "io/dxf/writer/records/record_values.hpp"

namespace zaruziru {

namespace {

using namespace dxf_record_values;

// The table name serves twice: under group 2 in the table head, and under group 0 as the record
// type of the entries. The marker is the second subclass marker of an entry.
struct TableNames {
  std::string_view table;
  std::string_view marker;
};

// Indexed with the numeric value of DxfTable, so the rows must stand in the order of its
// enumerators. A row in the wrong place would compile and give the entries of two tables each
// other's type and marker.
constexpr TableNames kTableNames[kDxfTableCount] = {
    {"VPORT", "AcDbViewportTableRecord"},   {"LTYPE", "AcDbLinetypeTableRecord"},
    {"LAYER", "AcDbLayerTableRecord"},      {"STYLE", "AcDbTextStyleTableRecord"},
    {"VIEW", "AcDbViewTableRecord"},        {"UCS", "AcDbUCSTableRecord"},
    {"APPID", "AcDbRegAppTableRecord"},     {"DIMSTYLE", "AcDbDimStyleTableRecord"},
    {"BLOCK_RECORD", "AcDbBlockTableRecord"},
};

// The colour number of a layer: an index as is, ByBlock 0, anything else 7.
std::int16_t layer_color_number(Color c) {
  if (c.is_index()) return c.index_value();
  if (c.tag == Color::Tag::ByBlock) return 0;
  // A true colour ends here too. Its exact value is not lost, because write_layer_table adds it
  // under 420 beside this number.
  return 7;
}

}  // namespace

// Opens a table and leaves it open: the caller writes the entries and then ENDTAB. The handle
// written here comes from table_handle, the same source write_entry_frame uses for the owner of
// each entry, so the two agree.
void DxfSectionWriter::write_table_head(DxfTable table, std::size_t entry_count, const Document& document) {
  DxfStreamWriter& w = writer;
  const Handle handle = table_handle(table);
  w.write_string(0, "TABLE");
  w.write_string(2, kTableNames[static_cast<std::size_t>(table)].table);
  w.write_handle(5, handle);
  write_entry_xdictionary(handle, document);
  // The table itself is written with a null owner.
  w.write_handle(330, Handle{});
  w.write_string(100, "AcDbSymbolTable");
  w.write_i16(70, static_cast<std::int16_t>(entry_count));
}

// The extension dictionary is looked up in the document by handle, for tables and entries alike. A
// null handle identifies nothing, so it is not looked up and no group is written.
void DxfSectionWriter::write_entry_xdictionary(Handle entry_handle, const Document& document) {
  if (!entry_handle.is_null()) write_held_xdictionary(document.entity_xdictionary(entry_handle));
}

// Writes the groups an entry opens with, up to and including the name under 2. The caller adds
// only what is particular to its table, starting with the flags under 70. The name is written as
// it is passed in, so cleaning is up to the caller.
void DxfSectionWriter::write_entry_frame(DxfTable table, Handle entry_handle, std::string_view name,
                                         const Document& document) {
  DxfStreamWriter& w = writer;
  const TableNames& names = kTableNames[static_cast<std::size_t>(table)];
  w.write_string(0, names.table);
  // In a DIMSTYLE record group 5 is taken by an arrow block name, which write_dimstyle_table
  // writes for versions before AC1015. The handle therefore moves to 105 for this table.
  w.write_handle(table == DxfTable::DimStyle ? 105 : 5, entry_handle);
  write_entry_xdictionary(entry_handle, document);
  w.write_handle(330, table_handle(table));
  w.write_string(100, "AcDbSymbolTableRecord");
  w.write_string(100, names.marker);
  w.write_string(2, name);
}

// Runs the nine table writers through member pointers on this same object, so they share one
// stream and their order in the array is the order in the file.
CadResult<void> DxfSectionWriter::write_tables(const Document& document) {
  writer.write_string(0, "SECTION");
  writer.write_string(2, "TABLES");
  using Table = CadResult<void> (DxfSectionWriter::*)(const Document&);
  static constexpr Table kTables[] = {
      &DxfSectionWriter::write_vport_table,  &DxfSectionWriter::write_ltype_table,
      &DxfSectionWriter::write_layer_table,  &DxfSectionWriter::write_style_table,
      &DxfSectionWriter::write_view_table,   &DxfSectionWriter::write_ucs_table,
      &DxfSectionWriter::write_appid_table,  &DxfSectionWriter::write_dimstyle_table,
      &DxfSectionWriter::write_block_record_table,
  };
  // The first table that fails ends the section: its error is returned, the later tables are not
  // tried and no ENDSEC is written.
  for (Table table : kTables)
    if (auto r = (this->*table)(document); !r) return r;
  writer.write_string(0, "ENDSEC");
  return status();
}

CadResult<void> DxfSectionWriter::write_vport_table(const Document& document) {
  DxfStreamWriter& w = writer;
  write_table_head(DxfTable::VPort, document.vports.size(), document);
  for (const VPort& v : document.vports) {
    const Handle handle = record_handle(&v, v.handle);
    write_entry_frame(DxfTable::VPort, handle, v.name, document);
    w.write_i16(70, xref_flags(v.xref_dependent, v.xref_resolved, v.referenced));
    w.write_point2(10, v.lower_left);
    w.write_point2(11, v.upper_right);
    w.write_point2(12, v.center);
    w.write_point2(13, v.snap_base);
    w.write_point2(14, v.snap_spacing);
    w.write_point2(15, v.grid_spacing);
    w.write_point3(16, v.direction);
    w.write_point3(17, v.target);
    w.write_double(40, v.height);
    w.write_double(41, v.aspect_ratio);
    w.write_double(42, v.lens_length);
    w.write_double(43, v.front_clip);
    w.write_double(44, v.back_clip);
    // Both angles are held in radians and written in degrees, so a snap rotation of pi/4 becomes
    // 45.
    w.write_double(50, v.snap_rotation * kDegreesPerRadian);
    w.write_double(51, v.twist * kDegreesPerRadian);
    w.write_i16(71, v.view_mode);
    w.write_i16(72, v.circle_sides);
    // The document keeps no fast-zoom setting; every current program has it on.
    w.write_i16(73, 1);
    // An icon that is on and sits at the origin gives 1 + 2 = 3.
    w.write_i16(74, static_cast<std::int16_t>((v.ucs_icon_on ? 1 : 0) | (v.ucs_icon_at_origin ? 2 : 0)));
    w.write_i16(75, v.snap_on ? 1 : 0);
    w.write_i16(76, v.grid_on ? 1 : 0);
    w.write_i16(77, v.snap_style ? 1 : 0);
    w.write_i16(78, v.snap_isopair);
    if (at_least(CadVersion::AC1015)) {
      w.write_i16(281, v.render_mode);
      w.write_i16(65, v.ucs_per_viewport ? 1 : 0);
      w.write_point3(110, v.ucs_origin);
      w.write_point3(111, v.ucs_x_axis);
      w.write_point3(112, v.ucs_y_axis);
      w.write_i16(79, v.ortho_type);
      w.write_double(146, v.elevation);
      write_optional_handle(w, 345, v.named_ucs_handle);
      write_optional_handle(w, 346, v.base_ucs_handle);
    }
    // The grid, background and lighting groups go only into files of AC1021 or later. The lighting
    // list is the one write_view_table passes, in the same order.
    if (at_least(CadVersion::AC1021)) {
      w.write_i16(60, v.grid_flags);
      w.write_i16(61, v.grid_major);
      write_optional_handle(w, 332, v.background_handle);
      write_lighting(w, {v.visual_style_handle, v.sun_handle, v.default_lighting, v.default_lighting_type,
                         v.brightness, v.contrast, v.ambient_color});
    }
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDTAB");
  return status();
}

CadResult<void> DxfSectionWriter::write_ltype_table(const Document& document) {
  DxfStreamWriter& w = writer;
  write_table_head(DxfTable::LType, document.linetypes.size(), document);
  for (const LineType& lt : document.linetypes) {
    write_entry_frame(DxfTable::LType, record_handle(&lt, lt.handle), lt.name, document);
    w.write_i16(70, lt.xref_dependent ? 16 : 0);
    w.write_string(3, lt.description);
    w.write_i16(72, 65);
    // The count announces how many elements follow. The loop writes exactly one 49 for each
    // element, also for plain dashes, so the two always match.
    w.write_i16(73, static_cast<std::int16_t>(lt.elements.size()));
    w.write_double(40, lt.pattern_length);
    for (const LineTypeElement& e : lt.elements) {
      w.write_double(49, e.dash_length);
      w.write_i16(74, e.type_flags());
      // A plain dash is complete after 49 and 74. The groups below describe an embedded shape or
      // text and would be meaningless for it.
      if (e.is_plain()) continue;
      // An element that is not plain holds either a shape or a text. The else branch relies on
      // this, since it uses text() without a null test.
      if (const LineTypeShape* shape = e.shape()) {
        w.write_i16(75, shape->shape_number);
      } else {
        // Text has no shape number, so 75 is written as 0 and the string follows under 9, unless
        // it is empty.
        w.write_i16(75, 0);
        if (!e.text()->text.empty()) w.write_string(9, e.text()->text);
      }
      w.write_double(44, e.offset_x);
      w.write_double(45, e.offset_y);
      w.write_double(46, e.scale);
      w.write_double(50, e.rotation * kDegreesPerRadian);
      write_optional_handle(w, 340, e.style_handle);
    }
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDTAB");
  return status();
}

CadResult<void> DxfSectionWriter::write_layer_table(const Document& document) {
  DxfStreamWriter& w = writer;
  write_table_head(DxfTable::Layer, document.layers.size(), document);
  for (const Layer& layer : document.layers) {
    write_entry_frame(DxfTable::Layer, record_handle(&layer, layer.handle), layer.name, document);
    // A layer that is both frozen and locked gives 1 + 4 = 5. Being off is not among these bits:
    // it is shown by the sign of the colour below.
    w.write_i16(70, static_cast<std::int16_t>((layer.frozen ? 1 : 0) | (layer.frozen_in_new_viewports ? 2 : 0) |
                                              (layer.locked ? 4 : 0) | (layer.xref_dependent ? 16 : 0)));
    const std::int16_t color = layer_color_number(layer.color);
    // The sign carries the on/off state: a layer with colour 1 is written as 1 when it is on and
    // as -1 when it is off.
    w.write_i16(62, layer.off ? static_cast<std::int16_t>(-color) : color);
    if (layer.color.is_rgb()) w.write_i32(420, static_cast<std::int32_t>(layer.color.true_color_value()));
    w.write_string(6, layer.linetype);
    w.write_i16(370, layer.line_weight.to_number());
    if (at_least(CadVersion::AC1015)) {
      // A layer without a plot style of its own takes the writer's normal_plot_style. If that is
      // null as well, group 390 is left out rather than written with a null handle.
      const Handle plot_style = layer.plot_style_handle.is_null() ? normal_plot_style : layer.plot_style_handle;
      if (!plot_style.is_null()) w.write_handle(390, plot_style);
    }
    w.write_bool(290, layer.plot);
    // Transparency travels as extended data, so it stands after all ordinary groups of the layer.
    // An opaque layer, with value 0, gets none.
    if (layer.transparency != 0) {
      w.write_string(1001, "AcCmTransparency");
      // The low byte holds opacity, the reverse of the stored value: a transparency of 128 gives
      // 255 - 128 = 127, and with the fixed high byte 0x0200007F. The stored value must not exceed
      // 255, or the subtraction would reach into the higher bytes.
      w.write_i32(1071, static_cast<std::int32_t>(0x02000000u + (255u - layer.transparency)));
    }
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDTAB");
  return status();
}

// The opening groups are written out here instead of through write_entry_frame, because the
// extension dictionary depends on a condition. A change to the common frame has to be repeated in
// this loop.
CadResult<void> DxfSectionWriter::write_block_record_table(const Document& document) {
  DxfStreamWriter& w = writer;
  write_table_head(DxfTable::BlockRecord, document.block_records.size(), document);
  const auto& records = document.block_records.entries();
  // The loop counts by index because block_record_handle identifies a record by its position in
  // the entries.
  for (std::size_t i = 0; i < records.size(); ++i) {
    const BlockRecord& record = records[i];
    w.write_string(0, "BLOCK_RECORD");
    w.write_handle(5, block_record_handle(i));
    // The dictionary is written only when the record goes out under its own stored handle. A
    // record that was given another handle gets no dictionary group.
    if (block_record_handle(i) == record.handle) write_entry_xdictionary(record.handle, document);
    w.write_handle(330, table_handle(DxfTable::BlockRecord));
    w.write_string(100, "AcDbSymbolTableRecord");
    w.write_string(100, "AcDbBlockTableRecord");
    w.write_string(2, record.name);
    w.write_i16(70, record.insertion_units);
    w.write_byte(280, record.explodable ? 1 : 0);
    w.write_i16(281, record.scalable != 0 ? 1 : 0);
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDTAB");
  return status();
}

}  // namespace zaruziru
