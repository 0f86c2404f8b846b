// Bodies of the rendering kinds of the named-class family: light list, sun, render settings,
// backgrounds, render entry, environment, global options and the sun study.
//
// Values go back as the drawing holds them, so that a file read again gives the same record: the
// sun's time of day keeps the unit it was read in, and the values our reader takes beyond the
// common layout (a render entry's display index, a preset flag before AC1027, a sun study's time
// range while its range flag is clear) are written where the reader takes them.
#include <algorithm>
#include <cstdint>

#include "io/dxf/writer/dxf_stream_writer.hpp"
#include "io/dxf/writer/objects/families/render/render_writers.hpp"

namespace zaruziru {

namespace {

// A value held in 32 bits under a 16-bit group code.
std::int16_t short_of(std::int32_t v) { return static_cast<std::int16_t>(v); }

void write_date_time(DxfStreamWriter& w, const DateTimeStamp& t) {
  for (std::int16_t v : {t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond}) w.write_i16(70, v);
}

// The AcDbRenderSettings data the three render-settings kinds share. The preset flag belongs to the
// record from AC1027 on; an older file carries it only when it is set, since our reader takes it in
// every version.
void write_render_settings_base(DxfStreamWriter& w, CadVersion version, const RenderSettings& s, bool with_predefined) {
  w.write_i32(90, s.class_version);
  w.write_string(1, s.name);
  w.write_bool(290, s.fog_enabled);
  w.write_bool(290, s.fog_background_enabled);
  w.write_bool(290, s.backfaces_enabled);
  w.write_bool(290, s.environment_image_enabled);
  w.write_string(1, s.environment_image_file_name);
  w.write_string(1, s.description);
  w.write_i32(90, s.display_index);
  if (with_predefined && (version >= CadVersion::AC1027 || s.predefined)) w.write_bool(290, s.predefined);
}

struct RenderBody {
  DxfStreamWriter& w;
  CadVersion version;

  void operator()(const LightList& list) const {
    w.write_i32(90, list.class_version);
    w.write_i32(90, list_count(list.lights.size()));
    for (const LightListEntry& light : list.lights) {
      w.write_handle(5, light.handle);
      w.write_string(1, light.name);
    }
  }

  void operator()(const Sun& sun) const {
    w.write_i32(90, sun.class_version);
    w.write_bool(290, sun.status);
    w.write_color(63, sun.color);
    w.write_double(40, sun.intensity);
    w.write_bool(291, sun.shadows);
    w.write_i32(91, sun.julian_day);
    w.write_i32(92, sun.time);
    w.write_bool(292, sun.daylight_saving);
    w.write_i16(70, short_of(sun.shadow_type));
    w.write_i16(71, sun.shadow_map_size);
    w.write_byte(280, sun.shadow_softness);
  }

  void operator()(const RenderSettings& s) const { write_render_settings_base(w, version, s, true); }

  void operator()(const MentalRayRenderSettings& s) const {
    write_render_settings_base(w, version, s.base, true);
    w.write_string(100, "AcDbMentalRayRenderSettings");
    w.write_i32(90, s.class_version);
    w.write_i32(90, s.sampling_min);
    w.write_i32(90, s.sampling_max);
    w.write_i16(70, s.sampling_filter_type);
    w.write_double(40, s.filter_width);
    w.write_double(40, s.filter_height);
    for (double c : s.sampling_contrast) w.write_double(40, c);
    w.write_i16(70, s.shadow_mode);
    w.write_bool(290, s.shadow_maps_enabled);
    w.write_bool(290, s.ray_tracing_enabled);
    w.write_i32(90, s.ray_trace_depth_reflections);
    w.write_i32(90, s.ray_trace_depth_refractions);
    w.write_i32(90, s.ray_trace_depth_max);
    w.write_bool(290, s.global_illumination_enabled);
    w.write_i32(90, s.gi_sample_count);
    w.write_bool(290, s.gi_sample_radius_enabled);
    w.write_double(40, s.gi_sample_radius);
    w.write_i32(90, s.gi_photons_per_light);
    w.write_i32(90, s.photon_trace_depth_reflections);
    w.write_i32(90, s.photon_trace_depth_refractions);
    w.write_i32(90, s.photon_trace_depth_max);
    w.write_bool(290, s.final_gathering_enabled);
    w.write_i32(90, s.fg_ray_count);
    w.write_bool(290, s.fg_sample_radius_min_enabled);
    w.write_bool(290, s.fg_sample_radius_max_enabled);
    w.write_bool(290, s.fg_sample_radius_in_pixels);
    w.write_double(40, s.fg_sample_radius_min);
    w.write_double(40, s.fg_sample_radius_max);
    w.write_double(40, s.light_luminance_scale);
    w.write_i16(70, s.diagnostic_mode);
    w.write_i16(70, s.diagnostic_grid_mode);
    w.write_double(40, s.diagnostic_grid_size);
    w.write_i16(70, s.diagnostic_photon_mode);
    w.write_i16(70, s.diagnostic_bsp_mode);
    w.write_bool(290, s.export_mi_enabled);
    w.write_string(1, s.mr_description);
    w.write_i32(90, s.tile_size);
    w.write_i16(70, s.tile_order);
    w.write_i32(90, s.memory_limit);
    w.write_bool(290, s.diagnostic_samples_mode);
    w.write_double(40, s.energy_multiplier);
  }

  // The RapidRT form carries its preset flag at its end, in place of the shared data's.
  void operator()(const RapidRTRenderSettings& s) const {
    write_render_settings_base(w, version, s.base, false);
    w.write_string(100, "AcDbRapidRTRenderSettings");
    w.write_i32(90, s.class_version);
    w.write_i16(70, short_of(s.render_target));
    w.write_i32(90, s.render_level);
    w.write_i32(90, s.render_time);
    w.write_i16(70, short_of(s.lighting_model));
    w.write_i16(70, short_of(s.filter_type));
    w.write_double(40, s.filter_width);
    w.write_double(40, s.filter_height);
    w.write_bool(290, s.base.predefined);
  }

  // Background colours are the packed 32-bit numbers the drawing holds, not colour indexes.
  void operator()(const SolidBackground& b) const {
    w.write_i32(90, b.class_version);
    w.write_i32(90, b.color);
  }

  void operator()(const SkyBackground& b) const {
    w.write_i32(90, b.class_version);
    w.write_handle(340, b.sun);
  }

  void operator()(const GradientBackground& b) const {
    w.write_i32(90, b.class_version);
    w.write_i32(90, b.color_top);
    w.write_i32(91, b.color_middle);
    w.write_i32(92, b.color_bottom);
    w.write_double(140, b.horizon);
    w.write_double(141, b.height);
    w.write_double(142, b.rotation);
  }

  void operator()(const GroundPlaneBackground& b) const {
    w.write_i32(90, b.class_version);
    w.write_i32(90, b.color_sky_zenith);
    w.write_i32(91, b.color_sky_horizon);
    w.write_i32(92, b.color_underground_horizon);
    w.write_i32(93, b.color_underground_azimuth);
    w.write_i32(94, b.color_near);
    w.write_i32(95, b.color_far);
  }

  void operator()(const ImageBackground& b) const {
    w.write_i32(90, b.class_version);
    w.write_string(300, b.file_name);
    w.write_bool(290, b.fit_to_screen);
    w.write_bool(291, b.maintain_aspect_ratio);
    w.write_bool(292, b.use_tiling);
    w.write_double(140, b.offset_x);
    w.write_double(141, b.offset_y);
    w.write_double(142, b.scale_x);
    w.write_double(143, b.scale_y);
  }

  void operator()(const IBLBackground& b) const {
    w.write_i32(90, b.class_version);
    w.write_bool(290, b.enabled);
    w.write_string(1, b.image_name);
    w.write_double(40, b.rotation);
    w.write_bool(290, b.display_image);
    w.write_handle(340, b.secondary_background);
  }

  void operator()(const RenderEntry& e) const {
    w.write_i32(90, e.class_version);
    w.write_string(1, e.image_file_name);
    w.write_string(1, e.preset_name);
    w.write_string(1, e.view_name);
    w.write_i32(90, e.dimension_x);
    w.write_i32(90, e.dimension_y);
    write_date_time(w, e.start_time);
    write_date_time(w, e.end_time);
    w.write_double(40, e.render_time);
    w.write_i32(90, e.memory_amount);
    w.write_i32(90, e.material_count);
    w.write_i32(90, e.light_count);
    w.write_i32(90, e.triangle_count);
    w.write_i32(90, e.display_index);
  }

  void operator()(const RenderEnvironment& e) const {
    w.write_i32(90, e.class_version);
    w.write_bool(290, e.fog_enabled);
    w.write_bool(290, e.fog_background_enabled);
    for (std::uint8_t c : e.fog_color) w.write_byte(280, c);
    w.write_double(40, e.fog_density_near);
    w.write_double(40, e.fog_density_far);
    w.write_double(40, e.near_distance);
    w.write_double(40, e.far_distance);
    w.write_bool(290, e.environment_image_enabled);
    w.write_string(1, e.environment_image_file_name);
  }

  void operator()(const RenderGlobal& g) const {
    w.write_i32(90, g.class_version);
    w.write_i32(90, g.render_procedure);
    w.write_i32(90, g.render_destination);
    w.write_bool(290, g.save_enabled);
    w.write_string(1, g.save_file_name);
    w.write_i32(90, g.image_width);
    w.write_i32(90, g.image_height);
    w.write_bool(290, g.predefined_presets_first);
    w.write_bool(290, g.high_info_level);
  }

  void operator()(const SunStudy& s) const {
    w.write_i32(90, s.class_version);
    w.write_string(1, s.setup_name);
    w.write_string(2, s.description);
    // The sheet groups follow the output type as the file states it.
    const std::int16_t output_type = short_of(s.output_type);
    w.write_i16(70, output_type);
    if (output_type == 0) {
      w.write_bool(290, s.use_subset);
      w.write_string(3, s.sheet_set_name);
      w.write_string(4, s.sheet_subset_name);
    }
    w.write_bool(291, s.select_dates_from_calendar);
    w.write_i32(91, list_count(s.dates.size()));
    for (const SunStudyDate& date : s.dates) {
      w.write_i32(90, date.julian_day);
      w.write_i32(90, date.time);
    }
    w.write_bool(292, s.select_range_of_dates);
    if (s.select_range_of_dates || s.start_time != 0 || s.end_time != 0 || s.interval != 0) {
      w.write_i32(93, s.start_time);
      w.write_i32(94, s.end_time);
      w.write_i32(95, s.interval);
    }
    w.write_i32(91, list_count(s.hours.size()));
    for (bool hour : s.hours) w.write_bool(290, hour);
    w.write_i16(74, short_of(s.shade_plot_type));
    w.write_i16(75, short_of(s.views_per_page));
    w.write_i16(76, short_of(s.view_rows));
    w.write_i16(77, short_of(s.view_columns));
    w.write_double(40, s.spacing);
    w.write_bool(293, s.lock_viewports);
    w.write_bool(294, s.label_viewports);
    w.write_handle(340, s.page_setup_wizard);
    w.write_handle(341, s.view);
    w.write_handle(342, s.visual_style);
    w.write_handle(343, s.text_style);
  }

  // The kinds of the other groups.
  template <class Other>
  void operator()(const Other&) const {}
};

}  // namespace

void write_render_body(DxfStreamWriter& w, CadVersion version, const RenderViewRepVariant& value) {
  std::visit(RenderBody{w, version}, value);
}

}  // namespace zaruziru
