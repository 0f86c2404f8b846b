// MULTILEADER records: the annotation context block, then the multileader's own properties.
#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"
#include "zaruziru/io/dxf/writer/entities/mleader_context.hpp"
#include "zaruziru/io/dxf/writer/records/record_values.hpp"
#include "zaruziru/io/dxf/writer/records/shared_value_records.hpp"

namespace zaruziru {

namespace {

using dxf_record_values::write_present_handle;

// The multileader's own line type, ByBlock included as other programs' drawings hold it; the
// ByLayer line type when it has none.
Handle leader_line_type(const DxfSectionWriter& s, const MultiLeader& e) {
  // An absent handle and a null one are treated alike: both fall through to the ByLayer line type.
  const std::optional<Handle>& own = e.leader_line_type_handle;
  if (own && !own->is_null()) return *own;
  return s.bylayer_linetype;
}

// Runs after the context block is closed. Codes such as 340, 90, 170 and 290 were already used
// there with other meanings, so these groups must not move ahead of that closing string.
void write_properties(DxfSectionWriter& s, const MultiLeader& e) {
  DxfStreamWriter& w = s.writer;
  write_present_handle(w, 340, e.leader_style);
  w.write_i32(90, e.property_override_flags);
  w.write_i16(170, e.leader_line_type);
  write_color_value(w, 91, e.leader_line_color);
  // The fallback can be null too, in which case the group is left out rather than written as
  // handle 0.
  if (const Handle line_type = leader_line_type(s, e); !line_type.is_null()) w.write_handle(341, line_type);
  w.write_i16(171, e.leader_line_weight.to_number());
  w.write_bool(290, e.enable_landing);
  w.write_bool(291, e.enable_dogleg);
  w.write_double(41, e.dogleg_length);
  // An arrowhead that is absent or null writes no group, while the arrowheads listed further down
  // write 0 for a missing handle.
  if (e.arrowhead && !e.arrowhead->is_null()) w.write_handle(342, *e.arrowhead);
  w.write_double(42, e.arrowhead_size);
  w.write_i16(172, e.content_type);
  s.write_text_style_reference(343, e.text_style);
  w.write_i16(173, e.text_left_attachment);
  // A 32-bit group, although its left counterpart just above takes a 16-bit one.
  w.write_i32(95, e.text_right_attachment);
  w.write_i16(174, e.text_angle_type);
  w.write_i16(175, e.text_alignment_type);
  write_color_value(w, 92, e.text_color);
  w.write_bool(292, e.enable_frame_text);
  write_present_handle(w, 344, e.block_content);
  write_color_value(w, 93, e.block_content_color);
  w.write_point3(10, e.block_content_scale);
  w.write_double(43, e.block_content_rotation);
  w.write_double(45, e.scale);
  w.write_i16(176, e.block_content_connection_type);
  w.write_bool(293, e.enable_annotation_scale);
  // The list has no count; each entry is a pair of index and handle. A missing handle goes out as
  // 0 so that the pair stays whole.
  for (const MLeaderArrowhead& a : e.arrowheads) {
    w.write_i32(94, a.index);
    w.write_handle(345, a.handle.value_or(Handle{}));
  }
  // Each attribute is a run of four groups that starts at 330, so the handle is written even when
  // missing, as 0, to mark where the entry begins.
  for (const MLeaderBlockAttribute& a : e.block_attributes) {
    w.write_handle(330, a.handle.value_or(Handle{}));
    w.write_i16(177, a.index);
    w.write_double(44, a.width);
    w.write_string(302, a.text);
  }
  w.write_bool(294, e.text_direction_negative);
  w.write_i16(178, e.text_align_in_ipe);
  w.write_i16(179, e.text_attachment_point);
  // Two version steps: a file below AC1024 gets none of the last four groups, one from AC1024 up
  // to but not including AC1027 gets 271 to 273, and one from AC1027 on gets 295 as well.
  if (s.at_least(CadVersion::AC1024)) {
    w.write_i16(271, e.text_attachment_direction);
    w.write_i16(272, e.text_bottom_attachment);
    w.write_i16(273, e.text_top_attachment);
  }
  if (s.at_least(CadVersion::AC1027)) w.write_bool(295, e.flag_295);
}

}  // namespace

// The context comes before the multileader's own properties. Line types and arrowheads missing
// from a leader line are written as handle 0 in this record.
void write_entity_record(DxfSectionWriter& s, const MultiLeader& e, Handle owner) {
  write_record_start(s, "MULTILEADER", e, owner);
  s.writer.write_string(100, "AcDbMLeader");
  s.writer.write_i16(270, e.version);
  write_mleader_context_data(s.writer, s.version, e.context, AbsentLineHandles::AsZero);
  write_properties(s, e);
}

}  // namespace zaruziru
