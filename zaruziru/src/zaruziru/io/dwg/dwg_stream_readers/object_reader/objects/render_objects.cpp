/*
 * Decodes the rendering objects by reading each record front to back into a struct that is
 * returned by value. The order of the statements is the record layout, so moving one read
 * misaligns the ones after it. The three render settings readers share one common start, which
 * must be read before their own fields and is the part that depends on the drawing version. The
 * sun study has optional groups that are present only when an earlier field announces them, and
 * its lists and the light list are sized by counts that are bounded before memory is reserved.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/render_objects.hpp"

#include <utility>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/record_values.hpp"

namespace zaruziru {

namespace {

using record_lists::data_count;
using record_lists::handle_count;

// Caps the dates and the hours of a sun study separately, on top of the limit set by the bits in
// the record.
constexpr std::size_t kMaxSunStudyItems = 10'000;
// A date is two BL, a day and its milliseconds, so this is the least space one can take.
constexpr std::uint32_t kMinSunStudyDateBits = 2 * kMinBlBits;
constexpr std::uint32_t kHourFlagBits = 1;
// Sun studies whose output is a sheet set name it.
constexpr std::int32_t kSheetSetOutput = 0;

// These short forms each advance the data stream. Keep one call per statement or braced element,
// because C++ leaves the evaluation order of function arguments open and the values could change
// places.
std::int32_t bl(DwgObjectReader& r) { return r.data.read_bit_long_signed(); }
std::int16_t bs(DwgObjectReader& r) { return r.data.read_bit_short_signed(); }
double bd(DwgObjectReader& r) { return r.data.read_bit_double(); }
bool b(DwgObjectReader& r) { return r.data.read_bit(); }

// Maps by position, from year at index 0 to millisecond at index 6, so it relies on DateTimeStamp
// declaring its members in that same order.
DateTimeStamp date_time_stamp(const DwgDateTime& t) { return DateTimeStamp{t[0], t[1], t[2], t[3], t[4], t[5], t[6]}; }

// The class version is stored shifted by one in some versions: the plain and mental-ray settings
// one lower from AC1027 on, the RapidRT settings one higher in AC1027 only.
std::int32_t adjusted_class_version(std::int32_t read, CadVersion version, bool rapid_rt) {
  // A stored 2 becomes 3 for RapidRT in AC1027 and stays 2 in other versions. For the other
  // settings it becomes 1 from AC1027 on and stays 2 before.
  if (rapid_rt) return version == CadVersion::AC1027 ? read + 1 : read;
  return version >= CadVersion::AC1027 ? read - 1 : read;
}

}  // namespace

// The rapid_rt argument changes two things: how the class version is adjusted and whether the
// predefined flag is read. A wrong value therefore also shifts the caller's own fields by one bit.
RenderSettingsCommon read_render_settings_common(DwgObjectReader& r, CadVersion version, bool rapid_rt) {
  RenderSettingsCommon c;
  c.class_version = adjusted_class_version(bl(r), version, rapid_rt);
  c.name = r.read_text();
  for (bool& f : c.flags) f = b(r);
  c.image_file_name = r.read_text();
  c.description = r.read_text();
  c.display_index = bl(r);
  // When the condition fails, the record has no bit for this flag, so nothing is consumed and the
  // member keeps its default of false.
  if (!rapid_rt && version >= CadVersion::AC1027) c.predefined = b(r);
  return c;
}

DwgRenderSettings read_render_settings(DwgObjectReader& r, CadVersion version) {
  return {read_render_settings_common(r, version, false)};
}

// Mixes BS and BL integers field by field, and each read has to match its stored form because the
// two are coded differently. The array members set how many values their loops read, so resizing
// one in the struct changes the layout read here.
DwgMentalRayRenderSettings read_mental_ray_render_settings(DwgObjectReader& r, CadVersion version) {
  DwgMentalRayRenderSettings s;
  s.common = read_render_settings_common(r, version, false);
  s.mental_ray_version = bl(r);
  s.min_samples = bl(r);
  s.max_samples = bl(r);
  s.sampling_filter_type = bs(r);
  s.filter_width = bd(r);
  s.filter_height = bd(r);
  for (double& v : s.sampling_contrast) v = bd(r);
  s.shadow_mode = bs(r);
  s.shadow_maps_enabled = b(r);
  s.ray_tracing_enabled = b(r);
  for (std::int32_t& v : s.ray_trace_depth) v = bl(r);
  s.global_illumination_enabled = b(r);
  s.gi_sample_count = bl(r);
  s.gi_sample_radius_enabled = b(r);
  s.gi_sample_radius = bd(r);
  s.photons_per_light = bl(r);
  for (std::int32_t& v : s.photon_trace_depth) v = bl(r);
  s.final_gathering_enabled = b(r);
  s.fg_ray_count = bl(r);
  // All three radius flags come before the two radii they belong to.
  for (bool& f : s.fg_sample_radius_flags) f = b(r);
  s.fg_min_radius = bd(r);
  s.fg_max_radius = bd(r);
  s.light_luminance_scale = bd(r);
  s.diagnostics_mode = bs(r);
  s.diagnostics_grid_mode = bs(r);
  s.diagnostics_grid_size = bd(r);
  s.diagnostics_photon_mode = bs(r);
  s.diagnostics_bsp_mode = bs(r);
  s.export_to_scene_file = b(r);
  s.mental_ray_description = r.read_text();
  s.tile_size = bl(r);
  s.tile_order = bs(r);
  s.memory_limit = bl(r);
  s.energy_multiplier_enabled = b(r);
  s.energy_multiplier = bd(r);
  return s;
}

// Passes true for the common part, which leaves out the predefined flag. The integers after it are
// all BL, including the filter type that the mental ray record keeps as BS.
DwgRapidRtRenderSettings read_rapid_rt_render_settings(DwgObjectReader& r, CadVersion version) {
  DwgRapidRtRenderSettings s;
  s.common = read_render_settings_common(r, version, true);
  s.rapid_rt_version = bl(r);
  s.render_target = bl(r);
  s.render_level = bl(r);
  s.render_time = bl(r);
  s.lighting_model = bl(r);
  s.filter_type = bl(r);
  s.filter_width = bd(r);
  s.filter_height = bd(r);
  s.final_flag = b(r);
  return s;
}

RenderEnvironment read_render_environment(DwgObjectReader& r) {
  RenderEnvironment e;
  e.class_version = bl(r);
  e.fog_enabled = b(r);
  e.fog_background_enabled = b(r);
  // The colour is stored as raw bytes, one for each element of the array.
  for (std::uint8_t& c : e.fog_color) c = r.data.read_raw_char();
  e.fog_density_near = bd(r);
  e.fog_density_far = bd(r);
  e.near_distance = bd(r);
  e.far_distance = bd(r);
  e.environment_image_enabled = b(r);
  e.environment_image_file_name = r.read_text();
  return e;
}

RenderEntry read_render_entry(DwgObjectReader& r) {
  RenderEntry e;
  e.class_version = bl(r);
  e.image_file_name = r.read_text();
  e.preset_name = r.read_text();
  e.view_name = r.read_text();
  e.dimension_x = bl(r);
  e.dimension_y = bl(r);
  // Each call takes seven BS, so the start time must be fully read before the end time begins.
  e.start_time = date_time_stamp(read_date_time(r));
  e.end_time = date_time_stamp(read_date_time(r));
  e.render_time = bd(r);
  e.memory_amount = bl(r);
  e.material_count = bl(r);
  e.light_count = bl(r);
  e.triangle_count = bl(r);
  e.display_index = bl(r);
  return e;
}

RenderGlobal read_render_global(DwgObjectReader& r) {
  RenderGlobal g;
  g.class_version = bl(r);
  g.render_procedure = bl(r);
  g.render_destination = bl(r);
  g.save_enabled = b(r);
  g.save_file_name = r.read_text();
  g.image_width = bl(r);
  g.image_height = bl(r);
  g.predefined_presets_first = b(r);
  // The DXF form writes this last flag as a third 290.
  g.high_info_level = b(r);
  return g;
}

// Background colours are packed 32-bit values, kept with their bits as the signed value.

SolidBackground read_solid_background(DwgObjectReader& r) {
  SolidBackground s;
  s.class_version = bl(r);
  // A packed value with its high bit set shows up as negative: 0xFF000000 is kept as -16777216.
  s.color = bl(r);
  return s;
}

GradientBackground read_gradient_background(DwgObjectReader& r) {
  GradientBackground g;
  g.class_version = bl(r);
  g.color_top = bl(r);
  g.color_middle = bl(r);
  g.color_bottom = bl(r);
  g.horizon = bd(r);
  g.height = bd(r);
  g.rotation = bd(r);
  return g;
}

GroundPlaneBackground read_ground_plane_background(DwgObjectReader& r) {
  GroundPlaneBackground g;
  g.class_version = bl(r);
  g.color_sky_zenith = bl(r);
  g.color_sky_horizon = bl(r);
  g.color_underground_horizon = bl(r);
  g.color_underground_azimuth = bl(r);
  g.color_near = bl(r);
  g.color_far = bl(r);
  return g;
}

ImageBackground read_image_background(DwgObjectReader& r) {
  ImageBackground i;
  i.class_version = bl(r);
  i.file_name = r.read_text();
  i.fit_to_screen = b(r);
  i.maintain_aspect_ratio = b(r);
  i.use_tiling = b(r);
  // The record stores x and y of the offset, then x and y of the scale. Reading into locals keeps
  // that pair order while the struct holds four separate numbers.
  const Vector2 offset = read_2bd(r);
  const Vector2 scale = read_2bd(r);
  i.offset_x = offset.x;
  i.offset_y = offset.y;
  i.scale_x = scale.x;
  i.scale_y = scale.y;
  return i;
}

SkyBackground read_skylight_background(DwgObjectReader& r) {
  SkyBackground s;
  s.class_version = bl(r);
  s.sun = r.read_handle();
  return s;
}

IBLBackground read_rapid_rt_render_environment(DwgObjectReader& r) {
  IBLBackground e;
  e.class_version = bl(r);
  e.enabled = b(r);
  e.image_name = r.read_text();
  e.rotation = bd(r);
  e.display_image = b(r);
  e.secondary_background = r.read_handle();
  return e;
}

DwgSun read_sun(DwgObjectReader& r) {
  DwgSun s;
  s.class_version = bl(r);
  s.on = b(r);
  s.color = r.read_cmc_color();
  s.intensity = bd(r);
  s.casts_shadows = b(r);
  // Day and milliseconds stay two integers, as stored, with no conversion to a fractional date.
  s.julian_day = bl(r);
  s.milliseconds = bl(r);
  s.daylight_saving = b(r);
  s.shadow_type = bl(r);
  s.shadow_map_size = bs(r);
  s.shadow_softness = r.data.read_raw_char();
  return s;
}

DwgSunStudy read_sun_study(DwgObjectReader& r) {
  DwgSunStudy s;
  s.class_version = bl(r);
  s.setup_name = r.read_text();
  s.description = r.read_text();
  s.output_type = bl(r);
  // For other output types these three fields are not in the record, so they are skipped without a
  // read and keep their defaults.
  if (s.output_type == kSheetSetOutput) {
    s.use_sheet_subset = b(r);
    s.sheet_set_name = r.read_text();
    s.sheet_subset_name = r.read_text();
  }
  s.dates_from_calendar = b(r);
  // The claimed count is checked against the smallest size of a date and the item cap before it is
  // used to reserve memory.
  const std::size_t dates = data_count(r, bl(r), kMinSunStudyDateBits, kMaxSunStudyItems);
  s.dates.reserve(dates);
  for (std::size_t i = 0; i < dates; ++i) {
    DwgSunStudyDate d;
    d.julian_day = bl(r);
    d.milliseconds = bl(r);
    s.dates.push_back(d);
  }
  s.range_of_times = b(r);
  // The times and the interval are stored only when the flag just read is set; otherwise the hours
  // count follows directly.
  if (s.range_of_times) {
    s.start_time = bl(r);
    s.end_time = bl(r);
    s.interval = bl(r);
  }
  // An hour is a single bit, so a count of 24 takes 24 bits after the BL that holds it.
  const std::size_t hours = data_count(r, bl(r), kHourFlagBits, kMaxSunStudyItems);
  s.hours.reserve(hours);
  for (std::size_t i = 0; i < hours; ++i) s.hours.push_back(b(r));
  s.shade_plot_type = bl(r);
  s.viewports_per_page = bl(r);
  s.rows = bl(r);
  s.columns = bl(r);
  s.spacing = bd(r);
  s.lock_viewports = b(r);
  s.label_viewports = b(r);
  // The four handles are told apart only by their order, so these lines must not be rearranged.
  s.page_setup_wizard = r.read_handle();
  s.view = r.read_handle();
  s.visual_style = r.read_handle();
  s.text_style = r.read_handle();
  return s;
}

DwgLightList read_light_list(DwgObjectReader& r) {
  DwgLightList l;
  l.class_version = bl(r);
  // Every entry has one handle, so the count is bounded by handle_count and not by a minimum
  // number of data bits.
  const std::size_t n = handle_count(r, bl(r));
  l.lights.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    DwgLightListEntry e;
    e.light = r.read_handle();
    e.name = r.read_text();
    l.lights.push_back(std::move(e));
  }
  return l;
}

}  // namespace zaruziru
