// Render settings (plain, mental ray, RapidRT), the render environment, global options and entries,
// and the data links and data tables.
//
// Values go back as the drawing holds them, so that a file read again gives the same record: the
// values our reader takes beyond the common layout (a render entry's display index, a preset flag
// before AC1027) are written where the reader takes them.
#include <cstdint>

#include "zaruziru/io/dxf/writer/objects/families/render/render_writers.hpp"

namespace zaruziru {

namespace {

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

}  // namespace

void write_render_kind(DxfStreamWriter& w, CadVersion version, const RenderSettings& s) {
  write_render_settings_base(w, version, s, true);
}

void write_render_kind(DxfStreamWriter& w, CadVersion version, const MentalRayRenderSettings& s) {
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
void write_render_kind(DxfStreamWriter& w, CadVersion version, const RapidRTRenderSettings& s) {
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

void write_render_kind(DxfStreamWriter& w, CadVersion, const RenderEnvironment& e) {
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

void write_render_kind(DxfStreamWriter& w, CadVersion, const RenderGlobal& g) {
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

void write_render_kind(DxfStreamWriter& w, CadVersion, const RenderEntry& e) {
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

void write_render_kind(DxfStreamWriter& w, CadVersion, const DataTable& t) {
  w.write_i16(70, t.flags);
  w.write_i32(90, count_of(t.columns.size()));
  // The stored row count, which is how many cells a reader takes from each column.
  w.write_i32(91, t.row_count);
  w.write_string(1, t.name);
  for (const DataTableColumn& column : t.columns) {
    w.write_i32(92, column.column_type);
    w.write_string(2, column.name);
    for (const DataTableCell& cell : column.cells) {
      w.write_i32(93, cell.int_value);
      w.write_double(40, cell.double_value);
      w.write_string(3, cell.text_value);
    }
  }
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const DataLink& d) {
  w.write_string(1, d.data_adapter);
  w.write_string(300, d.description);
  w.write_string(301, d.tooltip);
  w.write_string(302, d.connection_string);
  w.write_i32(90, d.option);
  w.write_i32(91, d.update_option);
  w.write_i32(92, d.flags);
  const DateTimeStamp& t = d.update_time;
  w.write_i16(170, t.year);
  w.write_i16(171, t.month);
  w.write_i16(172, t.day);
  w.write_i16(173, t.hour);
  w.write_i16(174, t.minute);
  w.write_i16(175, t.second);
  w.write_i16(176, t.millisecond);
  w.write_i16(177, d.path_option);
  w.write_i32(93, d.update_status);
  w.write_string(304, d.update_status_message);
  w.write_i32(94, count_of(d.custom_data.size()));
  w.write_string(305, "CUSTOMDATA");
  w.write_string(1, "DATAMAP_BEGIN");
  for (const CustomDataEntry& entry : d.custom_data) {
    w.write_handle(330, entry.handle);
    w.write_string(304, entry.text);
  }
  w.write_string(309, "DATAMAP_END");
  w.write_handle(360, d.hard_owner);
}

}  // namespace zaruziru
