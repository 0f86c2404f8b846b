// The VIEWPORT entity record.
#include "zaruziru/entities/records/views.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/viewport_record.hpp"

namespace zaruziru {

namespace {

// The viewport entity header that names the viewport as its entity (AC1012 to AC1015 files keep
// that table), or the null handle.
Handle viewport_entity_header_of(const Document& d, Handle viewport) {
  for (const ViewportEntityHeader& e : d.viewport_entity_headers)
    if (e.viewport_entity_handle == viewport) return e.handle;
  return {};
}

}  // namespace

void write_viewport_body(DwgObjectWriter& w, const Viewport& v) {
  BitWriter& d = w.record().data;
  BitWriter& h = w.record().handles;
  d.write_3bit_double(v.center);
  d.write_bit_double(v.width);
  d.write_bit_double(v.height);
  // An AC1012 or AC1014 viewport is its place and size, with the viewport entity header as its one
  // handle; those versions keep the view in the entity's extended data.
  if (w.family() == R13) {
    h.write_handle(5, viewport_entity_header_of(w.document(), v.handle()));
    return;
  }
  d.write_3bit_double(v.view_target);
  d.write_3bit_double(v.view_direction);
  d.write_bit_double(v.twist_angle);
  d.write_bit_double(v.view_height);
  d.write_bit_double(v.lens_length);
  d.write_bit_double(v.front_clip);
  d.write_bit_double(v.back_clip);
  d.write_bit_double(v.snap_angle);
  d.write_raw_point2(v.view_center.x, v.view_center.y);
  d.write_raw_point2(v.snap_base.x, v.snap_base.y);
  d.write_raw_point2(v.snap_spacing.x, v.snap_spacing.y);
  d.write_raw_point2(v.grid_spacing.x, v.grid_spacing.y);
  d.write_bit_short(v.circle_zoom_percent);
  // A grid major below 1 draws no major lines; the record holds the default 5 then.
  if (since(w.family(), R2007)) d.write_bit_short(v.major_grid_lines < 1 ? std::int16_t{5} : v.major_grid_lines);
  d.write_bit_long(static_cast<std::int32_t>(v.frozen_layers.size()));
  // The status word: flag 0 is bit 15, flags 1 to 15 are bits 0 to 14, then the bits kept above.
  std::uint32_t status = (v.status_high_bits & ~0xFFFFu) | (v.status_flags[0] ? 0x8000u : 0u);
  for (std::size_t bit = 0; bit < 15; ++bit)
    if (v.status_flags[bit + 1]) status |= 1u << bit;
  d.write_bit_long(static_cast<std::int32_t>(status));
  w.write_text(v.sheet_name, v.handle());
  d.write_byte(v.render_mode);
  d.write_bit(v.ucs_at_origin);
  d.write_bit(v.ucs_per_viewport);
  d.write_3bit_double(v.ucs_origin);
  d.write_3bit_double(v.ucs_x_axis);
  d.write_3bit_double(v.ucs_y_axis);
  d.write_bit_double(v.elevation);
  d.write_bit_short(v.ucs_ortho_type);
  if (since(w.family(), R2004)) d.write_bit_short(static_cast<std::int16_t>(v.shade_plot_mode));
  if (since(w.family(), R2007)) {
    d.write_bit(v.default_lighting_on);
    d.write_byte(static_cast<std::uint8_t>(v.default_lighting_type));
    d.write_bit_double(v.brightness);
    d.write_bit_double(v.contrast);
    d.write_cmc_color(v.ambient_color);
  }
  // Frozen layers are hard pointers before AC1018 and soft ones from AC1018, as the files hold them.
  for (Handle layer : v.frozen_layers) h.write_handle(since(w.family(), R2004) ? 4 : 5, layer);
  h.write_handle(5, w.document().get_entity(v.clip_entity) ? v.clip_entity : Handle{});
  if (w.family() == R2000) h.write_handle(5, viewport_entity_header_of(w.document(), v.handle()));
  h.write_handle(5, v.named_ucs.value_or(Handle{}));
  h.write_handle(5, v.base_ucs.value_or(Handle{}));
  if (since(w.family(), R2007)) {
    const Handle background = v.background.value_or(Handle{});
    h.write_handle(4, w.object_is_writable(background) ? background : Handle{});
    const Handle style = v.visual_style.value_or(Handle{});
    h.write_handle(5, w.object_is_writable(style) ? style : Handle{});
    const Handle shade_plot = v.shade_plot.value_or(Handle{});
    h.write_handle(4, w.object_is_writable(shade_plot) ? shade_plot : Handle{});
    const Handle sun = v.sun.value_or(Handle{});
    h.write_handle(3, w.object_is_writable(sun) ? sun : Handle{});
  }
}

}  // namespace zaruziru
