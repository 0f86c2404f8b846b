// The groups of the lighting and render-settings kinds, which the inspector lists beside the
// geographic, raster and wipeout settings; every other kind of the family goes to object_properties.
#include "scene/inspector/render_object_groups.hpp"

#include "zaruziru/objects/render_viewrep_records.hpp"
#include "scene/inspector/debug_notation.hpp"
#include "scene/inspector/object_properties.hpp"
#include "scene/inspector/value_format.hpp"

namespace vorn::scene {

namespace {

using namespace zaruziru;

// Bounds the text of the "Entries" row only. The "Lights" row prints the full size, so the true
// count stays visible for a list of more than 64 lights.
constexpr std::size_t kMaxLightEntries = 64;

// Each light becomes one "name=handle" item, so a light called Lamp with handle 42 reads
// "Lamp=2A". An empty list still yields the group, with a count of 0.
ObjectPropertyGroup light_list_group(const LightList& list) {
  return {"Light List",
          {
              new_object_property("Version", fmt::format("{}", list.class_version)),
              new_object_property("Lights", fmt::format("{}", list.lights.size())),
              new_object_property("Entries", join_limited(list.lights, kMaxLightEntries, [](const LightListEntry& e) {
                                    return format_named_handle(e.name, e.handle);
                                  })),
          }};
}

// The day and the time of day are shown as the stored Julian day number and milliseconds, without
// turning them into a calendar date. Shadow type, map size and softness are printed even when
// shadows are off.
ObjectPropertyGroup sun_group(const Sun& sun) {
  return {"Sun",
          {
              new_object_property("Version", fmt::format("{}", sun.class_version)),
              new_object_property("On", fmt::format("{}", sun.status)),
              new_object_property("Color", debug_text(sun.color)),
              new_object_property("Intensity", fixed(sun.intensity, 6)),
              new_object_property("Date / Time", fmt::format("Julian {}; {} ms; DST {}", sun.julian_day, sun.time,
                                                             sun.daylight_saving)),
              new_object_property("Shadows", fmt::format("enabled {}; type {}; map {}; softness {}", sun.shadows,
                                                         sun.shadow_type, sun.shadow_map_size, sun.shadow_softness)),
          }};
}

// Used for plain render settings, which get a row for each aspect. The presets that embed a
// RenderSettings as their base member go through preset_state instead.
ObjectPropertyGroup render_settings_group(const RenderSettings& s) {
  return {"Render Settings",
          {
              new_object_property("Version", fmt::format("{}", s.class_version)),
              new_object_property("Name", s.name),
              new_object_property("Description", s.description),
              new_object_property("Flags", fmt::format("fog {}; fog background {}; backfaces {}; environment {}",
                                                       s.fog_enabled, s.fog_background_enabled, s.backfaces_enabled,
                                                       s.environment_image_enabled)),
              new_object_property("Environment Image", s.environment_image_file_name),
              new_object_property("Display", fmt::format("index {}; predefined {}", s.display_index, s.predefined)),
          }};
}

// Packs the embedded base settings of a Mental Ray or Rapid RT preset into one row, since those
// groups have many rows of their own. Name and version are left out because both callers print
// them separately. The quotes keep an empty description or file name visible as ''. A field added
// to render_settings_group has to be added here too if presets should show it.
std::string preset_state(const RenderSettings& base) {
  return fmt::format("description '{}'; display {}; predefined {}; fog {}/{}; backfaces {}; environment {} '{}'",
                     base.description, base.display_index, base.predefined, base.fog_enabled,
                     base.fog_background_enabled, base.backfaces_enabled, base.environment_image_enabled,
                     base.environment_image_file_name);
}

// The base settings come first, then the renderer's own values. The version row needs both numbers
// because the base part and the Mental Ray part each carry a class_version.
ObjectPropertyGroup mental_ray_group(const MentalRayRenderSettings& s) {
  // Gathered into an array so that debug_list can print the values as one list; the order is
  // reflections, refractions, maximum. The text has no label for each position, so this order is
  // the only key to reading it.
  const std::array<std::int32_t, 3> depth{s.ray_trace_depth_reflections, s.ray_trace_depth_refractions,
                                          s.ray_trace_depth_max};
  // Same order as the ray tracing depths above, which lets the two lists be compared position by
  // position.
  const std::array<std::int32_t, 3> trace{s.photon_trace_depth_reflections, s.photon_trace_depth_refractions,
                                          s.photon_trace_depth_max};
  // The first two flags tell whether the minimum and maximum radius apply, and the third whether
  // the radii are in pixels. They line up with the radius list below: flag 0 belongs to radius 0
  // and flag 1 to radius 1.
  const std::array<bool, 3> state{s.fg_sample_radius_min_enabled, s.fg_sample_radius_max_enabled,
                                  s.fg_sample_radius_in_pixels};
  // Both radii are printed whether or not their flags are set, so a value here counts only
  // together with the state list.
  const std::array<double, 2> radius{s.fg_sample_radius_min, s.fg_sample_radius_max};
  return {"Mental Ray",
          {
              new_object_property("Preset", s.base.name),
              new_object_property("Version", fmt::format("base {}; mental ray {}", s.base.class_version, s.class_version)),
              new_object_property("Preset State", preset_state(s.base)),
              new_object_property("Sampling", fmt::format("{}..{}; filter {} {}\u00d7{}; contrast {}", s.sampling_min,
                                                          s.sampling_max, s.sampling_filter_type,
                                                          fixed(s.filter_width, 4), fixed(s.filter_height, 4),
                                                          debug_list(s.sampling_contrast))),
              new_object_property("Ray Tracing", fmt::format("{}; depth {}; shadows {} / maps {}", s.ray_tracing_enabled,
                                                             debug_list(depth), s.shadow_mode, s.shadow_maps_enabled)),
              new_object_property("Global Illumination",
                                  fmt::format("{}; samples {}; radius {} {}; photons {}; trace {}",
                                              s.global_illumination_enabled, s.gi_sample_count,
                                              s.gi_sample_radius_enabled, fixed(s.gi_sample_radius, 6),
                                              s.gi_photons_per_light, debug_list(trace))),
              new_object_property("Final Gather", fmt::format("{}; rays {}; state {}; radius {}", s.final_gathering_enabled,
                                                              s.fg_ray_count, debug_list(state), debug_list(radius))),
              new_object_property("Diagnostics",
                                  fmt::format("mode {}; grid {} size {}; photon {}; BSP {}; samples {}; luminance {}",
                                              s.diagnostic_mode, s.diagnostic_grid_mode, fixed(s.diagnostic_grid_size, 6),
                                              s.diagnostic_photon_mode, s.diagnostic_bsp_mode,
                                              s.diagnostic_samples_mode, fixed(s.light_luminance_scale, 6))),
              new_object_property("Execution",
                                  fmt::format("export {}; description '{}'; tile {} order {}; memory {}; energy {}",
                                              s.export_mi_enabled, s.mr_description, s.tile_size, s.tile_order,
                                              s.memory_limit, fixed(s.energy_multiplier, 6))),
          }};
}

// Built like the Mental Ray group, with the preset name, a version for each part and the packed
// base state, followed by the few fields that are particular to this renderer. The filter size is
// width by height with four decimals.
ObjectPropertyGroup rapid_rt_group(const RapidRTRenderSettings& s) {
  return {"Rapid RT",
          {
              new_object_property("Preset", s.base.name),
              new_object_property("Version", fmt::format("base {}; Rapid RT {}", s.base.class_version, s.class_version)),
              new_object_property("Preset State", preset_state(s.base)),
              new_object_property("Target / Level / Time",
                                  fmt::format("{} / {} / {}", s.render_target, s.render_level, s.render_time)),
              new_object_property("Lighting / Filter",
                                  fmt::format("{} / {} {}\u00d7{}", s.lighting_model, s.filter_type,
                                              fixed(s.filter_width, 4), fixed(s.filter_height, 4))),
          }};
}

// Density and distance are printed as ranges from near to far. The ends are not sorted or checked,
// so a record whose near value is larger shows it first all the same.
ObjectPropertyGroup render_environment_group(const RenderEnvironment& e) {
  return {"Render Environment",
          {
              new_object_property("Version", fmt::format("{}", e.class_version)),
              new_object_property("Fog", fmt::format("{}; background {}; color {}; density {}..{}; distance {}..{}",
                                                     e.fog_enabled, e.fog_background_enabled, debug_list(e.fog_color),
                                                     fixed(e.fog_density_near, 4), fixed(e.fog_density_far, 4),
                                                     fixed(e.near_distance, 4), fixed(e.far_distance, 4))),
              new_object_property("Environment Image", fmt::format("{} \u00b7 {}", e.environment_image_enabled,
                                                                   e.environment_image_file_name)),
          }};
}

// The save flag stands before the file name, and the name is shown even when saving is off. Width
// and height are the stored image size.
ObjectPropertyGroup render_global_group(const RenderGlobal& g) {
  return {"Render Output",
          {
              new_object_property("Version", fmt::format("{}", g.class_version)),
              new_object_property("Procedure / Destination",
                                  fmt::format("{} / {}", g.render_procedure, g.render_destination)),
              new_object_property("Image", fmt::format("{}\u00d7{}; save {} \u00b7 {}", g.image_width, g.image_height,
                                                       g.save_enabled, g.save_file_name)),
              new_object_property("Display", fmt::format("predefined first {}; high-level info {}",
                                                         g.predefined_presets_first, g.high_info_level)),
          }};
}

}  // namespace

// Tests the kinds that have a group in this file one after another and hands the rest to
// object_properties. The result owns its strings, so it can outlive the object it was made from.
std::optional<ObjectPropertyGroup> render_object_group(const MiscObjectRecord& object) {
  // A borrowed pointer: the record keeps the data, and the pointer is used only during this call.
  const RenderViewRepData* data = object.value.data.get();
  // A record without data has nothing to show. This has to come before the tests below, which all
  // call through the pointer.
  if (!data) return std::nullopt;
  // get_if gives null when the data holds another kind, so at most the matching branch returns. A
  // new kind with a group in this file needs its own test ahead of the final return, or it ends up
  // in object_properties.
  if (const auto* v = data->get_if<LightList>()) return light_list_group(*v);
  if (const auto* v = data->get_if<Sun>()) return sun_group(*v);
  if (const auto* v = data->get_if<RenderSettings>()) return render_settings_group(*v);
  if (const auto* v = data->get_if<MentalRayRenderSettings>()) return mental_ray_group(*v);
  if (const auto* v = data->get_if<RapidRTRenderSettings>()) return rapid_rt_group(*v);
  if (const auto* v = data->get_if<RenderEnvironment>()) return render_environment_group(*v);
  if (const auto* v = data->get_if<RenderGlobal>()) return render_global_group(*v);
  // Reached by the kinds not tested above; whether such an object gets a group at all is decided
  // there.
  return object_properties(*data);
}

}  // namespace vorn::scene
