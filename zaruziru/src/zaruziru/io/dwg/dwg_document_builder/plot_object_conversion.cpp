// PLOTSETTINGS and LAYOUT records: the page-setup values both carry, and a layout's own values.
#include <cmath>

#include "zaruziru/io/dwg/dwg_document_builder/object_conversions.hpp"

namespace zaruziru {

namespace {

// The smaller (or larger) of two coordinates; a NaN gives way to the other value.
double lower_of(double a, double b) {
  // Tested by hand because every comparison with a NaN is false, which would make the result of
  // std::min depend on the order of its arguments. If both are NaN, the result is NaN.
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::min(a, b);
}
// Follows the same rule as lower_of, so a pair with one NaN gives the same number from both: NaN
// and 7 yield 7 and 7.
double upper_of(double a, double b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::max(a, b);
}

// Both ends belong to the range, while the fallback need not lie in it: paper units of 5, with the
// range 1 to 2, become 0.
std::int16_t kept_in_range(std::int16_t v, std::int16_t first, std::int16_t last, std::int16_t otherwise) {
  return v >= first && v <= last ? v : otherwise;
}

// The six enumerations of a page setup, as the record holds them or after the range rules.
struct PlotEnumerations {
  std::int16_t paper_units = 0;
  std::int16_t rotation = 0;
  std::int16_t type = 0;
  std::int16_t standard_scale_type = 0;
  std::int16_t shade_plot_mode = 0;
  std::int16_t shade_plot_resolution = 0;
};

// The values are matched to the fields by position, and all fields have one type, so the compiler
// would not notice two of them swapped. The order must follow the struct.
PlotEnumerations enumerations_as_read(const DwgPlotSettings& in) {
  return {in.paper_units, in.plot_rotation, in.plot_type, in.scale_type, in.shade_plot_mode,
          in.shade_plot_resolution_level};
}

// A PLOTSETTINGS object keeps each enumeration inside its range; what lies outside takes the
// field's fixed value.
PlotEnumerations enumerations_in_range(const DwgPlotSettings& in) {
  PlotEnumerations e;
  e.paper_units = kept_in_range(in.paper_units, 1, 2, 0);
  e.rotation = kept_in_range(in.plot_rotation, 0, 3, 0);
  e.type = kept_in_range(in.plot_type, 0, 5, 4);
  // Zero is accepted beside the range 16 to 31: 0 stays 0, 20 stays 20, and 5 becomes 1.
  e.standard_scale_type = in.scale_type == 0 ? 0 : kept_in_range(in.scale_type, 16, 31, 1);
  e.shade_plot_mode = kept_in_range(in.shade_plot_mode, 0, 3, 0);
  e.shade_plot_resolution = kept_in_range(in.shade_plot_resolution_level, 0, 5, 2);
  return e;
}

// Shared by both conversions; Enumeration is the integer type the result stores, 8 bits for
// PlotSettings and 16 for Layout. The 8-bit caller must pass values already brought into range,
// since a cast of 260 to 8 bits would give 4.
template <class Enumeration>
BasicPlotValues<Enumeration> plot_values(const DwgPlotSettings& in, const PlotEnumerations& e,
                                         const TableNameMaps& names) {
  BasicPlotValues<Enumeration> out;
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
  // Numerator and denominator are copied without dividing, so a zero denominator passes through as
  // it is.
  out.scale_numerator = in.real_world_units;
  out.scale_denominator = in.drawing_units;
  out.standard_scale_factor = in.scale_factor;
  out.paper_image_origin = in.paper_image_origin;
  out.plot_flags = PlotFlags::from_value(static_cast<std::uint16_t>(in.plot_layout_flags));
  out.plot_paper_units = static_cast<Enumeration>(e.paper_units);
  out.plot_rotation = static_cast<Enumeration>(e.rotation);
  out.plot_type = static_cast<Enumeration>(e.type);
  out.standard_scale_type = static_cast<Enumeration>(e.standard_scale_type);
  out.shade_plot_mode = static_cast<Enumeration>(e.shade_plot_mode);
  out.shade_plot_resolution = static_cast<Enumeration>(e.shade_plot_resolution);
  out.shade_plot_dpi = in.shade_plot_custom_dpi;
  out.shade_plot = in.visual_style;
  out.plot_view = in.plot_view;
  // From AC1018 the record names its plot view by handle only.
  if (!in.plot_view.is_null() && out.plot_view_name.empty()) {
    // A name the record holds itself takes precedence; a handle the view table does not know
    // leaves the name empty.
    if (auto view = names.view_names.find(in.plot_view); view != names.view_names.end())
      out.plot_view_name = view->second;
  }
  return out;
}

}  // namespace

// The page setup's name becomes the object's own name and also stays among its plot values.
PlotSettings convert_plot_settings(const DwgPlotSettings& in, const TableNameMaps& names) {
  PlotSettings out(in.page_setup_name);
  out.plot = plot_values<std::uint8_t>(in, enumerations_in_range(in), names);
  PlotSettingsValues& p = out.plot;
  // Both corners are copied first, because window_min is overwritten before window_max is worked
  // out. Corners (10, 2) and (4, 8) become (4, 2) and (10, 8).
  const Vector2 a = p.window_min;
  const Vector2 b = p.window_max;
  p.window_min = Vector2{lower_of(a.x, b.x), lower_of(a.y, b.y)};
  p.window_max = Vector2{upper_of(a.x, b.x), upper_of(a.y, b.y)};
  return out;
}

// Unlike convert_plot_settings, this keeps the enumerations and the two window corners exactly as
// the record holds them. The object is named after the layout; the page setup's name is found only
// in its plot values.
Layout convert_layout(const DwgLayout& in, const TableNameMaps& names) {
  Layout out(in.name);
  out.plot = plot_values<std::int16_t>(in.plot_settings, enumerations_as_read(in.plot_settings), names);
  out.layout_flags = in.flags;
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
  out.block_record = in.paper_space_block;
  out.last_active_viewport = in.last_active_viewport;
  out.named_ucs = in.named_ucs;
  out.base_ucs = in.base_ucs;
  out.viewport_handles = in.viewports;
  return out;
}

}  // namespace zaruziru
