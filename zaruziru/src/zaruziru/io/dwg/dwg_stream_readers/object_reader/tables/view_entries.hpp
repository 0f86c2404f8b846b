#pragma once

// The bodies of VPORT (tiled model-space viewport configurations) and VIEW (named views) entries.
// Both start with the same view geometry, view-mode flags and lighting.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

// What VPORT and VIEW entries share, in reading order.
struct DwgViewGeometry {
  double view_height = 0.0;
  double view_width = 0.0;
  Vector2 view_center;
  Vector3 view_target;
  Vector3 view_direction;
  double twist_angle = 0.0;
  double lens_length = 0.0;
  double front_clip = 0.0;
  double back_clip = 0.0;
  std::array<bool, 4> view_mode_flags{};     // in reading order
  std::optional<std::uint8_t> render_mode;   // from AC1015
  bool use_default_lights = true;            // read from AC1021
  std::uint8_t default_lighting_type = 1;    // read from AC1021
  double brightness = 0.0;
  double contrast = 0.0;
  Color ambient_color = Color::index(250);
};

struct DwgVportEntry {
  std::string name;
  bool referenced = false;
  bool xref_resolved = false;
  bool xref_dependent = false;
  DwgViewGeometry view;
  Vector2 lower_left;
  Vector2 upper_right;
  bool ucs_follow = false;
  std::int16_t circle_zoom = 0;
  bool fast_zoom = false;
  std::array<bool, 2> ucs_icon_flags{};
  bool grid_on = false;
  Vector2 grid_spacing;
  bool snap_on = false;
  bool snap_style = false;
  std::int16_t snap_isopair = 0;
  double snap_rotation = 0.0;
  Vector2 snap_base;
  Vector2 snap_spacing;
  bool unnamed_flag = false;     // from AC1015
  bool ucs_per_viewport = true;  // from AC1015
  Vector3 ucs_origin;
  Vector3 ucs_x_axis{1, 0, 0};
  Vector3 ucs_y_axis{0, 1, 0};
  double ucs_elevation = 0.0;
  std::int16_t ucs_orthographic_type = 0;
  std::int16_t grid_flags = 2;         // from AC1021
  std::int16_t grid_major_count = 5;   // from AC1021
  Handle xref_block;
  Handle background;   // from AC1021
  Handle visual_style;
  Handle sun;
  Handle named_ucs;    // from AC1015
  Handle base_ucs;
};

struct DwgViewEntry {
  std::string name;
  bool referenced = false;
  bool xref_resolved = false;
  bool xref_dependent = false;
  DwgViewGeometry view;
  bool paper_space = false;
  bool associated_ucs = false;  // from AC1015; the UCS values and handles follow only when set
  Vector3 ucs_origin;
  Vector3 ucs_x_axis{1, 0, 0};
  Vector3 ucs_y_axis{0, 1, 0};
  double ucs_elevation = 0.0;
  std::int16_t orthographic_view_type = 0;
  bool camera_plottable = false;  // from AC1021
  Handle xref_block;
  Handle background;    // from AC1021
  Handle visual_style;
  Handle sun;
  Handle base_ucs;
  Handle named_ucs;
  Handle live_section;  // from AC1021
};

DwgVportEntry read_vport_entry(DwgObjectReader& r, std::uint8_t family);
DwgViewEntry read_view_entry(DwgObjectReader& r, std::uint8_t family);

}  // namespace zaruziru
