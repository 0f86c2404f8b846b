#pragma once

// PLOTSETTINGS and LAYOUT records. A layout is a set of plot settings followed by its own data.

#include <cstdint>
#include <string>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgPlotSettings {
  std::string page_setup_name;
  std::string printer_name;  // printer or configuration name
  std::string paper_size_name;
  std::string plot_view_name;  // AC1012 to AC1015
  std::string style_sheet;     // current style sheet
  std::int16_t plot_layout_flags = 0;
  std::int16_t paper_units = 0;
  std::int16_t plot_rotation = 0;
  std::int16_t plot_type = 0;
  std::int16_t scale_type = 0;
  std::int16_t shade_plot_mode = 0;              // from AC1018
  std::int16_t shade_plot_resolution_level = 0;  // from AC1018
  std::int16_t shade_plot_custom_dpi = 0;        // from AC1018
  double left_margin = 0.0;
  double bottom_margin = 0.0;
  double right_margin = 0.0;
  double top_margin = 0.0;
  double paper_width = 0.0;
  double paper_height = 0.0;
  Vector2 plot_origin;
  Vector2 plot_window_lower;
  Vector2 plot_window_upper;
  double real_world_units = 0.0;
  double drawing_units = 0.0;
  double scale_factor = 0.0;
  Vector2 paper_image_origin;
  Handle plot_view;     // from AC1018
  Handle visual_style;  // from AC1021
};

struct DwgLayout {
  DwgPlotSettings plot_settings;
  std::string name;
  std::int32_t tab_order = 0;
  std::int16_t flags = 0;
  Vector3 ucs_origin;
  Vector2 lower_limits;
  Vector2 upper_limits;
  Vector3 insertion_base;
  Vector3 ucs_x_axis;
  Vector3 ucs_y_axis;
  double elevation = 0.0;
  std::int16_t orthographic_view_type = 0;
  Vector3 extents_min;
  Vector3 extents_max;
  std::uint32_t viewport_count = 0;  // from AC1018, as clamped to 0..100,000
  Handle paper_space_block;
  Handle last_active_viewport;
  Handle base_ucs;
  Handle named_ucs;
  std::vector<Handle> viewports;  // from AC1018
};

DwgPlotSettings read_plot_settings(DwgObjectReader& r, std::uint8_t family);
DwgLayout read_layout(DwgObjectReader& r, std::uint8_t family);

}  // namespace zaruziru
