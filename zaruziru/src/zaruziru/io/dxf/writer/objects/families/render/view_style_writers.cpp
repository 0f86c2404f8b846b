// Detail and section view styles; both start with the shared model-documentation view style part.
#include <cstdint>
#include <string_view>

#include "zaruziru/io/dxf/writer/objects/families/render/render_writers.hpp"

namespace zaruziru {

namespace {

// The data both view styles open with, up to their own marker.
void write_model_doc_view_style(DxfStreamWriter& w, CadVersion version, const ModelDocViewStyle& s,
                                std::string_view own_marker) {
  // This 70 carries the base's version, and the callers write the style's own version under 70
  // again. Only the marker between the two tells them apart, so neither may move across it.
  w.write_i16(70, s.base_version);
  w.write_string(3, s.description);
  w.write_bool(290, s.modified);
  // Files below AC1032 go straight from group 290 to the marker. Codes 300 and 90 return later in
  // both styles with other meanings, so these two must stay ahead of the marker.
  if (version >= CadVersion::AC1032) {
    w.write_string(300, s.display_name);
    w.write_i32(90, s.base_flags);
  }
  w.write_string(100, own_marker);
}

// Group 71 opens each section of a view style with the section's number.
void write_style_section(DxfStreamWriter& w, std::int16_t number) { w.write_i16(71, number); }

}  // namespace

// The same few codes (340, 62, 40, 90, 300) recur throughout, so a value is known only by its
// section number and its place within that section. Swapping two writes with the same code would
// still give a well-formed record, but with the values exchanged.
void write_render_kind(DxfStreamWriter& w, CadVersion version, const DetailViewStyle& s) {
  write_model_doc_view_style(w, version, s.base, "AcDbDetailViewStyle");
  w.write_i16(70, s.version);
  write_style_section(w, 0);
  w.write_i32(90, s.flags);
  write_style_section(w, 1);
  // Section 1 holds two runs of 340, 62 and 40: first the identifier's style, colour and height,
  // then the arrow's symbol, colour and size. The offset is a third 40, after the excluded
  // characters.
  w.write_handle(340, s.identifier_style);
  w.write_color(62, s.identifier_color);
  w.write_double(40, s.identifier_height);
  w.write_handle(340, s.arrow_symbol);
  w.write_color(62, s.arrow_color);
  w.write_double(40, s.arrow_size);
  w.write_string(300, s.identifier_excluded);
  w.write_double(40, s.identifier_offset);
  // A byte under 280 here, while the section view style writes its identifier placement as a
  // 32-bit 90.
  w.write_byte(280, s.identifier_placement);
  write_style_section(w, 2);
  w.write_handle(340, s.boundary_linetype);
  w.write_i32(90, s.boundary_line_weight);
  w.write_color(62, s.boundary_color);
  write_style_section(w, 3);
  w.write_handle(340, s.label_style);
  w.write_color(62, s.label_color);
  w.write_double(40, s.label_height);
  w.write_i32(90, s.label_attachment);
  w.write_double(40, s.label_offset);
  w.write_i32(90, s.label_alignment);
  w.write_string(300, s.label_pattern);
  // Two runs of linetype, weight and colour share the codes 340, 90 and 62: the connection line
  // comes first, the border second.
  write_style_section(w, 4);
  w.write_handle(340, s.connection_linetype);
  w.write_i32(90, s.connection_line_weight);
  w.write_color(62, s.connection_color);
  w.write_handle(340, s.border_linetype);
  w.write_i32(90, s.border_line_weight);
  w.write_color(62, s.border_color);
  w.write_byte(280, s.model_edge);
}

// Uses the same five section numbers as the detail style, but the contents of sections 1, 2 and 4
// differ, so a change to one writer can't simply be copied to the other.
void write_render_kind(DxfStreamWriter& w, CadVersion version, const SectionViewStyle& s) {
  write_model_doc_view_style(w, version, s.base, "AcDbSectionViewStyle");
  w.write_i16(70, s.version);
  write_style_section(w, 0);
  w.write_i32(90, s.flags);
  write_style_section(w, 1);
  w.write_handle(340, s.identifier_style);
  w.write_color(62, s.identifier_color);
  w.write_double(40, s.identifier_height);
  // Two 340 groups in a row, start before end; the one colour and one size after them serve both
  // arrows.
  w.write_handle(340, s.arrow_start_symbol);
  w.write_handle(340, s.arrow_end_symbol);
  w.write_color(62, s.arrow_color);
  w.write_double(40, s.arrow_size);
  w.write_string(300, s.identifier_excluded);
  w.write_double(40, s.arrow_extension);
  w.write_i32(90, s.identifier_placement);
  w.write_double(40, s.identifier_offset);
  w.write_i32(90, s.arrow_placement);
  write_style_section(w, 2);
  w.write_handle(340, s.plane_linetype);
  w.write_i32(90, s.plane_line_weight);
  w.write_color(62, s.plane_color);
  w.write_handle(340, s.bend_linetype);
  w.write_i32(90, s.bend_line_weight);
  w.write_color(62, s.bend_color);
  // Three 40 groups in a row, told apart by order alone: bend length, overshoot, end length.
  w.write_double(40, s.bend_length);
  w.write_double(40, s.end_overshoot);
  w.write_double(40, s.end_length);
  write_style_section(w, 3);
  w.write_handle(340, s.label_style);
  w.write_color(62, s.label_color);
  w.write_double(40, s.label_height);
  w.write_i32(90, s.label_attachment);
  w.write_double(40, s.label_offset);
  w.write_i32(90, s.label_alignment);
  w.write_string(300, s.label_pattern);
  write_style_section(w, 4);
  w.write_color(62, s.hatch_color);
  w.write_color(62, s.hatch_background);
  w.write_string(300, s.hatch_pattern);
  w.write_double(40, s.hatch_scale);
  w.write_i32(90, s.hatch_transparency);
  w.write_bool(290, s.first_flag);
  w.write_bool(290, s.second_flag);
  // The angles share code 40 with the hatch scale above, so their count goes first. Two angles
  // give 90 = 2 and then two 40 groups; an empty list gives 90 = 0 and nothing more.
  w.write_i32(90, count_of(s.hatch_angles.size()));
  for (double angle : s.hatch_angles) w.write_double(40, angle);
}

}  // namespace zaruziru
