// Detail and section view styles; both start with the shared model-documentation view style part.
#include "zaruziru/io/dxf/reader/objects/families/render/render_builders.hpp"

namespace zaruziru::object_reading {

namespace {

// Files separate the groups of a style with code 71 values; no row reads them, so they are dropped.
ModelDocViewStyle take_model_doc_view_style(DxfSubclassMap& map) {
  // Keys each take to the marker of the shared part. The 70, 90 and 300 values read here are
  // therefore looked up apart from those of the same codes that both styles read under their own
  // marker.
  constexpr std::string_view m = "AcDbModelDocViewStyle";
  ModelDocViewStyle s;
  s.base_version = map.take_i16(m, 70);
  s.description = map.take_text(m, 3);
  s.modified = take_flag(map, m, 290);
  s.display_name = map.take_text(m, 300);
  s.base_flags = map.take_i32(m, 90);
  return s;
}

}  // namespace

// Fields that share a code are told apart only by the order of the calls. The six 340 handles go,
// in turn, to identifier_style, arrow_symbol, boundary_linetype, label_style, connection_linetype
// and border_linetype. Rows of one code must keep their relative order, and a row added or dropped
// in the middle shifts the later fields of that code.
DetailViewStyle build_detail_view_style(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbDetailViewStyle";
  DetailViewStyle s;
  s.base = take_model_doc_view_style(map);
  s.flags = map.take_i32(m, 90);
  s.identifier_style = map.take_handle(m, 340);
  s.identifier_color = take_color(map, m, 62);
  s.identifier_height = map.take_f64(m, 40);
  s.arrow_symbol = map.take_handle(m, 340);
  s.arrow_color = take_color(map, m, 62);
  s.arrow_size = map.take_f64(m, 40);
  s.identifier_excluded = map.take_text(m, 300);
  s.identifier_offset = map.take_f64(m, 40);
  // The placement is a 280 value here but a 90 value in the section style. Reading a 90 at this
  // point would take the value meant for boundary_line_weight and shift the later 90 fields.
  s.identifier_placement = take_byte16(map, m, 280);
  s.boundary_linetype = map.take_handle(m, 340);
  s.boundary_line_weight = map.take_i32(m, 90);
  s.boundary_color = take_color(map, m, 62);
  s.label_style = map.take_handle(m, 340);
  s.label_color = take_color(map, m, 62);
  s.label_height = map.take_f64(m, 40);
  s.label_attachment = map.take_i32(m, 90);
  s.label_offset = map.take_f64(m, 40);
  s.label_alignment = map.take_i32(m, 90);
  s.label_pattern = map.take_text(m, 300);
  s.version = map.take_i16(m, 70);
  s.connection_linetype = map.take_handle(m, 340);
  s.connection_line_weight = map.take_i32(m, 90);
  s.connection_color = take_color(map, m, 62);
  s.border_linetype = map.take_handle(m, 340);
  s.border_line_weight = map.take_i32(m, 90);
  s.border_color = take_color(map, m, 62);
  s.model_edge = take_byte16(map, m, 280);
  return s;
}

// Works by call order like the detail style, but with a different row sequence, so rows cannot be
// copied between the two. The budget is needed only for the hatch angles, the one list whose
// length the file sets.
SectionViewStyle build_section_view_style(DxfSubclassMap& map, EntryBudget& budget) {
  constexpr std::string_view m = "AcDbSectionViewStyle";
  SectionViewStyle s;
  s.base = take_model_doc_view_style(map);
  s.flags = map.take_i32(m, 90);
  s.identifier_style = map.take_handle(m, 340);
  s.identifier_color = take_color(map, m, 62);
  s.identifier_height = map.take_f64(m, 40);
  s.arrow_start_symbol = map.take_handle(m, 340);
  // The second arrow symbol is the third 340 value, which makes plane_linetype the fourth. The
  // detail style has one arrow symbol and so reaches its next linetype one handle earlier.
  s.arrow_end_symbol = map.take_handle(m, 340);
  s.arrow_color = take_color(map, m, 62);
  s.arrow_size = map.take_f64(m, 40);
  s.identifier_excluded = map.take_text(m, 300);
  s.arrow_extension = map.take_f64(m, 40);
  s.identifier_placement = map.take_i32(m, 90);
  s.identifier_offset = map.take_f64(m, 40);
  s.arrow_placement = map.take_i32(m, 90);
  s.plane_linetype = map.take_handle(m, 340);
  s.plane_line_weight = map.take_i32(m, 90);
  s.plane_color = take_color(map, m, 62);
  s.bend_linetype = map.take_handle(m, 340);
  s.bend_line_weight = map.take_i32(m, 90);
  s.bend_color = take_color(map, m, 62);
  s.bend_length = map.take_f64(m, 40);
  s.end_overshoot = map.take_f64(m, 40);
  s.end_length = map.take_f64(m, 40);
  s.label_style = map.take_handle(m, 340);
  s.label_color = take_color(map, m, 62);
  s.label_height = map.take_f64(m, 40);
  s.label_attachment = map.take_i32(m, 90);
  s.label_offset = map.take_f64(m, 40);
  s.label_alignment = map.take_i32(m, 90);
  s.label_pattern = map.take_text(m, 300);
  s.hatch_color = take_color(map, m, 62);
  s.hatch_background = take_color(map, m, 62);
  s.hatch_pattern = map.take_text(m, 300);
  s.hatch_scale = map.take_f64(m, 40);
  s.hatch_transparency = map.take_i32(m, 90);
  // The ninth 90 value is the number of angles. It passes through clamp_count and the budget
  // before it sizes the reserve and the loop, so the number in the file never drives the
  // allocation directly.
  const std::size_t angles = budget.grant(clamp_count(map.take_i32(m, 90), kCountLimit));
  s.hatch_angles.reserve(angles);
  // The angles share code 40 with the ten single reals above, so this loop must come after
  // hatch_scale. With two angles it takes the eleventh and twelfth 40 values.
  for (std::size_t i = 0; i < angles; ++i) s.hatch_angles.push_back(map.take_f64(m, 40));
  s.version = map.take_i16(m, 70);
  s.first_flag = take_flag(map, m, 290);
  s.second_flag = take_flag(map, m, 290);
  return s;
}

}  // namespace zaruziru::object_reading
