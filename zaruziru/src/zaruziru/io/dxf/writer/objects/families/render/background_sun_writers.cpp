// Backgrounds, the sun and the sun study.
//
// Values go back as the drawing holds them: the sun's time of day keeps the unit it was read in, and
// a sun study's time range is written while its range flag is clear when the drawing holds one.
#include <cstdint>

#include "zaruziru/io/dxf/writer/objects/families/render/render_writers.hpp"

namespace zaruziru {

// Background colours are the packed 32-bit numbers the drawing holds, not colour indexes.
void write_render_kind(DxfStreamWriter& w, CadVersion, const SolidBackground& b) {
  // The class version and the colour share code 90, so only their order tells them apart: version
  // first.
  w.write_i32(90, b.class_version);
  w.write_i32(90, b.color);
}

// The top colour repeats the 90 of the class version, and the middle and bottom colours go on with
// 91 and 92. The drawing version has no effect, here or in the other overloads, which all leave
// that parameter unnamed.
void write_render_kind(DxfStreamWriter& w, CadVersion, const GradientBackground& b) {
  w.write_i32(90, b.class_version);
  w.write_i32(90, b.color_top);
  w.write_i32(91, b.color_middle);
  w.write_i32(92, b.color_bottom);
  w.write_double(140, b.horizon);
  w.write_double(141, b.height);
  w.write_double(142, b.rotation);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const ImageBackground& b) {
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

// Six colours run from 90 to 95, the first of them sharing its code with the class version before
// it.
void write_render_kind(DxfStreamWriter& w, CadVersion, const GroundPlaneBackground& b) {
  w.write_i32(90, b.class_version);
  w.write_i32(90, b.color_sky_zenith);
  w.write_i32(91, b.color_sky_horizon);
  w.write_i32(92, b.color_underground_horizon);
  w.write_i32(93, b.color_underground_azimuth);
  w.write_i32(94, b.color_near);
  w.write_i32(95, b.color_far);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const SkyBackground& b) {
  w.write_i32(90, b.class_version);
  w.write_handle(340, b.sun);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const IBLBackground& b) {
  w.write_i32(90, b.class_version);
  w.write_bool(290, b.enabled);
  w.write_string(1, b.image_name);
  w.write_double(40, b.rotation);
  // Second 290 of the record: the first, ahead of the image name, is the enabled flag, so the two
  // must not change places.
  w.write_bool(290, b.display_image);
  w.write_handle(340, b.secondary_background);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const Sun& sun) {
  w.write_i32(90, sun.class_version);
  w.write_bool(290, sun.status);
  // Goes through write_color, unlike the packed colour numbers of the backgrounds.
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

void write_render_kind(DxfStreamWriter& w, CadVersion, const SunStudy& s) {
  w.write_i32(90, s.class_version);
  w.write_string(1, s.setup_name);
  w.write_string(2, s.description);
  // The sheet groups follow the output type as the file states it.
  const std::int16_t output_type = short_of(s.output_type);
  w.write_i16(70, output_type);
  // Only output type 0 has the subset flag and the two sheet names; for other types they are left
  // out even when the record holds values for them.
  if (output_type == 0) {
    w.write_bool(290, s.use_subset);
    w.write_string(3, s.sheet_set_name);
    w.write_string(4, s.sheet_subset_name);
  }
  w.write_bool(291, s.select_dates_from_calendar);
  // Counts dates and not groups: each date gives two 90s, the day and then the time, so two dates
  // are written as 91 = 2 and four 90s.
  w.write_i32(91, count_of(s.dates.size()));
  for (const SunStudyDate& date : s.dates) {
    w.write_i32(90, date.julian_day);
    w.write_i32(90, date.time);
  }
  w.write_bool(292, s.select_range_of_dates);
  // The three groups go out together or not at all. With the flag clear and only the interval
  // nonzero, 93 and 94 are written as 0 beside it; with the flag clear and all three at 0, none is
  // written. A set flag writes them even when they are all 0.
  if (s.select_range_of_dates || s.start_time != 0 || s.end_time != 0 || s.interval != 0) {
    w.write_i32(93, s.start_time);
    w.write_i32(94, s.end_time);
    w.write_i32(95, s.interval);
  }
  // Code 91 again, now the number of hours. It stands after the range groups, and only this
  // position separates it from the count of dates.
  w.write_i32(91, count_of(s.hours.size()));
  // One 290 per hour, the same code as the subset flag further up, so these must stay directly
  // behind their count.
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

}  // namespace zaruziru
