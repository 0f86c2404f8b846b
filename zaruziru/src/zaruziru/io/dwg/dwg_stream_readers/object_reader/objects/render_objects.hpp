#pragma once

// The rendering family of named class objects: render settings (plain, mental ray, RapidRT), the
// render environment, render entries and global render settings, the six backgrounds, the sun, the
// sun study and the light list. The environment, entries, global settings and backgrounds are read
// straight into the document's kinds.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/record_values.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru {

// The start of the three render-settings objects.
struct RenderSettingsCommon {
  std::int32_t class_version = 0;  // DXF 90, adjusted by version (read_render_settings_common)
  std::string name;                // DXF 1
  std::array<bool, 4> flags{};     // DXF 290 each
  std::string image_file_name;     // DXF 1
  std::string description;
  std::int32_t display_index = 0;
  bool predefined = false;  // AC1027 and later, not for RapidRT

  bool operator==(const RenderSettingsCommon&) const = default;
};

struct DwgRenderSettings {
  RenderSettingsCommon common;

  bool operator==(const DwgRenderSettings&) const = default;
};

struct DwgMentalRayRenderSettings {
  RenderSettingsCommon common;
  std::int32_t mental_ray_version = 0;
  std::int32_t min_samples = 0;
  std::int32_t max_samples = 0;
  std::int16_t sampling_filter_type = 0;
  double filter_width = 0.0;
  double filter_height = 0.0;
  std::array<double, 4> sampling_contrast{};  // red, green, blue, alpha
  std::int16_t shadow_mode = 0;
  bool shadow_maps_enabled = false;
  bool ray_tracing_enabled = false;
  std::array<std::int32_t, 3> ray_trace_depth{};  // reflections, refractions, sum
  bool global_illumination_enabled = false;
  std::int32_t gi_sample_count = 0;
  bool gi_sample_radius_enabled = false;
  double gi_sample_radius = 0.0;
  std::int32_t photons_per_light = 0;
  std::array<std::int32_t, 3> photon_trace_depth{};  // reflections, refractions, sum
  bool final_gathering_enabled = false;
  std::int32_t fg_ray_count = 0;
  std::array<bool, 3> fg_sample_radius_flags{};  // minimum, maximum, in pixels
  double fg_min_radius = 0.0;
  double fg_max_radius = 0.0;
  double light_luminance_scale = 0.0;
  std::int16_t diagnostics_mode = 0;
  std::int16_t diagnostics_grid_mode = 0;
  double diagnostics_grid_size = 0.0;
  std::int16_t diagnostics_photon_mode = 0;
  std::int16_t diagnostics_bsp_mode = 0;
  bool export_to_scene_file = false;
  std::string mental_ray_description;
  std::int32_t tile_size = 0;
  std::int16_t tile_order = 0;
  std::int32_t memory_limit = 0;
  bool energy_multiplier_enabled = false;
  double energy_multiplier = 0.0;

  bool operator==(const DwgMentalRayRenderSettings&) const = default;
};

struct DwgRapidRtRenderSettings {
  RenderSettingsCommon common;
  std::int32_t rapid_rt_version = 0;
  std::int32_t render_target = 0;
  std::int32_t render_level = 0;
  std::int32_t render_time = 0;
  std::int32_t lighting_model = 0;
  std::int32_t filter_type = 0;
  double filter_width = 0.0;
  double filter_height = 0.0;
  bool final_flag = false;  // kept, not written to DXF

  bool operator==(const DwgRapidRtRenderSettings&) const = default;
};

struct DwgSun {
  std::int32_t class_version = 0;
  bool on = false;
  Color color;  // DXF 63
  double intensity = 0.0;
  bool casts_shadows = false;
  std::int32_t julian_day = 0;
  std::int32_t milliseconds = 0;
  bool daylight_saving = false;
  std::int32_t shadow_type = 0;
  std::int16_t shadow_map_size = 0;
  std::uint8_t shadow_softness = 0;

  bool operator==(const DwgSun&) const = default;
};

struct DwgSunStudyDate {
  std::int32_t julian_day = 0;
  std::int32_t milliseconds = 0;

  bool operator==(const DwgSunStudyDate&) const = default;
};

struct DwgSunStudy {
  std::int32_t class_version = 0;
  std::string setup_name;   // DXF 1
  std::string description;  // DXF 2
  std::int32_t output_type = 0;
  bool use_sheet_subset = false;  // output type 0 only
  std::string sheet_set_name;     // output type 0 only
  std::string sheet_subset_name;  // output type 0 only
  bool dates_from_calendar = false;
  std::vector<DwgSunStudyDate> dates;
  bool range_of_times = false;
  std::int32_t start_time = 0;  // with a range of times only
  std::int32_t end_time = 0;
  std::int32_t interval = 0;
  std::vector<bool> hours;
  std::int32_t shade_plot_type = 0;
  std::int32_t viewports_per_page = 0;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  double spacing = 0.0;
  bool lock_viewports = false;
  bool label_viewports = false;
  Handle page_setup_wizard;
  Handle view;
  Handle visual_style;
  Handle text_style;

  bool operator==(const DwgSunStudy&) const = default;
};

struct DwgLightListEntry {
  Handle light;
  std::string name;

  bool operator==(const DwgLightListEntry&) const = default;
};

struct DwgLightList {
  std::int32_t class_version = 0;
  std::vector<DwgLightListEntry> lights;

  bool operator==(const DwgLightList&) const = default;
};

// The common part of the render settings; `rapid_rt` is true for RAPIDRTRENDERSETTINGS.
RenderSettingsCommon read_render_settings_common(DwgObjectReader& r, CadVersion version, bool rapid_rt);

DwgRenderSettings read_render_settings(DwgObjectReader& r, CadVersion version);
DwgMentalRayRenderSettings read_mental_ray_render_settings(DwgObjectReader& r, CadVersion version);
DwgRapidRtRenderSettings read_rapid_rt_render_settings(DwgObjectReader& r, CadVersion version);
RenderEnvironment read_render_environment(DwgObjectReader& r);
RenderEntry read_render_entry(DwgObjectReader& r);
RenderGlobal read_render_global(DwgObjectReader& r);
SolidBackground read_solid_background(DwgObjectReader& r);
GradientBackground read_gradient_background(DwgObjectReader& r);
GroundPlaneBackground read_ground_plane_background(DwgObjectReader& r);
ImageBackground read_image_background(DwgObjectReader& r);
SkyBackground read_skylight_background(DwgObjectReader& r);
IBLBackground read_rapid_rt_render_environment(DwgObjectReader& r);
DwgSun read_sun(DwgObjectReader& r);
DwgSunStudy read_sun_study(DwgObjectReader& r);
DwgLightList read_light_list(DwgObjectReader& r);

}  // namespace zaruziru
