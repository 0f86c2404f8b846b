// Render settings, the render environment, global options, render entries and the six backgrounds of
// a DWG file as the document's render kinds.
#include "io/dwg/dwg_document_builder/named_class_forms.hpp"

namespace zaruziru {

namespace {

// Fills the part that all three kinds of render settings share. The four flags are told apart by
// index alone, so their order here must match the order in which the record's reader stores them.
RenderSettings convert_common(const RenderSettingsCommon& in) {
  RenderSettings out;
  out.class_version = in.class_version;
  out.name = in.name;
  out.fog_enabled = in.flags[0];
  out.fog_background_enabled = in.flags[1];
  out.backfaces_enabled = in.flags[2];
  out.environment_image_enabled = in.flags[3];
  out.environment_image_file_name = in.image_file_name;
  out.description = in.description;
  out.display_index = in.display_index;
  out.predefined = in.predefined;
  return out;
}

// The seven values are passed by position, so a change to the field order of `DateTimeStamp` would
// shift them without a compile error wherever the types still fit.
DateTimeStamp convert_date_time(const DwgDateTime& in) {
  return DateTimeStamp{in[0], in[1], in[2], in[3], in[4], in[5], in[6]};
}

// Background colours are packed 32-bit values; the document keeps their bits as a signed value.
std::int32_t packed_color(std::uint32_t value) { return static_cast<std::int32_t>(value); }

}  // namespace

// Plain render settings consist of the common part alone; the other two kinds store the same part
// in their `base` and add their own values.
RenderSettings convert_named(const DwgRenderSettings& in) { return convert_common(in.common); }

MentalRayRenderSettings convert_named(const DwgMentalRayRenderSettings& in) {
  MentalRayRenderSettings out;
  out.base = convert_common(in.common);
  // This version belongs to the mental ray part. The version of the common part stays separately
  // in `out.base.class_version`, and neither replaces the other.
  out.class_version = in.mental_ray_version;
  out.sampling_min = in.min_samples;
  out.sampling_max = in.max_samples;
  out.sampling_filter_type = in.sampling_filter_type;
  out.filter_width = in.filter_width;
  out.filter_height = in.filter_height;
  out.sampling_contrast = in.sampling_contrast;
  out.shadow_mode = in.shadow_mode;
  out.shadow_maps_enabled = in.shadow_maps_enabled;
  out.ray_tracing_enabled = in.ray_tracing_enabled;
  // The depth array holds reflections, refractions and the overall maximum, in that order; the
  // photon depths further down use the same layout.
  out.ray_trace_depth_reflections = in.ray_trace_depth[0];
  out.ray_trace_depth_refractions = in.ray_trace_depth[1];
  out.ray_trace_depth_max = in.ray_trace_depth[2];
  out.global_illumination_enabled = in.global_illumination_enabled;
  out.gi_sample_count = in.gi_sample_count;
  out.gi_sample_radius_enabled = in.gi_sample_radius_enabled;
  out.gi_sample_radius = in.gi_sample_radius;
  out.gi_photons_per_light = in.photons_per_light;
  out.photon_trace_depth_reflections = in.photon_trace_depth[0];
  out.photon_trace_depth_refractions = in.photon_trace_depth[1];
  out.photon_trace_depth_max = in.photon_trace_depth[2];
  out.final_gathering_enabled = in.final_gathering_enabled;
  out.fg_ray_count = in.fg_ray_count;
  // The first two flags switch the minimum and maximum radius on, and the third tells whether the
  // radii count in pixels. The radii are copied even when their flags are off, so no stored value
  // is lost.
  out.fg_sample_radius_min_enabled = in.fg_sample_radius_flags[0];
  out.fg_sample_radius_max_enabled = in.fg_sample_radius_flags[1];
  out.fg_sample_radius_in_pixels = in.fg_sample_radius_flags[2];
  out.fg_sample_radius_min = in.fg_min_radius;
  out.fg_sample_radius_max = in.fg_max_radius;
  out.light_luminance_scale = in.light_luminance_scale;
  out.diagnostic_mode = in.diagnostics_mode;
  out.diagnostic_grid_mode = in.diagnostics_grid_mode;
  out.diagnostic_grid_size = in.diagnostics_grid_size;
  out.diagnostic_photon_mode = in.diagnostics_photon_mode;
  out.diagnostic_bsp_mode = in.diagnostics_bsp_mode;
  out.export_mi_enabled = in.export_to_scene_file;
  out.mr_description = in.mental_ray_description;
  out.tile_size = in.tile_size;
  out.tile_order = in.tile_order;
  out.memory_limit = in.memory_limit;
  // The flag before the energy multiplier is the one the DXF form carries as the last 290.
  out.diagnostic_samples_mode = in.energy_multiplier_enabled;
  out.energy_multiplier = in.energy_multiplier;
  return out;
}

// Copies the common part first and its own values after it. That order matters for the preset
// flag, which `convert_common` sets and the end of this function overwrites.
RapidRTRenderSettings convert_named(const DwgRapidRtRenderSettings& in) {
  RapidRTRenderSettings out;
  out.base = convert_common(in.common);
  // As with mental ray, the version of this part is kept apart from the one in `base`.
  out.class_version = in.rapid_rt_version;
  out.render_target = in.render_target;
  out.render_level = in.render_level;
  out.render_time = in.render_time;
  out.lighting_model = in.lighting_model;
  out.filter_type = in.filter_type;
  out.filter_width = in.filter_width;
  out.filter_height = in.filter_height;
  // The RapidRT part ends with the preset flag that the common part of the other settings holds.
  out.base.predefined = in.final_flag;
  return out;
}

RenderEnvironment convert_named(const DwgRenderEnvironment& in) {
  RenderEnvironment out;
  out.class_version = in.class_version;
  out.fog_enabled = in.fog_enabled;
  out.fog_background_enabled = in.fog_background_enabled;
  // The fog colour is copied as the record holds it, without the `packed_color` cast that the
  // backgrounds use.
  out.fog_color = in.fog_color;
  out.fog_density_near = in.fog_density_near;
  out.fog_density_far = in.fog_density_far;
  out.near_distance = in.near_distance;
  out.far_distance = in.far_distance;
  out.environment_image_enabled = in.environment_image_enabled;
  out.environment_image_file_name = in.environment_image_file_name;
  return out;
}

RenderEntry convert_named(const DwgRenderEntry& in) {
  RenderEntry out;
  out.class_version = in.class_version;
  out.image_file_name = in.image_file_name;
  out.preset_name = in.preset_name;
  out.view_name = in.view_name;
  // The image width becomes the x dimension and the height the y dimension.
  out.dimension_x = in.image_width;
  out.dimension_y = in.image_height;
  // Both times go through the same seven-value conversion, while the render time is copied from
  // the record and not computed from their difference.
  out.start_time = convert_date_time(in.start);
  out.end_time = convert_date_time(in.end);
  out.render_time = in.render_time;
  out.memory_amount = in.memory_amount;
  out.material_count = in.material_count;
  out.light_count = in.light_count;
  out.triangle_count = in.triangle_count;
  out.display_index = in.display_index;
  return out;
}

// A field-by-field copy in which no value is checked or clamped, so a procedure or destination
// outside the known range reaches the document as it was read.
RenderGlobal convert_named(const DwgRenderGlobal& in) {
  RenderGlobal out;
  out.class_version = in.class_version;
  out.render_procedure = in.procedure;
  out.render_destination = in.destination;
  out.save_enabled = in.save_enabled;
  out.save_file_name = in.save_file_name;
  out.image_width = in.image_width;
  out.image_height = in.image_height;
  out.predefined_presets_first = in.predefined_presets_first;
  out.high_info_level = in.high_level_information;
  return out;
}

SolidBackground convert_named(const DwgSolidBackground& in) {
  // The version and colour are given by position, so they must follow the field order of
  // `SolidBackground`.
  return SolidBackground{in.class_version, packed_color(in.color)};
}

GradientBackground convert_named(const DwgGradientBackground& in) {
  GradientBackground out;
  out.class_version = in.class_version;
  // The cast keeps all 32 bits: 0xC2FFFFFF becomes -1023410177, and casting that back to unsigned
  // gives 0xC2FFFFFF again. A negative colour is therefore a normal value here.
  out.color_top = packed_color(in.top_color);
  out.color_middle = packed_color(in.middle_color);
  out.color_bottom = packed_color(in.bottom_color);
  out.horizon = in.horizon;
  out.height = in.height;
  out.rotation = in.rotation;
  return out;
}

GroundPlaneBackground convert_named(const DwgGroundPlaneBackground& in) {
  GroundPlaneBackground out;
  out.class_version = in.class_version;
  // All six colours are packed values and take the same cast; a plain assignment would rely on an
  // implicit change of sign.
  out.color_sky_zenith = packed_color(in.sky_zenith);
  out.color_sky_horizon = packed_color(in.sky_horizon);
  out.color_underground_horizon = packed_color(in.underground_horizon);
  out.color_underground_azimuth = packed_color(in.underground_azimuth);
  out.color_near = packed_color(in.near_color);
  out.color_far = packed_color(in.far_color);
  return out;
}

ImageBackground convert_named(const DwgImageBackground& in) {
  ImageBackground out;
  out.class_version = in.class_version;
  out.file_name = in.image_file_name;
  out.fit_to_screen = in.fit_to_screen;
  out.maintain_aspect_ratio = in.keep_aspect_ratio;
  out.use_tiling = in.use_tiling;
  // The document keeps offset and scale as separate x and y numbers, so each pair is split here.
  out.offset_x = in.offset.x;
  out.offset_y = in.offset.y;
  out.scale_x = in.scale.x;
  out.scale_y = in.scale.y;
  return out;
}

// The sun reference is passed on as read; nothing here looks it up or checks that it exists.
SkyBackground convert_named(const DwgSkylightBackground& in) { return SkyBackground{in.class_version, in.sun}; }

// The record's render environment becomes an image-based lighting background in the document, so
// it shares no code with `DwgRenderEnvironment` above.
IBLBackground convert_named(const DwgRapidRtRenderEnvironment& in) {
  IBLBackground out;
  out.class_version = in.class_version;
  out.enabled = in.enabled;
  out.image_name = in.image_file_name;
  out.rotation = in.rotation;
  out.display_image = in.display_image;
  // The secondary background is carried over as read and is not resolved here.
  out.secondary_background = in.secondary_background;
  return out;
}

}  // namespace zaruziru
