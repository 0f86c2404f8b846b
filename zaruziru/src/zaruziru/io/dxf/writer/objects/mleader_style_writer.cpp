// MLEADERSTYLE records.
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "zaruziru/io/dxf/writer/records/record_values.hpp"
#include "zaruziru/io/dxf/writer/records/shared_value_records.hpp"

namespace zaruziru {

namespace {

using dxf_record_values::write_present_handle;

}  // namespace

// Apart from the optional handles and the groups at the end that depend on the drawing's version,
// the style is written in full, defaults included. The order is not that of the code numbers: 178
// comes before 177, and 297 before 293.
void write_object_record(ObjectSection& o, const MultiLeaderStyle& style) {
  DxfStreamWriter& w = o.w;
  o.head("MLEADERSTYLE", style, ObjectHead::HeldLinks);
  w.write_string(100, "AcDbMLeaderStyle");
  w.write_i16(170, style.content_type);
  w.write_i16(171, style.mleader_draw_order);
  w.write_i16(172, style.leader_draw_order);
  w.write_i32(90, style.max_leader_points);
  w.write_double(40, style.first_segment_angle);
  w.write_double(41, style.second_segment_angle);
  w.write_i16(173, style.leader_line_type);
  write_color_value(w, 91, style.leader_line_color);
  // A style without a leader linetype refers to the section's ByLayer linetype instead. If that is
  // null as well, group 340 is left out rather than written as a null handle.
  const Handle linetype =
      style.leader_linetype_handle.is_null() ? o.section.bylayer_linetype : style.leader_linetype_handle;
  if (!linetype.is_null()) w.write_handle(340, linetype);
  w.write_i32(92, style.leader_line_weight.to_number());
  // Switches and their values are written independently: the landing gap and dogleg length go out
  // even when the flag before them is false.
  w.write_bool(290, style.enable_landing);
  w.write_double(42, style.landing_gap);
  w.write_bool(291, style.enable_dogleg);
  w.write_double(43, style.dogleg_length);
  // The reader takes group 3 for the style's name, which a style read from DXF keeps in its place.
  w.write_string(3, style.description.empty() ? style.name : style.description);
  write_present_handle(w, 341, style.arrowhead_handle);
  w.write_double(44, style.arrowhead_size);
  w.write_string(300, style.default_text);
  // The text style goes through the section writer, not straight to the stream as the linetype
  // does, so the form of the reference is decided there.
  o.section.write_text_style_reference(342, style.text_style_handle);
  w.write_i16(174, style.text_left_attachment);
  w.write_i16(175, style.text_angle_type);
  w.write_i16(176, style.text_alignment);
  // The right attachment has code 178, away from the left one at 174; code 177 belongs to the
  // block connection further down.
  w.write_i16(178, style.text_right_attachment);
  write_color_value(w, 93, style.text_color);
  w.write_double(45, style.text_height);
  w.write_bool(292, style.text_frame);
  w.write_bool(297, style.text_align_always_left);
  w.write_double(46, style.align_space);
  write_present_handle(w, 343, style.block_handle);
  write_color_value(w, 94, style.block_color);
  // The three scale factors use 47, 49 and 140, with 48 skipped, so the codes can't be computed
  // from the axis.
  w.write_double(47, style.block_scale.x);
  w.write_double(49, style.block_scale.y);
  w.write_double(140, style.block_scale.z);
  // The flag follows the values it governs, here and for the rotation below. The scale and
  // rotation are written even when their flags are off, so the stored numbers are kept.
  w.write_bool(293, style.enable_block_scale);
  w.write_double(141, style.block_rotation);
  w.write_bool(294, style.enable_block_rotation);
  w.write_i16(177, style.block_connection_type);
  w.write_double(142, style.scale);
  w.write_bool(295, style.overwrite_property);
  w.write_bool(296, style.annotative);
  w.write_double(143, style.break_gap);
  // How the text attaches when the leader comes from above or below, which files of AC1024 and
  // later hold, and whether a text frame is stretched to fit (AC1027 and later).
  if (o.section.at_least(CadVersion::AC1024)) {
    // An AC1021 file ends at group 143, an AC1024 file adds these three groups, and an AC1027 file
    // also gets 298.
    w.write_i16(271, style.text_attachment_direction);
    w.write_i16(272, style.text_bottom_attachment);
    w.write_i16(273, style.text_top_attachment);
  }
  if (o.section.at_least(CadVersion::AC1027)) w.write_bool(298, style.text_extended_to_fit);
}

}  // namespace zaruziru
