// VIEWPORT records of paper space.
#include "zaruziru/entities/records/views.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"

namespace zaruziru {

namespace {

// The status word of group 90 from the sixteen flags and the bits above them that the file held.
std::int32_t pack_viewport_status_flags(const std::array<bool, 16>& flags, std::uint32_t high_bits) {
  std::uint32_t word = high_bits & ~0xFFFFu;
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) word |= kViewportStatusBits[i];
  return static_cast<std::int32_t>(word);
}

// A NaN component counts as not zero.
void write_unless_zero(DxfStreamWriter& w, std::int32_t code, const Vector3& v) {
  if (!(v.x == 0.0 && v.y == 0.0 && v.z == 0.0)) w.write_point3(code, v);
}

// A handle the file may name: written when present and the file holds the record.
void write_kept_handle(DxfSectionWriter& s, std::int32_t code, const std::optional<Handle>& h) {
  if (h && !h->is_null() && s.passes(*h)) s.writer.write_handle(code, *h);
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
  w.write_i32(90, pack_viewport_status_flags(e.status_flags, e.status_high_bits));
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
  for (Handle layer : e.frozen_layers)
    if (!layer.is_null()) w.write_handle(331, layer);
  if (!e.clip_entity.is_null()) w.write_handle(340, e.clip_entity);
  // The plot style sheet (1), the UCS icon at the origin (74), the UCS's orthographic type (79) and
  // the UCS records (345, 346) came with AC1015, the shade plot mode (170) with AC1018, the
  // background, shade plot, visual style, lighting and sun groups with AC1021.
  const bool ac1015 = s.at_least(CadVersion::AC1015) || s.version == CadVersion::Unknown;
  const bool ac1018 = s.at_least(CadVersion::AC1018) || s.version == CadVersion::Unknown;
  const bool ac1021 = s.at_least(CadVersion::AC1021) || s.version == CadVersion::Unknown;
  if (ac1015) w.write_string(1, e.sheet_name);
  w.write_byte(281, e.render_mode);
  if (e.ucs_per_viewport) w.write_i16(71, 1);
  if (ac1015) w.write_i16(74, e.ucs_at_origin ? 1 : 0);
  write_unless_zero(w, 110, e.ucs_origin);
  write_unless_zero(w, 111, e.ucs_x_axis);
  write_unless_zero(w, 112, e.ucs_y_axis);
  if (ac1015) {
    w.write_i16(79, e.ucs_ortho_type);
    write_kept_handle(s, 345, e.named_ucs);
    write_kept_handle(s, 346, e.base_ucs);
  }
  if (e.elevation != 0.0) w.write_double(146, e.elevation);
  if (ac1018) w.write_i16(170, static_cast<std::int16_t>(e.shade_plot_mode));
  if (e.major_grid_lines != 0) w.write_i16(61, e.major_grid_lines);
  if (e.background && !e.background->is_null()) w.write_handle(332, *e.background);
  if (ac1021) {
    write_kept_handle(s, 333, e.shade_plot);
    write_kept_handle(s, 348, e.visual_style);
    w.write_bool(292, e.default_lighting_on);
    w.write_i16(282, e.default_lighting_type);
    w.write_double(141, e.brightness);
    w.write_double(142, e.contrast);
    w.write_color(63, e.ambient_color);
    if (e.ambient_color.is_rgb()) w.write_i32(421, static_cast<std::int32_t>(e.ambient_color.true_color_value()));
    write_kept_handle(s, 361, e.sun);
  }
}

}  // namespace zaruziru
