// MULTILEADER records: the annotation context block ("CONTEXT_DATA{" ... "}") with its content,
// plane and leaders, then the multileader's own properties.
#include "entities/records/leaders.hpp"
#include "io/dxf/writer/entity_record_parts.hpp"
#include "io/dxf/writer/entity_writers.hpp"
#include "io/dxf/writer/shared_value_records.hpp"

namespace zaruziru {

namespace {

// A handle that is present goes out even when it is 0.
void write_if_present(DxfStreamWriter& w, std::int32_t code, const std::optional<Handle>& h) {
  if (h) w.write_handle(code, *h);
}

// The caller writes the has_text flag first and calls this only when it is set. Group 304 carries
// the text here but opens a leader line inside a leader, so a reader must know which part it is
// in.
void write_text_content(DxfSectionWriter& s, const MLeaderContext& c) {
  DxfStreamWriter& w = s.writer;
  w.write_string(304, c.text_contents);
  w.write_point3(11, c.text_normal);
  write_if_present(w, 340, c.text_style);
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
  // There is one 144 group for each column height and no count: heights 5 and 7 give two groups,
  // an empty list gives none.
  for (double size : c.column_heights) w.write_double(144, size);
  if (s.at_least(CadVersion::AC1027)) w.write_bool(295, c.word_break);
}

void write_block_content(DxfStreamWriter& w, const MLeaderContext& c) {
  write_if_present(w, 341, c.block_content);
  w.write_point3(14, c.block_normal);
  w.write_point3(15, c.block_position);
  w.write_point3(16, c.block_scale);
  w.write_double(46, c.block_rotation);
  write_color_value(w, 93, c.block_color);
  // The matrix goes out one element per 47 group in stored order, so the position in the run is
  // all that identifies an element.
  for (double v : c.block_matrix) w.write_double(47, v);
}

// The line is bracketed by group 304 with "LEADER_LINE{" and group 305 with "}". Codes 10 and 40
// occur both here and in the enclosing leader with other meanings, so every group of the line must
// stay between the brackets.
void write_leader_line(DxfStreamWriter& w, const MLeaderLine& line) {
  w.write_string(304, "LEADER_LINE{");
  for (const Vector3& v : line.vertices) w.write_point3(10, v);
  write_leader_line_breaks(w, line);
  w.write_i32(91, line.index);
  w.write_i16(170, static_cast<std::int16_t>(line.leader_type));
  write_color_value(w, 92, line.color);
  // A line without its own line type or arrowhead still gets the group, holding a default Handle.
  // This differs from write_if_present, which leaves the group out.
  w.write_handle(340, line.line_type.value_or(Handle{}));
  w.write_i16(171, line.line_weight.to_number());
  w.write_double(40, line.arrow_size);
  w.write_handle(341, line.arrowhead.value_or(Handle{}));
  w.write_i32(93, line.integer_93);
  w.write_string(305, "}");
}

// Writes one leader with its lines nested inside it. The lines come after the dogleg length and
// before the direction, and group 303 closes the leader after everything it owns.
void write_leader_root(DxfSectionWriter& s, const MLeaderBranch& root) {
  DxfStreamWriter& w = s.writer;
  w.write_string(302, "LEADER{");
  w.write_bool(290, root.has_connection_point);
  w.write_bool(291, root.has_dogleg_vector);
  w.write_point3(10, root.connection_point);
  w.write_point3(11, root.dogleg_vector);
  w.write_i32(90, root.branch_index);
  // Breaks go out as start and end pairs, so two breaks give 12, 13, 12, 13. The two groups of a
  // pair must stay together because no count or index goes with them.
  for (const BreakSegment& b : root.breaks) {
    w.write_point3(12, b.start);
    w.write_point3(13, b.end);
  }
  w.write_double(40, root.dogleg_length);
  for (const MLeaderLine& line : root.lines) write_leader_line(w, line);
  if (s.at_least(CadVersion::AC1024)) w.write_i16(271, static_cast<std::int16_t>(root.direction_271));
  w.write_string(303, "}");
}

// Writes everything between "CONTEXT_DATA{" and its closing group 301. The text and block flags
// are always written and each announces whether its content follows. They are tested separately,
// so a context with both set carries both contents, text first.
void write_context(DxfSectionWriter& s, const MLeaderContext& c) {
  DxfStreamWriter& w = s.writer;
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
  w.write_bool(290, c.has_text);
  if (c.has_text) write_text_content(s, c);
  w.write_bool(296, c.has_block);
  if (c.has_block) write_block_content(w, c);
  w.write_point3(110, c.plane_origin);
  w.write_point3(111, c.plane_x_axis);
  w.write_point3(112, c.plane_y_axis);
  w.write_bool(297, c.plane_normal_reversed);
  for (const MLeaderBranch& root : c.leaders) write_leader_root(s, root);
  // These two groups need AC1024 or later and belong to the context, so they must precede the
  // closing brace. The multileader's own 272 and 273 are written later by write_properties.
  if (s.at_least(CadVersion::AC1024)) {
    w.write_i16(272, c.bottom_attachment);
    w.write_i16(273, c.top_attachment);
  }
  w.write_string(301, "}");
}

// The multileader's own line type unless it is none or ByBlock, else the ByLayer line type.
Handle leader_line_type(const DxfSectionWriter& s, const MultiLeader& e) {
  const std::optional<Handle>& own = e.leader_line_type_handle;
  if (own && !own->is_null() && *own != s.byblock_linetype) return *own;
  return s.bylayer_linetype;
}

// Must run after write_context has closed its block: codes such as 340, 90, 170 and 290 are used
// in both places for different values, and only the closing 301 separates them.
void write_properties(DxfSectionWriter& s, const MultiLeader& e) {
  DxfStreamWriter& w = s.writer;
  write_if_present(w, 340, e.leader_style);
  w.write_i32(90, e.property_override_flags);
  w.write_i16(170, e.leader_line_type);
  write_color_value(w, 91, e.leader_line_color);
  // The fallback to the ByLayer line type can itself be null, and then group 341 is left out.
  if (const Handle line_type = leader_line_type(s, e); !line_type.is_null()) w.write_handle(341, line_type);
  w.write_i16(171, e.leader_line_weight.to_number());
  w.write_bool(290, e.enable_landing);
  w.write_bool(291, e.enable_dogleg);
  w.write_double(41, e.dogleg_length);
  // An arrowhead that is present but null is dropped here, while the style and block handles sent
  // through write_if_present go out even then.
  if (e.arrowhead && !e.arrowhead->is_null()) w.write_handle(342, *e.arrowhead);
  w.write_double(42, e.arrowhead_size);
  w.write_i16(172, e.content_type);
  write_if_present(w, 343, e.text_style);
  w.write_i16(173, e.text_left_attachment);
  w.write_i32(95, e.text_right_attachment);
  w.write_i16(174, e.text_angle_type);
  w.write_i16(175, e.text_alignment_type);
  write_color_value(w, 92, e.text_color);
  w.write_bool(292, e.enable_frame_text);
  write_if_present(w, 344, e.block_content);
  write_color_value(w, 93, e.block_content_color);
  w.write_point3(10, e.block_content_scale);
  w.write_double(43, e.block_content_rotation);
  w.write_double(45, e.scale);
  w.write_i16(176, e.block_content_connection_type);
  w.write_bool(293, e.enable_annotation_scale);
  // Each arrowhead is a 94 and 345 pair. A missing handle is written as a default Handle so that
  // the index never stands alone.
  for (const MLeaderArrowhead& a : e.arrowheads) {
    w.write_i32(94, a.index);
    w.write_handle(345, a.handle.value_or(Handle{}));
  }
  // Each attribute is a run of four groups, 330, 177, 44 and 302, with no count. All four are
  // written for every attribute, which lets the next 330 mark the start of another.
  for (const MLeaderBlockAttribute& a : e.block_attributes) {
    w.write_handle(330, a.handle.value_or(Handle{}));
    w.write_i16(177, a.index);
    w.write_double(44, a.width);
    w.write_string(302, a.text);
  }
  w.write_bool(294, e.text_direction_negative);
  w.write_i16(178, e.text_align_in_ipe);
  w.write_i16(179, e.text_attachment_point);
  // The codes 271 to 273 require AC1024 and the flag after them AC1027, so an AC1024 file gets the
  // three attachments without group 295.
  if (s.at_least(CadVersion::AC1024)) {
    w.write_i16(271, e.text_attachment_direction);
    w.write_i16(272, e.text_bottom_attachment);
    w.write_i16(273, e.text_top_attachment);
  }
  if (s.at_least(CadVersion::AC1027)) w.write_bool(295, e.flag_295);
}

}  // namespace

// The order is fixed: common head, subclass marker, version, the bracketed context, then the
// properties that reuse the context's codes.
void write_entity_record(DxfSectionWriter& s, const MultiLeader& e, Handle owner) {
  write_record_start(s, "MULTILEADER", e, owner);
  s.writer.write_string(100, "AcDbMLeader");
  s.writer.write_i16(270, e.version);
  write_context(s, e.context);
  write_properties(s, e);
}

}  // namespace zaruziru
