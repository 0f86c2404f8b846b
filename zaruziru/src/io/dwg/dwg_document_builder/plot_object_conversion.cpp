// PLOTSETTINGS and LAYOUT records: the page-setup values both carry, and a layout's own values.
#include <cmath>

#include "io/dwg/dwg_document_builder/object_conversions.hpp"

namespace zaruziru {

namespace {

// The smaller (or larger) of two coordinates; a NaN gives way to the other value.
double lower_of(double a, double b) {
  // If both are NaN the result is NaN, as the second value is returned unchecked.
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::min(a, b);
}
double upper_of(double a, double b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::max(a, b);
}

// Both bounds are inclusive. A value outside them is replaced by `otherwise`, not moved to the
// nearer bound, and `otherwise` may itself lie outside the range.
std::int16_t kept_in_range(std::int16_t v, std::int16_t first, std::int16_t last, std::int16_t otherwise) {
  return v >= first && v <= last ? v : otherwise;
}

// Copies the page-setup values as the record holds them, without range checks. Both conversions
// below start from it, and only the one for plot settings corrects the values afterwards.
PlotValues plot_values(const DwgPlotSettings& in, const TableNameMaps& names) {
  PlotValues out;
  out.page_setup_name = in.page_setup_name;
  out.printer_name = in.printer_name;
  out.paper_size = in.paper_size_name;
  out.plot_view_name = in.plot_view_name;
  out.style_sheet = in.style_sheet;
  out.margin_left = in.left_margin;
  out.margin_bottom = in.bottom_margin;
  out.margin_right = in.right_margin;
  out.margin_top = in.top_margin;
  out.paper_width = in.paper_width;
  out.paper_height = in.paper_height;
  out.plot_origin = in.plot_origin;
  out.window_min = in.plot_window_lower;
  out.window_max = in.plot_window_upper;
  out.scale_numerator = in.real_world_units;
  out.scale_denominator = in.drawing_units;
  out.standard_scale_factor = in.scale_factor;
  out.paper_image_origin = in.paper_image_origin;
  out.plot_flags = PlotFlags::from_value(static_cast<std::uint16_t>(in.plot_layout_flags));
  out.plot_paper_units = in.paper_units;
  out.plot_rotation = in.plot_rotation;
  out.plot_type = in.plot_type;
  out.standard_scale_type = in.scale_type;
  out.shade_plot_mode = in.shade_plot_mode;
  out.shade_plot_resolution = in.shade_plot_resolution_level;
  out.shade_plot_dpi = in.shade_plot_custom_dpi;
  out.shade_plot = in.visual_style;
  out.plot_view = in.plot_view;
  // From AC1018 the record names its plot view by handle only.
  if (!in.plot_view.is_null() && out.plot_view_name.empty()) {
    // A name already in the record wins over this lookup. If the handle is not in the map, the
    // name stays empty and only the handle in `plot_view` identifies the view.
    if (auto view = names.view_names.find(in.plot_view); view != names.view_names.end())
      out.plot_view_name = view->second;
  }
  return out;
}

}  // namespace

PlotSettings convert_plot_settings(const DwgPlotSettings& in, const TableNameMaps& names) {
  PlotSettings out(in.page_setup_name);
  out.plot = plot_values(in, names);
  PlotValues& p = out.plot;
  // Both corners are copied before either is overwritten, as each result needs both. Corners (10,
  // 2) and (4, 8) become a minimum of (4, 2) and a maximum of (10, 8).
  const Vector2 a = p.window_min;
  const Vector2 b = p.window_max;
  p.window_min = Vector2{lower_of(a.x, b.x), lower_of(a.y, b.y)};
  p.window_max = Vector2{upper_of(a.x, b.x), upper_of(a.y, b.y)};
  // Only 1 and 2 pass; 0 is also the fallback, so it stays 0.
  p.plot_paper_units = kept_in_range(p.plot_paper_units, 1, 2, 0);
  p.plot_rotation = kept_in_range(p.plot_rotation, 0, 3, 0);
  // The fallback differs by field: an unknown plot type becomes 4, and an unknown shade plot
  // resolution becomes 2 rather than 0.
  p.plot_type = kept_in_range(p.plot_type, 0, 5, 4);
  p.shade_plot_mode = kept_in_range(p.shade_plot_mode, 0, 3, 0);
  p.shade_plot_resolution = kept_in_range(p.shade_plot_resolution, 0, 5, 2);
  // Zero is kept as a value of its own. Of the others only 16 to 31 pass, so 20 stays while 5
  // becomes 1.
  if (p.standard_scale_type != 0) p.standard_scale_type = kept_in_range(p.standard_scale_type, 16, 31, 1);
  return out;
}

// Unlike `convert_plot_settings`, this leaves the plot window corners and the coded plot values
// exactly as read.
Layout convert_layout(const DwgLayout& in, const TableNameMaps& names) {
  Layout out(in.name);
  out.plot = plot_values(in.plot_settings, names);
  out.layout_flags = in.flags;
  // The tab order is narrowed to 16 bits, so a larger number would not survive unchanged.
  out.tab_order = static_cast<std::int16_t>(in.tab_order);
  out.limits_min = in.lower_limits;
  out.limits_max = in.upper_limits;
  out.insertion_base = in.insertion_base;
  out.extents_min = in.extents_min;
  out.extents_max = in.extents_max;
  out.elevation = in.elevation;
  out.ucs_origin = in.ucs_origin;
  out.ucs_x_axis = in.ucs_x_axis;
  out.ucs_y_axis = in.ucs_y_axis;
  out.ucs_ortho_type = in.orthographic_view_type;
  // The block record, viewports and coordinate systems stay plain references; nothing here checks
  // that they lead to an object.
  out.block_record = in.paper_space_block;
  out.last_active_viewport = in.last_active_viewport;
  out.named_ucs = in.named_ucs;
  out.base_ucs = in.base_ucs;
  out.viewport_handles = in.viewports;
  return out;
}

}  // namespace zaruziru
