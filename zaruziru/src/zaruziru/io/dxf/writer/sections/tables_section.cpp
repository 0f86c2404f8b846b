// The TABLES section: the nine symbol tables in the fixed order, the TABLE head, the frame every
// entry opens with, and the LTYPE, LAYER, STYLE, UCS, APPID and BLOCK_RECORD entries (VIEW, VPORT
// and DIMSTYLE in view_vport_dimstyle_entries.cpp).
#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/application_blocks.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/records/extended_data_writer.hpp"
#include "zaruziru/io/dxf/writer/records/record_values.hpp"
#include "zaruziru/io/dxf/writer/records/shared_value_records.hpp"
#include "zaruziru/io/dxf/writer/records/symbol_names.hpp"

namespace zaruziru {

namespace {

using namespace dxf_record_values;

// One row of the name table: the name written in group 0 of an entry and group 2 of the table
// head, and the subclass marker written in an entry's second group 100.
struct TableNames {
  std::string_view table;
  std::string_view marker;
};

// Rows are picked by casting a DxfTable value to an index, so their order has to follow the
// enumerators of DxfTable. A row out of place would put the wrong name and marker on a table
// without any compile error.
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
  // A true colour layer lands here too: it writes 7 in group 62, and write_layer_table adds the
  // real colour in group 420.
  return 7;
}

}  // namespace

void DxfSectionWriter::write_table_head(DxfTable table, std::size_t entry_count, const Document& document) {
  DxfStreamWriter& w = writer;
  const Handle handle = table_handle(table);
  w.write_string(0, "TABLE");
  w.write_string(2, kTableNames[static_cast<std::size_t>(table)].table);
  w.write_handle(5, handle);
  write_entry_xdictionary(handle, document);
  // The owner of a table is written as the null handle, while the entries name their table's
  // handle in the same group.
  w.write_handle(330, Handle{});
  w.write_string(100, "AcDbSymbolTable");
  w.write_i16(70, static_cast<std::int16_t>(entry_count));
  write_extended_data(w, kept_extended_data(document, handle));
}

// Writes the extension dictionary of a table or an entry. A cheap test first rules out handles
// that cannot have one, so that the full search runs for few of them. A null handle writes
// nothing.
void DxfSectionWriter::write_entry_xdictionary(Handle entry_handle, const Document& document) {
  if (entry_handle.is_null()) return;
  // The set is built on the first call and reused by later ones, so the owners of dictionaries
  // must not change while the tables are being written.
  if (!dictionary_owners_) {
    dictionary_owners_.emplace();
    // The set holds the owners, not the dictionaries: a dictionary 2A owned by block record 1F
    // adds 1F. Null object pointers are skipped.
    for (const auto& [h, object] : document.objects)
      if (object && object->is<Dictionary>()) dictionary_owners_->insert(object->owner_handle);
  }
  // The document's lookup ends by searching every object for a dictionary the entry owns, which for
  // each of many block records made the save quadratic. An entry that is no entity or object, has no
  // kept extension dictionary and owns no dictionary has none, so it is not looked up.
  const bool may_have_one = document.get_entity(entry_handle) || document.get_object(entry_handle) ||
                            document.xdictionary_owners.contains(entry_handle) ||
                            dictionary_owners_->contains(entry_handle);
  // The test may let through an entry without a dictionary, which costs just a search. Dropping
  // one of its four conditions could lose a dictionary that the lookup would have found.
  if (may_have_one) write_held_xdictionary(document.entity_xdictionary(entry_handle));
}

// Writes the groups that come before an entry's own data, in the order handle, extension
// dictionary, owner, markers, name. Callers pass the handle from record_handle, yet look up kept
// extended data under the handle stored in the entry.
void DxfSectionWriter::write_entry_frame(DxfTable table, Handle entry_handle, std::string_view name,
                                         const Document& document) {
  DxfStreamWriter& w = writer;
  const TableNames& names = kTableNames[static_cast<std::size_t>(table)];
  w.write_string(0, names.table);
  // A dimension style has its handle in group 105 because group 5 of that entry is the name of an
  // arrow block, which write_dimstyle_table writes for versions before AC1015.
  w.write_handle(table == DxfTable::DimStyle ? 105 : 5, entry_handle);
  write_entry_xdictionary(entry_handle, document);
  w.write_handle(330, table_handle(table));
  w.write_string(100, "AcDbSymbolTableRecord");
  w.write_string(100, names.marker);
  w.write_string(2, name);
}

CadResult<void> DxfSectionWriter::write_tables(const Document& document) {
  writer.write_string(0, "SECTION");
  writer.write_string(2, "TABLES");
  using Table = CadResult<void> (DxfSectionWriter::*)(const Document&);
  // This array alone decides the order of the tables in the file. It lists them in the same order
  // as kTableNames, but the two are not tied: each writer names its own DxfTable value.
  static constexpr Table kTables[] = {
      &DxfSectionWriter::write_vport_table,  &DxfSectionWriter::write_ltype_table,
      &DxfSectionWriter::write_layer_table,  &DxfSectionWriter::write_style_table,
      &DxfSectionWriter::write_view_table,   &DxfSectionWriter::write_ucs_table,
      &DxfSectionWriter::write_appid_table,  &DxfSectionWriter::write_dimstyle_table,
      &DxfSectionWriter::write_block_record_table,
  };
  // The first table that fails ends the section at once, and its error is returned without ENDSEC
  // being written.
  for (Table table : kTables)
    if (auto r = (this->*table)(document); !r) return r;
  writer.write_string(0, "ENDSEC");
  return status();
}

// Follows the pattern shared by the table writers: the head, then one frame with its own groups
// per entry, then ENDTAB.
CadResult<void> DxfSectionWriter::write_ltype_table(const Document& document) {
  DxfStreamWriter& w = writer;
  write_table_head(DxfTable::LType, document.linetypes.size(), document);
  for (const LineType& lt : document.linetypes) {
    write_entry_frame(DxfTable::LType, record_handle(&lt, lt.handle), lt.name, document);
    w.write_i16(70, lt.xref_dependent ? 16 : 0);
    w.write_string(3, lt.description);
    w.write_i16(72, 65);
    // The reader takes this as the number of elements that follow, so it has to match the loop
    // below, which writes one group 49 for each element, plain ones included.
    w.write_i16(73, static_cast<std::int16_t>(lt.elements.size()));
    w.write_double(40, lt.pattern_length);
    for (const LineTypeElement& e : lt.elements) {
      w.write_double(49, e.dash_length);
      w.write_i16(74, e.type_flags());
      // A plain element ends after groups 49 and 74. The groups from 75 on describe an embedded
      // shape or text, which it does not have.
      if (e.is_plain()) continue;
      // An element that is not plain holds either a shape or a text. The else branch relies on
      // this, as it uses the result of text() without a null test.
      if (const LineTypeShape* shape = e.shape()) {
        w.write_i16(75, shape->shape_number);
      } else {
        // A text has no shape number, so group 75 is 0 and the string goes into group 9, which is
        // left out when the string is empty.
        w.write_i16(75, 0);
        if (!e.text()->text.empty()) w.write_string(9, e.text()->text);
      }
      w.write_double(44, e.offset_x);
      w.write_double(45, e.offset_y);
      w.write_double(46, e.scale);
      // Rotation is held in radians and written in degrees: a quarter turn of 1.5708 comes out as
      // about 90.
      w.write_double(50, e.rotation * kDegreesPerRadian);
      write_optional_handle(w, 340, held(e.style_handle));
    }
    write_extended_data(w, kept_extended_data(document, lt.handle));
    // The stream state is tested after each entry, so a failed write stops the loop here instead
    // of running through the remaining entries.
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
    // The flags are added up as bits: a layer that is frozen and locked writes 1 + 4 = 5, and 21
    // if it also depends on an external reference.
    w.write_i16(70, static_cast<std::int16_t>((layer.frozen ? 1 : 0) | (layer.frozen_in_new_viewports ? 2 : 0) |
                                              (layer.locked ? 4 : 0) | (layer.xref_dependent ? 16 : 0)));
    const std::int16_t color = layer_color_number(layer.color);
    // The sign of the colour number tells whether the layer is on: colour 3 is written as 3 when
    // on and as -3 when off. The cast is needed because negation widens the value to int.
    w.write_i16(62, layer.off ? static_cast<std::int16_t>(-color) : color);
    // Written in addition to group 62, which has no room for an RGB value and holds 7 or -7 for
    // such a layer.
    if (layer.color.is_rgb()) w.write_i32(420, static_cast<std::int32_t>(layer.color.true_color_value()));
    w.write_string(6, layer.linetype);
    w.write_i16(370, layer.line_weight.to_number());
    if (at_least(CadVersion::AC1015)) {
      // A layer without a plot style of its own gets the normal one. If that is null as well,
      // group 390 is left out rather than written as null.
      const Handle plot_style = layer.plot_style_handle.is_null() ? normal_plot_style : layer.plot_style_handle;
      if (!plot_style.is_null()) w.write_handle(390, plot_style);
    }
    w.write_bool(290, layer.plot);
    // The layer's MATERIAL (drawings of AC1021 and later have materials), when the file holds it.
    if (at_least(CadVersion::AC1021) && !layer.material_handle.is_null() && passes(layer.material_handle))
      w.write_handle(347, layer.material_handle);
    // Files of AC1027 and later hold group 348 on every layer, mostly null.
    if (at_least(CadVersion::AC1027))
      w.write_handle(348, passes(layer.further_handle) ? layer.further_handle : Handle{});
    const auto& kept = kept_extended_data(document, layer.handle);
    // Transparency has no group of its own here and travels as a block of extended data. The
    // comparison tells whether the kept block still gives the layer's present value; the last
    // argument is a block made from that value.
    write_extended_data(w, with_own_block(kept, kTransparencyApplication, transparency_in(kept) == layer.transparency,
                                          transparency_block(layer.transparency)));
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDTAB");
  return status();
}

CadResult<void> DxfSectionWriter::write_style_table(const Document& document) {
  DxfStreamWriter& w = writer;
  write_table_head(DxfTable::Style, document.text_styles.size(), document);
  for (const TextStyle& s : document.text_styles) {
    write_entry_frame(DxfTable::Style, record_handle(&s, s.handle), s.name, document);
    // Bits again: a vertical style that depends on an external reference writes 4 + 16 = 20.
    w.write_i16(70, static_cast<std::int16_t>((s.is_shape_file ? 1 : 0) | (s.is_vertical ? 4 : 0) |
                                              (s.xref_dependent ? 16 : 0)));
    w.write_double(40, s.height);
    w.write_double(41, s.width_factor);
    w.write_double(50, s.oblique_angle);
    // The stored generation flags (backward, upside down), so that such styles keep their look.
    w.write_i16(71, s.generation_flags);
    // A last height of zero or less is replaced by 2.5, so the group holds a usable height even
    // for a style that has none stored.
    w.write_double(42, s.last_height > 0.0 ? s.last_height : 2.5);
    w.write_string(3, s.font_file);
    w.write_string(4, s.big_font_file);
    const auto& kept = kept_extended_data(document, s.handle);
    // As with layer transparency, the annotative state lives in extended data, so the kept block
    // is compared with the style's present state.
    write_extended_data(w, with_own_block(kept, kAnnotativeApplication, annotative_in(kept) == s.annotative,
                                          annotative_block(s.annotative)));
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDTAB");
  return status();
}

CadResult<void> DxfSectionWriter::write_ucs_table(const Document& document) {
  DxfStreamWriter& w = writer;
  write_table_head(DxfTable::Ucs, document.ucss.size(), document);
  for (const Ucs& u : document.ucss) {
    write_entry_frame(DxfTable::Ucs, record_handle(&u, u.handle), u.name, document);
    w.write_i16(70, xref_flags(u.xref_dependent, u.xref_resolved, u.referenced));
    w.write_point3(10, u.origin);
    w.write_point3(11, u.x_axis);
    w.write_point3(12, u.y_axis);
    // For versions before AC1015 the entry ends with the origin and the two axes, apart from its
    // extended data.
    if (at_least(CadVersion::AC1015)) {
      w.write_i16(71, u.ortho_origin_type);
      w.write_i16(79, u.ortho_type);
      w.write_double(146, u.elevation);
      write_optional_handle(w, 345, u.second_ucs_handle);
      write_optional_handle(w, 346, u.base_ucs_handle);
    }
    write_extended_data(w, kept_extended_data(document, u.handle));
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDTAB");
  return status();
}

CadResult<void> DxfSectionWriter::write_appid_table(const Document& document) {
  DxfStreamWriter& w = writer;
  write_table_head(DxfTable::AppId, document.app_ids.size(), document);
  for (const AppId& a : document.app_ids) {
    const std::string name = clean_symbol_name(a.name);
    // An entry needs a name, so one whose name is empty after cleaning is left out whole, along
    // with its handle and extended data.
    if (name.empty()) continue;
    write_entry_frame(DxfTable::AppId, record_handle(&a, a.handle), name, document);
    w.write_i16(70, a.xref_dependent ? 16 : 0);
    write_extended_data(w, kept_extended_data(document, a.handle));
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDTAB");
  return status();
}

CadResult<void> DxfSectionWriter::write_block_record_table(const Document& document) {
  DxfStreamWriter& w = writer;
  const auto write_entry = [&](const BlockRecord& record, Handle written) {
    w.write_string(0, "BLOCK_RECORD");
    w.write_handle(5, written);
    // The dictionary belongs to the record's own handle, so it is written just when the record
    // goes out under that handle.
    if (written == record.handle) write_entry_xdictionary(record.handle, document);
    w.write_handle(330, table_handle(DxfTable::BlockRecord));
    w.write_string(100, "AcDbSymbolTableRecord");
    w.write_string(100, "AcDbBlockTableRecord");
    w.write_string(2, record.name);
    // The LAYOUT of a space, by which other programs find the space's sheet.
    if (!record.layout_handle.is_null() && passes(record.layout_handle)) w.write_handle(340, record.layout_handle);
    w.write_i16(70, record.insertion_units);
    w.write_byte(280, record.explodable ? 1 : 0);
    // The stored value is a number, and any value other than 0 is written as 1.
    w.write_i16(281, record.scalable != 0 ? 1 : 0);
    write_extended_data(w, kept_extended_data(document, record.handle));
  };
  write_table_head(DxfTable::BlockRecord, document.block_records.size() + stand_in_blocks().size(), document);
  const auto& records = document.block_records.entries();
  // The loop runs by index because block_record_handle takes the position of the record, not the
  // record itself.
  for (std::size_t i = 0; i < records.size(); ++i) {
    write_entry(records[i], block_record_handle(i));
    if (!w.ok()) return status();
  }
  // The stand-in blocks hold nothing of the drawing: a record of the name alone.
  for (const StandInBlock& block : stand_in_blocks()) {
    // The temporary record lives until the call returns, which is long enough because write_entry
    // keeps no reference to it.
    write_entry(BlockRecord(block.name), block.record);
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDTAB");
  return status();
}

}  // namespace zaruziru
