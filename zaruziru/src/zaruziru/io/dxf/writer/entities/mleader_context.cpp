/*
 * Writes the multileader context as nested text blocks, each opened by a string ending in a brace
 * and closed by a string holding the matching one. Control runs from the outer block through the
 * text or block content and the plane to each leader root, and from a root to its lines. The
 * version and the rule for absent handles are passed down as arguments, so nothing is kept between
 * calls. Codes such as 10, 40, 90, 290 and 340 recur at several levels with other meanings, so the
 * order of the groups and the closing strings carry meaning too.
 */
#include "zaruziru/io/dxf/writer/entities/mleader_context.hpp"

#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/io/dxf/writer/records/record_values.hpp"
#include "zaruziru/io/dxf/writer/records/shared_value_records.hpp"

namespace zaruziru {

namespace {

using dxf_record_values::write_present_handle;

// A handle that is present is written under either rule, even if it is null. The rule matters only
// for an absent one: AsZero writes handle 0, LeftOut writes no group.
void write_line_handle(DxfStreamWriter& w, std::int32_t code, const std::optional<Handle>& h,
                       AbsentLineHandles absent) {
  if (h || absent == AbsentLineHandles::AsZero) w.write_handle(code, h.value_or(Handle{}));
}

void write_text_content(DxfStreamWriter& w, CadVersion version, const MLeaderContext& c) {
  w.write_string(304, c.text_contents);
  w.write_point3(11, c.text_normal);
  write_present_handle(w, 340, c.text_style);
  w.write_point3(12, c.text_location);
  w.write_point3(13, c.text_direction);
  w.write_double(42, c.text_rotation);
  w.write_double(43, c.text_width);
  w.write_double(44, c.text_boundary_height);
  w.write_double(45, c.line_spacing_factor);
  w.write_i16(170, c.line_spacing_style);
  write_color_value(w, 90, c.text_color);
  w.write_i16(171, c.text_attachment);
  w.write_i16(172, c.flow_direction);
  write_color_value(w, 91, c.background_color);
  w.write_double(141, c.background_scale);
  w.write_i32(92, c.background_transparency);
  w.write_bool(291, c.background_color_on);
  w.write_bool(292, c.background_fill_on);
  w.write_i16(173, c.column_type);
  w.write_bool(293, c.auto_height);
  w.write_double(142, c.column_width);
  w.write_double(143, c.column_gutter);
  w.write_bool(294, c.column_flow_reversed);
  // One 144 group per column with no count ahead of them; an empty list writes none.
  for (double size : c.column_heights) w.write_double(144, size);
  if (version >= CadVersion::AC1027) w.write_bool(295, c.word_break);
}

// Called only after 296 was written as true; otherwise none of these groups appears.
void write_block_content(DxfStreamWriter& w, const MLeaderContext& c) {
  write_present_handle(w, 341, c.block_content);
  w.write_point3(14, c.block_normal);
  w.write_point3(15, c.block_position);
  w.write_point3(16, c.block_scale);
  w.write_double(46, c.block_rotation);
  write_color_value(w, 93, c.block_color);
  // The matrix entries share code 47, so only their position identifies them and the stored order
  // must be kept.
  for (double v : c.block_matrix) w.write_double(47, v);
}

// The vertices have no count: they run until another group begins. Code 304, which holds the text
// contents in the outer block, opens a line here.
void write_leader_line(DxfStreamWriter& w, const MLeaderLine& line, AbsentLineHandles absent) {
  w.write_string(304, "LEADER_LINE{");
  for (const Vector3& v : line.vertices) w.write_point3(10, v);
  write_leader_line_breaks(w, line);
  w.write_i32(91, line.index);
  w.write_i16(170, static_cast<std::int16_t>(line.leader_type));
  write_color_value(w, 92, line.color);
  write_line_handle(w, 340, line.line_type, absent);
  w.write_i16(171, line.line_weight.to_number());
  w.write_double(40, line.arrow_size);
  write_line_handle(w, 341, line.arrowhead, absent);
  w.write_i32(93, line.integer_93);
  w.write_string(305, "}");
}

// Writes one root with its own breaks first and its lines nested inside, before the closing 303.
// Moving the line loop past that string would put the lines outside their root.
void write_leader_root(DxfStreamWriter& w, CadVersion version, const MLeaderBranch& root, AbsentLineHandles absent) {
  w.write_string(302, "LEADER{");
  w.write_bool(290, root.has_connection_point);
  w.write_bool(291, root.has_dogleg_vector);
  w.write_point3(10, root.connection_point);
  w.write_point3(11, root.dogleg_vector);
  w.write_i32(90, root.branch_index);
  // Each break is a pair, start then end, with no count, so both points must be written together.
  for (const BreakSegment& b : root.breaks) {
    w.write_point3(12, b.start);
    w.write_point3(13, b.end);
  }
  w.write_double(40, root.dogleg_length);
  for (const MLeaderLine& line : root.lines) write_leader_line(w, line, absent);
  if (version >= CadVersion::AC1024) w.write_i16(271, static_cast<std::int16_t>(root.direction_271));
  w.write_string(303, "}");
}

}  // namespace

// The braces must balance on each path through here; a new early return would leave CONTEXT_DATA
// open and the reader would take the groups that follow as part of it.
void write_mleader_context_data(DxfStreamWriter& w, CadVersion version, const MLeaderContext& c,
                                AbsentLineHandles absent) {
  w.write_string(300, "CONTEXT_DATA{");
  w.write_double(40, c.content_scale);
  w.write_point3(10, c.content_base_point);
  w.write_double(41, c.text_height);
  w.write_double(140, c.arrowhead_size);
  w.write_double(145, c.landing_gap);
  w.write_i16(174, c.left_attachment);
  w.write_i16(175, c.right_attachment);
  w.write_i16(176, c.text_align);
  w.write_i16(177, c.kind_177);
  // Each flag is written before the content it announces, so a reader knows whether those groups
  // follow. Text and block are tested separately, not as alternatives.
  w.write_bool(290, c.has_text);
  if (c.has_text) write_text_content(w, version, c);
  w.write_bool(296, c.has_block);
  if (c.has_block) write_block_content(w, c);
  w.write_point3(110, c.plane_origin);
  w.write_point3(111, c.plane_x_axis);
  w.write_point3(112, c.plane_y_axis);
  w.write_bool(297, c.plane_normal_reversed);
  for (const MLeaderBranch& root : c.leaders) write_leader_root(w, version, root, absent);
  // Comes after the last root but still inside the context. Versions below AC1024 get neither of
  // these groups, nor the 271 of each root.
  if (version >= CadVersion::AC1024) {
    w.write_i16(272, c.bottom_attachment);
    w.write_i16(273, c.top_attachment);
  }
  w.write_string(301, "}");
}

}  // namespace zaruziru
