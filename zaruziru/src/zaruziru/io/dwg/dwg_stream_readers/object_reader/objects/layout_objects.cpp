/*
 * Decodes plot settings and layouts. A layout record begins with a complete set of plot settings,
 * so read_layout calls read_plot_settings first and goes on from where it stops. The family
 * selects the fields that exist, and both functions must get the same one, or the layout's own
 * fields are read from the wrong place.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/layout_objects.hpp"

#include <algorithm>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

DwgPlotSettings read_plot_settings(DwgObjectReader& r, std::uint8_t family) {
  BitReader& d = r.data;
  DwgPlotSettings p;
  p.page_setup_name = r.read_text();
  p.printer_name = r.read_text();
  p.plot_layout_flags = d.read_bit_short_signed();
  p.left_margin = d.read_bit_double();
  p.bottom_margin = d.read_bit_double();
  p.right_margin = d.read_bit_double();
  p.top_margin = d.read_bit_double();
  p.paper_width = d.read_bit_double();
  p.paper_height = d.read_bit_double();
  p.paper_size_name = r.read_text();
  p.plot_origin = d.read_point2();
  p.paper_units = d.read_bit_short_signed();
  p.plot_rotation = d.read_bit_short_signed();
  p.plot_type = d.read_bit_short_signed();
  p.plot_window_lower = d.read_point2();
  p.plot_window_upper = d.read_point2();
  // The plotted view is a name before R2004 and a handle from R2004 on, so one of plot_view_name
  // and plot_view stays empty.
  if (before(family, R2004)) p.plot_view_name = r.read_text();
  p.real_world_units = d.read_bit_double();
  p.drawing_units = d.read_bit_double();
  p.style_sheet = r.read_text();
  p.scale_type = d.read_bit_short_signed();
  p.scale_factor = d.read_bit_double();
  p.paper_image_origin = d.read_point2();
  if (since(family, R2004)) {
    p.shade_plot_mode = d.read_bit_short_signed();
    p.shade_plot_resolution_level = d.read_bit_short_signed();
    p.shade_plot_custom_dpi = d.read_bit_short_signed();
    p.plot_view = r.read_handle();
  }
  if (since(family, R2007)) p.visual_style = r.read_handle();
  return p;
}

DwgLayout read_layout(DwgObjectReader& r, std::uint8_t family) {
  BitReader& d = r.data;
  DwgLayout l;
  l.plot_settings = read_plot_settings(r, family);
  l.name = r.read_text();
  l.tab_order = d.read_bit_long_signed();
  l.flags = d.read_bit_short_signed();
  l.ucs_origin = d.read_point3();
  l.lower_limits = d.read_raw_point2();
  l.upper_limits = d.read_raw_point2();
  l.insertion_base = d.read_point3();
  l.ucs_x_axis = d.read_point3();
  l.ucs_y_axis = d.read_point3();
  l.elevation = d.read_bit_double();
  l.orthographic_view_type = d.read_bit_short_signed();
  l.extents_min = d.read_point3();
  l.extents_max = d.read_point3();
  // Stays 0 for families before R2004, which store no count; the handle list then starts from a
  // count of zero.
  std::int32_t viewports = 0;
  if (since(family, R2004)) {
    viewports = d.read_bit_long_signed();
    // The stored count is clamped, so -5 becomes 0 and 250,000 becomes 100,000. The list below is
    // sized from the raw value through handle_count, so viewports.size() may differ from
    // viewport_count.
    l.viewport_count = static_cast<std::uint32_t>(std::clamp<std::int64_t>(viewports, 0, kMaxListCount));
  }
  l.paper_space_block = r.read_handle();
  l.last_active_viewport = r.read_handle();
  l.base_ucs = r.read_handle();
  l.named_ucs = r.read_handle();
  // The four single handles above precede the viewport handles, although the viewport count was
  // read before them.
  const std::size_t n = record_lists::handle_count(r, viewports);
  l.viewports.reserve(n);
  for (std::size_t i = 0; i < n; ++i) l.viewports.push_back(r.read_handle());
  return l;
}

}  // namespace zaruziru
