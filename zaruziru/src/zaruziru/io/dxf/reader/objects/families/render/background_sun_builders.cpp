// Backgrounds, the sun and the sun study.
#include "zaruziru/io/dxf/reader/objects/families/render/render_builders.hpp"

namespace zaruziru::object_reading {

namespace {
// A sun study lists at most this many dates and hours.
constexpr std::int64_t kSunStudyListLimit = 10'000;
}  // namespace

// Code 90 occurs twice: the first value is the class version and the second the colour, so these
// two takes cannot be swapped.
SolidBackground build_solid_background(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbSolidBackground";
  SolidBackground b;
  b.class_version = map.take_i32(m, 90);
  b.color = map.take_i32(m, 90);
  return b;
}

// The version take must come before the top colour, because both read code 90. The other fields
// have codes of their own and do not depend on order.
GradientBackground build_gradient_background(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbGradientBackground";
  GradientBackground b;
  b.class_version = map.take_i32(m, 90);
  b.color_top = map.take_i32(m, 90);
  b.color_middle = map.take_i32(m, 91);
  b.color_bottom = map.take_i32(m, 92);
  b.horizon = map.take_f64(m, 140);
  b.height = map.take_f64(m, 141);
  b.rotation = map.take_f64(m, 142);
  return b;
}

ImageBackground build_image_background(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbImageBackground";
  ImageBackground b;
  b.class_version = map.take_i32(m, 90);
  b.file_name = map.take_text(m, 300);
  b.fit_to_screen = take_flag(map, m, 290);
  b.maintain_aspect_ratio = take_flag(map, m, 291);
  b.use_tiling = take_flag(map, m, 292);
  b.offset_x = map.take_f64(m, 140);
  b.offset_y = map.take_f64(m, 141);
  b.scale_x = map.take_f64(m, 142);
  b.scale_y = map.take_f64(m, 143);
  return b;
}

// As in the gradient background, the first 90 is the version and the second the first colour; the
// remaining colours run through codes 91 to 95.
GroundPlaneBackground build_ground_plane_background(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbGroundPlaneBackground";
  GroundPlaneBackground b;
  b.class_version = map.take_i32(m, 90);
  b.color_sky_zenith = map.take_i32(m, 90);
  b.color_sky_horizon = map.take_i32(m, 91);
  b.color_underground_horizon = map.take_i32(m, 92);
  b.color_underground_azimuth = map.take_i32(m, 93);
  b.color_near = map.take_i32(m, 94);
  b.color_far = map.take_i32(m, 95);
  return b;
}

SkyBackground build_sky_background(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbSkyBackground";
  SkyBackground b;
  b.class_version = map.take_i32(m, 90);
  b.sun = map.take_handle(m, 340);
  return b;
}

// Code 290 is read twice, first for `enabled` and then for `display_image`. File values 1, 0 give
// an enabled background whose image is not displayed.
IBLBackground build_ibl_background(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbIBLBackground";
  IBLBackground b;
  b.class_version = map.take_i32(m, 90);
  b.enabled = take_flag(map, m, 290);
  b.image_name = map.take_text(m, 1);
  b.rotation = map.take_f64(m, 40);
  b.display_image = take_flag(map, m, 290);
  b.secondary_background = map.take_handle(m, 340);
  return b;
}

// No code is read twice here, so each field depends only on its own code. The colour goes through
// an ACI index, and the softness keeps only the low 8 bits of its value.
Sun build_sun(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbSun";
  Sun s;
  s.class_version = map.take_i32(m, 90);
  s.status = take_flag(map, m, 290);
  s.color = take_color(map, m, 63);
  s.intensity = map.take_f64(m, 40);
  s.shadows = take_flag(map, m, 291);
  s.julian_day = map.take_i32(m, 91);
  s.time = map.take_i32(m, 92);
  s.daylight_saving = take_flag(map, m, 292);
  s.shadow_type = map.take_i32(m, 70);
  s.shadow_map_size = map.take_i16(m, 71);
  s.shadow_softness = take_byte16(map, m, 280);
  return s;
}

// Codes 90, 91 and 290 each serve several fields, so the order of takes below is part of the
// format. Moving one of them hands its value to another field.
SunStudy build_sun_study(DxfSubclassMap& map, EntryBudget& budget) {
  constexpr std::string_view m = "AcDbSunStudy";
  SunStudy s;
  s.class_version = map.take_i32(m, 90);
  s.setup_name = map.take_text(m, 1);
  s.description = map.take_text(m, 2);
  s.output_type = map.take_i32(m, 70);
  // These values are taken only for output type 0. Taking 290 for another type would consume the
  // first hour flag and shift all the later ones.
  if (s.output_type == 0) {
    s.use_subset = take_flag(map, m, 290);
    s.sheet_set_name = map.take_text(m, 3);
    s.sheet_subset_name = map.take_text(m, 4);
  }
  s.select_dates_from_calendar = take_flag(map, m, 291);
  // The first 91 is the number of dates; the second, taken further down, is the number of hours. A
  // negative count gives no entries.
  const std::size_t dates = budget.grant(clamp_count(map.take_i32(m, 91), kSunStudyListLimit));
  s.dates.reserve(dates);
  // Each date uses two 90 values, after the version has taken the first. With 90 values 1,
  // 2455000, 43200 and a date count of 1, the version is 1, the day 2455000 and the time 43200.
  for (std::size_t i = 0; i < dates; ++i) {
    SunStudyDate date;
    date.julian_day = map.take_i32(m, 90);
    date.time = map.take_i32(m, 90);
    s.dates.push_back(date);
  }
  s.select_range_of_dates = take_flag(map, m, 292);
  s.start_time = map.take_i32(m, 93);
  s.end_time = map.take_i32(m, 94);
  s.interval = map.take_i32(m, 95);
  // Draws on the same budget as the dates, after their share has been deducted.
  const std::size_t hours = budget.grant(clamp_count(map.take_i32(m, 91), kSunStudyListLimit));
  s.hours.reserve(hours);
  // The hours take the 290 values left after the optional subset flag. For output type 0, values
  // 1, 0, 1 and an hour count of 2 give use_subset true and hours false, true.
  for (std::size_t i = 0; i < hours; ++i) s.hours.push_back(take_flag(map, m, 290));
  s.shade_plot_type = map.take_i32(m, 74);
  s.views_per_page = map.take_i32(m, 75);
  s.view_rows = map.take_i32(m, 76);
  s.view_columns = map.take_i32(m, 77);
  s.spacing = map.take_f64(m, 40);
  s.lock_viewports = take_flag(map, m, 293);
  s.label_viewports = take_flag(map, m, 294);
  s.page_setup_wizard = map.take_handle(m, 340);
  s.view = map.take_handle(m, 341);
  s.visual_style = map.take_handle(m, 342);
  s.text_style = map.take_handle(m, 343);
  return s;
}

}  // namespace zaruziru::object_reading
