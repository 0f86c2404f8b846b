// VIEWPORT records of paper space.
#include "entities/records/views.hpp"
#include "io/dxf/writer/entities/entity_dispatch.hpp"
#include "io/dxf/writer/entities/entity_writer.hpp"

namespace zaruziru {

namespace {

// The status word of group 90 from the sixteen flags; no other bit is ever set.
std::int32_t pack_viewport_status_flags(const std::array<bool, 16>& flags) {
  // Flag i selects the mask at the same index of kViewportStatusBits, so the order of the array is
  // part of the format. With flags 0 and 2 set, the word is the OR of masks 0 and 2. The bits are
  // gathered in an unsigned word and cast once at the end.
  std::uint32_t word = 0;
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) word |= kViewportStatusBits[i];
  return static_cast<std::int32_t>(word);
}

// A NaN component counts as not zero.
void write_unless_zero(DxfStreamWriter& w, std::int32_t code, const Vector3& v) {
  // One nonzero component is enough to write the whole point: (0, 0, 1) goes out and (0, 0, 0)
  // does not. Negative zero compares equal to 0.0 and counts as zero.
  if (!(v.x == 0.0 && v.y == 0.0 && v.z == 0.0)) w.write_point3(code, v);
}

}  // namespace

void write_entity_record(DxfSectionWriter& s, const Viewport& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "VIEWPORT", e, owner);
  w.write_string(100, "AcDbViewport");
  w.write_point3(10, e.center);
  w.write_double(40, e.width);
  w.write_double(41, e.height);
  w.write_i16(68, e.status);
  w.write_i16(69, e.viewport_id);
  w.write_i32(90, pack_viewport_status_flags(e.status_flags));
  w.write_point2(12, e.view_center);
  w.write_point2(13, e.snap_base);
  w.write_point2(14, e.snap_spacing);
  w.write_point2(15, e.grid_spacing);
  w.write_point3(16, e.view_direction);
  w.write_point3(17, e.view_target);
  w.write_double(42, e.lens_length);
  w.write_double(43, e.front_clip);
  w.write_double(44, e.back_clip);
  w.write_double(45, e.view_height);
  w.write_double(50, e.snap_angle);
  w.write_double(51, e.twist_angle);
  w.write_i16(72, e.circle_zoom_percent);
  // Each layer gets its own 331 group in stored order, with no count before them. A list of two
  // layers with a null handle between them gives two groups.
  for (Handle layer : e.frozen_layers)
    if (!layer.is_null()) w.write_handle(331, layer);
  if (!e.clip_entity.is_null()) w.write_handle(340, e.clip_entity);
  w.write_byte(281, e.render_mode);
  // A false flag leaves the group out instead of writing 0. The origin and axes below do not
  // depend on this flag.
  if (e.ucs_per_viewport) w.write_i16(71, 1);
  write_unless_zero(w, 110, e.ucs_origin);
  write_unless_zero(w, 111, e.ucs_x_axis);
  write_unless_zero(w, 112, e.ucs_y_axis);
  if (e.elevation != 0.0) w.write_double(146, e.elevation);
  if (e.major_grid_lines != 0) w.write_i16(61, e.major_grid_lines);
  if (e.background && !e.background->is_null()) w.write_handle(332, *e.background);
}

}  // namespace zaruziru
