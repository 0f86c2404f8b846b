// Render settings (plain, mental ray, RapidRT), the render environment, global options and entries.
#include "zaruziru/io/dxf/reader/objects/families/render/render_builders.hpp"

namespace zaruziru::object_reading {

namespace {

// Builds plain records for render settings, the environment, global options, render entries, data
// links and data tables from a map of DXF values. Values are asked for by subclass marker and
// group code, and repeated takes of the same pair yield successive values, so the statement order
// among equal codes decides which field gets which value. The three settings builders share one
// reader for the common part, and two of them go on under a marker of their own. The data link and
// data table builders also pass counts from the file through a limit and an entry budget before
// they reserve or loop.
constexpr std::string_view kBase = "AcDbRenderSettings";

// Uses up seven values of one code, from year down to millisecond, so the next unread value of
// that code must be the year. It fits objects that repeat a single code for the whole stamp;
// build_data_link has a separate code for each part and fills its stamp directly.
DateTimeStamp take_date_time(DxfSubclassMap& map, std::string_view marker, std::int32_t code) {
  DateTimeStamp t;
  t.year = map.take_i16(marker, code);
  t.month = map.take_i16(marker, code);
  t.day = map.take_i16(marker, code);
  t.hour = map.take_i16(marker, code);
  t.minute = map.take_i16(marker, code);
  t.second = map.take_i16(marker, code);
  t.millisecond = map.take_i16(marker, code);
  return t;
}

}  // namespace

// Reads the common part under kBase for the three settings builders. A caller passes false for
// take_predefined when the flag is not in this part; predefined then keeps its default until the
// caller sets it.
RenderSettings read_render_settings_base(DxfSubclassMap& map, bool take_predefined) {
  RenderSettings s;
  s.class_version = map.take_i32(kBase, 90);
  s.name = map.take_text(kBase, 1);
  // Four flags share code 290 and are told apart by position: values 1, 0, 1, 0 mean fog on, fog
  // background off, backfaces on, environment image off.
  s.fog_enabled = take_flag(map, kBase, 290);
  s.fog_background_enabled = take_flag(map, kBase, 290);
  s.backfaces_enabled = take_flag(map, kBase, 290);
  s.environment_image_enabled = take_flag(map, kBase, 290);
  s.environment_image_file_name = map.take_text(kBase, 1);
  s.description = map.take_text(kBase, 1);
  s.display_index = map.take_i32(kBase, 90);
  // This is the fifth 290 value under kBase, so it has to come after the four flags above.
  if (take_predefined) s.predefined = take_flag(map, kBase, 290);
  return s;
}

RenderSettings build_render_settings(DxfSubclassMap& map) { return read_render_settings_base(map, true); }

MentalRayRenderSettings build_mental_ray_render_settings(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbMentalRayRenderSettings";
  MentalRayRenderSettings s;
  // The common part and the part below use different markers, so codes they both use, such as 90
  // and 290, form separate sequences.
  s.base = read_render_settings_base(map, true);
  s.class_version = map.take_i32(m, 90);
  s.sampling_min = map.take_i32(m, 90);
  s.sampling_max = map.take_i32(m, 90);
  s.sampling_filter_type = map.take_i16(m, 70);
  s.filter_width = map.take_f64(m, 40);
  s.filter_height = map.take_f64(m, 40);
  // The contrast values follow the two filter sizes in the code 40 sequence, and the array's
  // length sets how many are taken. Changing that length would shift gi_sample_radius and the
  // later doubles.
  for (double& c : s.sampling_contrast) c = map.take_f64(m, 40);
  s.shadow_mode = map.take_i16(m, 70);
  s.shadow_maps_enabled = take_flag(map, m, 290);
  s.ray_tracing_enabled = take_flag(map, m, 290);
  s.ray_trace_depth_reflections = map.take_i32(m, 90);
  s.ray_trace_depth_refractions = map.take_i32(m, 90);
  s.ray_trace_depth_max = map.take_i32(m, 90);
  s.global_illumination_enabled = take_flag(map, m, 290);
  s.gi_sample_count = map.take_i32(m, 90);
  s.gi_sample_radius_enabled = take_flag(map, m, 290);
  // The radius is taken even when its enabling flag is off, which keeps the later code 40 values
  // in place.
  s.gi_sample_radius = map.take_f64(m, 40);
  s.gi_photons_per_light = map.take_i32(m, 90);
  s.photon_trace_depth_reflections = map.take_i32(m, 90);
  s.photon_trace_depth_refractions = map.take_i32(m, 90);
  s.photon_trace_depth_max = map.take_i32(m, 90);
  s.final_gathering_enabled = take_flag(map, m, 290);
  s.fg_ray_count = map.take_i32(m, 90);
  s.fg_sample_radius_min_enabled = take_flag(map, m, 290);
  s.fg_sample_radius_max_enabled = take_flag(map, m, 290);
  s.fg_sample_radius_in_pixels = take_flag(map, m, 290);
  s.fg_sample_radius_min = map.take_f64(m, 40);
  s.fg_sample_radius_max = map.take_f64(m, 40);
  s.light_luminance_scale = map.take_f64(m, 40);
  s.diagnostic_mode = map.take_i16(m, 70);
  s.diagnostic_grid_mode = map.take_i16(m, 70);
  s.diagnostic_grid_size = map.take_f64(m, 40);
  s.diagnostic_photon_mode = map.take_i16(m, 70);
  s.diagnostic_bsp_mode = map.take_i16(m, 70);
  s.export_mi_enabled = take_flag(map, m, 290);
  s.mr_description = map.take_text(m, 1);
  s.tile_size = map.take_i32(m, 90);
  s.tile_order = map.take_i16(m, 70);
  s.memory_limit = map.take_i32(m, 90);
  // The other diagnostic modes are 16-bit values of code 70; this one is a flag and the last 290
  // value of this part.
  s.diagnostic_samples_mode = take_flag(map, m, 290);
  s.energy_multiplier = map.take_f64(m, 40);
  return s;
}

RapidRTRenderSettings build_rapid_rt_render_settings(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbRapidRTRenderSettings";
  RapidRTRenderSettings s;
  s.base = read_render_settings_base(map, false);
  s.class_version = map.take_i32(m, 90);
  // Code 70 goes through the 32-bit take here, while the mental ray builder uses the 16-bit one
  // for the same code.
  s.render_target = map.take_i32(m, 70);
  s.render_level = map.take_i32(m, 90);
  s.render_time = map.take_i32(m, 90);
  s.lighting_model = map.take_i32(m, 70);
  s.filter_type = map.take_i32(m, 70);
  s.filter_width = map.take_f64(m, 40);
  s.filter_height = map.take_f64(m, 40);
  // The RapidRT part carries the preset flag in place of the common part.
  s.base.predefined = take_flag(map, m, 290);
  return s;
}

RenderEnvironment build_render_environment(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbRenderEnvironment";
  RenderEnvironment e;
  e.class_version = map.take_i32(m, 90);
  e.fog_enabled = take_flag(map, m, 290);
  e.fog_background_enabled = take_flag(map, m, 290);
  for (std::uint8_t& c : e.fog_color) c = take_byte16(map, m, 280);
  e.fog_density_near = map.take_f64(m, 40);
  e.fog_density_far = map.take_f64(m, 40);
  e.near_distance = map.take_f64(m, 40);
  e.far_distance = map.take_f64(m, 40);
  e.environment_image_enabled = take_flag(map, m, 290);
  e.environment_image_file_name = map.take_text(m, 1);
  return e;
}

RenderGlobal build_render_global(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbRenderGlobal";
  RenderGlobal g;
  g.class_version = map.take_i32(m, 90);
  g.render_procedure = map.take_i32(m, 90);
  g.render_destination = map.take_i32(m, 90);
  g.save_enabled = take_flag(map, m, 290);
  g.save_file_name = map.take_text(m, 1);
  // Width and height are the fourth and fifth code 90 values, after the version, procedure and
  // destination.
  g.image_width = map.take_i32(m, 90);
  g.image_height = map.take_i32(m, 90);
  g.predefined_presets_first = take_flag(map, m, 290);
  g.high_info_level = take_flag(map, m, 290);
  return g;
}

RenderEntry build_render_entry(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbRenderEntry";
  RenderEntry e;
  e.class_version = map.take_i32(m, 90);
  e.image_file_name = map.take_text(m, 1);
  e.preset_name = map.take_text(m, 1);
  e.view_name = map.take_text(m, 1);
  e.dimension_x = map.take_i32(m, 90);
  e.dimension_y = map.take_i32(m, 90);
  // Both stamps draw on code 70: values one to seven become start_time and eight to fourteen
  // become end_time, so the two calls cannot be swapped.
  e.start_time = take_date_time(map, m, 70);
  e.end_time = take_date_time(map, m, 70);
  e.render_time = map.take_f64(m, 40);
  e.memory_amount = map.take_i32(m, 90);
  e.material_count = map.take_i32(m, 90);
  e.light_count = map.take_i32(m, 90);
  e.triangle_count = map.take_i32(m, 90);
  e.display_index = map.take_i32(m, 90);
  return e;
}

DataLink build_data_link(DxfSubclassMap& map, EntryBudget& budget) {
  constexpr std::string_view m = "AcDbDataLink";
  DataLink d;
  d.data_adapter = map.take_text(m, 1);
  d.description = map.take_text(m, 300);
  d.tooltip = map.take_text(m, 301);
  d.connection_string = map.take_text(m, 302);
  d.option = map.take_i32(m, 90);
  d.update_option = map.take_i32(m, 91);
  d.flags = map.take_i32(m, 92);
  d.update_time.year = map.take_i16(m, 170);
  d.update_time.month = map.take_i16(m, 171);
  d.update_time.day = map.take_i16(m, 172);
  d.update_time.hour = map.take_i16(m, 173);
  d.update_time.minute = map.take_i16(m, 174);
  d.update_time.second = map.take_i16(m, 175);
  d.update_time.millisecond = map.take_i16(m, 176);
  d.path_option = map.take_i16(m, 177);
  d.update_status = map.take_i32(m, 93);
  // Code 304 holds this message first and the entry texts after it, so it has to be taken before
  // the loop. With 304 values A, B, C and a count of 2, A is the message and B and C go to the
  // entries.
  d.update_status_message = map.take_text(m, 304);
  // The granted number, not the raw count, drives both the reserve and the loop, so a huge count
  // in the file does not by itself set the size of the allocation.
  const std::size_t n = budget.grant(clamp_count(map.take_i32(m, 94), kCountLimit));
  d.custom_data.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    CustomDataEntry entry;
    entry.handle = map.take_handle(m, 330);
    entry.text = map.take_text(m, 304);
    d.custom_data.push_back(std::move(entry));
  }
  d.hard_owner = map.take_handle(m, 360);
  return d;
}

DataTable build_data_table(DxfSubclassMap& map, EntryBudget& budget) {
  constexpr std::string_view m = "AcDbDataTable";
  DataTable t;
  t.flags = map.take_i16(m, 70);
  const std::size_t columns = budget.grant(clamp_count(map.take_i32(m, 90), kCountLimit));
  t.row_count = map.take_i32(m, 91);
  // row_count keeps the number as read, while rows is the limited one used for the work, so a
  // column can hold fewer cells than row_count says.
  const std::size_t rows = clamp_count(t.row_count, kCountLimit);
  t.name = map.take_text(m, 1);
  t.columns.reserve(columns);
  for (std::size_t c = 0; c < columns; ++c) {
    DataTableColumn column;
    column.column_type = map.take_i32(m, 92);
    column.name = map.take_text(m, 2);
    // Cells are requested anew for each column, so the budget sees the table's area: 3 columns of
    // 100 rows ask for 3 entries and then for 100 three times, 303 in total.
    const std::size_t cells = budget.grant(rows);
    column.cells.reserve(cells);
    for (std::size_t r = 0; r < cells; ++r) {
      DataTableCell cell;
      // A cell takes an integer, a double and a text whatever column_type says.
      cell.int_value = map.take_i32(m, 93);
      cell.double_value = map.take_f64(m, 40);
      cell.text_value = map.take_text(m, 3);
      column.cells.push_back(std::move(cell));
    }
    t.columns.push_back(std::move(column));
  }
  return t;
}

}  // namespace zaruziru::object_reading
