// The plain, mental-ray and RapidRT render settings of a DWG file as the document's kinds.
#include "zaruziru/io/dwg/dwg_document_builder/named_class_forms.hpp"

namespace zaruziru {

namespace {

// Common part of all three render settings: the plain form returns it as its whole result, the
// mental-ray and RapidRT forms store it as their `base`. A change here therefore reaches every
// overload of convert_named below.
RenderSettings convert_common(const RenderSettingsCommon& in) {
  RenderSettings out;
  out.class_version = in.class_version;
  out.name = in.name;
  // The four switches are told apart only by their position in `flags`: fog, fog background,
  // backfaces, environment image. Reordering these lines is harmless, but changing an index swaps
  // two settings without any error.
  out.fog_enabled = in.flags[0];
  out.fog_background_enabled = in.flags[1];
  out.backfaces_enabled = in.flags[2];
  out.environment_image_enabled = in.flags[3];
  out.environment_image_file_name = in.image_file_name;
  out.description = in.description;
  out.display_index = in.display_index;
  // Final for the plain and mental-ray forms; the RapidRT form replaces it with a flag of its own.
  out.predefined = in.predefined;
  return out;
}

}  // namespace

// The plain form has no values beyond the common part, so nothing is added to it.
RenderSettings convert_named(const DwgRenderSettings& in) { return convert_common(in.common); }

// Two class versions live side by side in the result: `base.class_version` from the common part
// and `class_version` from the mental-ray part.
MentalRayRenderSettings convert_named(const DwgMentalRayRenderSettings& in) {
  MentalRayRenderSettings out;
  out.base = convert_common(in.common);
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
  // Each depth array holds reflections, refractions and the maximum, in that order: {3, 4, 7}
  // gives 3 reflections, 4 refractions and a maximum of 7. The photon depths further down use the
  // same order.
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
  // The first two flags switch the minimum and maximum radius on, the third tells that the radii
  // are in pixels; the radii themselves are copied whatever the flags say.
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

RapidRTRenderSettings convert_named(const DwgRapidRtRenderSettings& in) {
  RapidRTRenderSettings out;
  // Assigns the whole base, so it has to come before the line that sets `base.predefined`; placed
  // after it, it would undo that value.
  out.base = convert_common(in.common);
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

}  // namespace zaruziru
