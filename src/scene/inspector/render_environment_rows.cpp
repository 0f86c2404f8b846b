// Rows of the backgrounds, render history entries, sun studies, graphics device properties and
// animation paths.
#include <algorithm>

#include "scene/inspector/kind_rows.hpp"
#include "scene/inspector/record_format.hpp"
#include "scene/inspector/value_format.hpp"

namespace vorn::scene {

using namespace zaruziru;

namespace {

// The cast keeps the bit pattern, so a negative packed value is fine: format_rgb keeps the low 24
// bits and drops whatever sits in the top byte. For example -1 becomes 0xFFFFFFFF and prints as
// #FFFFFF, and 255 prints as #0000FF.
std::string rgb(std::int32_t packed) { return format_rgb(static_cast<std::uint32_t>(packed)); }
// Shared first row of the kinds here that carry a class_version. RenderEntry, SunStudy and
// TvDeviceProperties do not use it and start with their own fields.
ObjectProperty version_row(std::int32_t version) { return new_object_property("Version", fmt::format("{}", version)); }

}  // namespace

// The overload is picked by the static type of the record, and each one in this namespace returns
// a filled group, never an empty optional. The order of the braced list is the order of the rows,
// so moving an element moves the row.
OptionalGroup kind_group(const GradientBackground& v) {
  return ObjectPropertyGroup{
      "Gradient Background",
      {
          version_row(v.class_version),
          new_object_property("Colors",
                              fmt::format("{} / {} / {}", rgb(v.color_top), rgb(v.color_middle), rgb(v.color_bottom))),
          new_object_property("Geometry", fmt::format("horizon {}; height {}; rotation {}", fixed(v.horizon, 6),
                                                      fixed(v.height, 6), fixed(v.rotation, 6))),
      }};
}

// The sky pair runs from zenith to horizon and the underground pair from horizon to azimuth, so
// the two horizon colours stand next to each other in the text. Keep the argument order in step
// with the labels in the format string; the compiler cannot notice two swapped colours.
OptionalGroup kind_group(const GroundPlaneBackground& v) {
  return ObjectPropertyGroup{
      "Ground Plane Background",
      {
          version_row(v.class_version),
          new_object_property("Colors", fmt::format("sky {}/{}; underground {}/{}; near/far {}/{}",
                                                    rgb(v.color_sky_zenith), rgb(v.color_sky_horizon),
                                                    rgb(v.color_underground_horizon), rgb(v.color_underground_azimuth),
                                                    rgb(v.color_near), rgb(v.color_far))),
      }};
}

// The enabled flag is only printed and does not hide the other rows, so a disabled background
// still shows its image name and rotation. The secondary background is a reference: its handle is
// printed in hexadecimal, or the "none" text when it is zero.
OptionalGroup kind_group(const IBLBackground& v) {
  return ObjectPropertyGroup{
      "Image Based Lighting Background",
      {
          version_row(v.class_version),
          new_object_property("Enabled", fmt::format("{}", v.enabled)),
          new_object_property("Name", v.image_name),
          new_object_property("Rotation", fixed(v.rotation, 6)),
          new_object_property("Display Image", fmt::format("{}", v.display_image)),
          new_object_property("Secondary Background", format_optional_handle(v.secondary_background)),
      }};
}

// Offset and scale each print x before y with six decimals, so an offset of (0.5, 0) at scale 1
// reads "0.500000,0.000000 / 1.000000,1.000000".
OptionalGroup kind_group(const ImageBackground& v) {
  return ObjectPropertyGroup{
      "Image Background",
      {
          version_row(v.class_version),
          new_object_property("File", v.file_name),
          new_object_property("Display", fmt::format("fit {}; aspect {}; tile {}", v.fit_to_screen,
                                                     v.maintain_aspect_ratio, v.use_tiling)),
          new_object_property("Offset / Scale", fmt::format("{},{} / {},{}", fixed(v.offset_x, 6), fixed(v.offset_y, 6),
                                                            fixed(v.scale_x, 6), fixed(v.scale_y, 6))),
      }};
}

// Shows only the handle of the sun; the settings of a Sun object are laid out by sun_group when
// that object itself is inspected.
OptionalGroup kind_group(const SkyBackground& v) {
  return ObjectPropertyGroup{"Sky Light Background",
                             {version_row(v.class_version), new_object_property("Sun", format_optional_handle(v.sun))}};
}

OptionalGroup kind_group(const SolidBackground& v) {
  return ObjectPropertyGroup{"Solid Background",
                             {version_row(v.class_version), new_object_property("Color", rgb(v.color))}};
}

// The two times go through the format_date overload that takes a whole DateTimeStamp, not the one
// with seven separate numbers. The render time gets four decimals, so 12.5 prints as "12.5000s",
// while the memory amount and the counts are printed as stored, without scaling.
OptionalGroup kind_group(const RenderEntry& v) {
  return ObjectPropertyGroup{
      "Render History Entry",
      {
          new_object_property("Image", v.image_file_name),
          new_object_property("Preset / View", fmt::format("{} / {}", v.preset_name, v.view_name)),
          new_object_property("Size", fmt::format("{}\u00d7{}", v.dimension_x, v.dimension_y)),
          new_object_property("Started", format_date(v.start_time)),
          new_object_property("Finished", format_date(v.end_time)),
          new_object_property("Statistics",
                              fmt::format("{}s; {} memory; {} materials; {} lights; {} triangles; index {}",
                                          fixed(v.render_time, 4), v.memory_amount, v.material_count, v.light_count,
                                          v.triangle_count, v.display_index)),
      }};
}

// Start, end and interval are printed as the stored numbers, with no conversion to a clock time.
// The sheet set and subset names appear even when use_subset is off, so the flag has to be read
// together with them.
OptionalGroup kind_group(const SunStudy& v) {
  // Counts the hours that are switched on; an empty list gives 0. The row tells how many are
  // active but not which: with only entries 8 to 11 set it reads "active hours 4".
  const auto active_hours = std::count(v.hours.begin(), v.hours.end(), true);
  return ObjectPropertyGroup{
      "Sun Study",
      {
          new_object_property("Name", v.setup_name),
          new_object_property("Description", v.description),
          new_object_property("Output", fmt::format("type {}; subset {} '{} / {}'; calendar {}; range {}", v.output_type,
                                                    v.use_subset, v.sheet_set_name, v.sheet_subset_name,
                                                    v.select_dates_from_calendar, v.select_range_of_dates)),
          new_object_property("Dates", join_julian_dates(v.dates)),
          new_object_property("Time", fmt::format("{}..{} every {}; active hours {}", v.start_time, v.end_time,
                                                  v.interval, active_hours)),
          new_object_property("Layout", fmt::format("shade {}; viewports {}; {}\u00d7{} spacing {}; lock {}; labels {}",
                                                    v.shade_plot_type, v.views_per_page, v.view_rows, v.view_columns,
                                                    fixed(v.spacing, 6), v.lock_viewports, v.label_viewports)),
          new_object_property("References", fmt::format("wizard {}; view {}; visual style {}; text style {}",
                                                        format_optional_handle(v.page_setup_wizard),
                                                        format_optional_handle(v.view),
                                                        format_optional_handle(v.visual_style),
                                                        format_optional_handle(v.text_style))),
      }};
}

// The three palette values keep the order of their field names, 91, 160 and 161, and carry no
// label of their own in the text.
OptionalGroup kind_group(const TvDeviceProperties& v) {
  return ObjectPropertyGroup{
      "Graphics Device Properties",
      {
          new_object_property("Flags", format_unsigned_flags(v.flags)),
          new_object_property("Max Regen Threads", fmt::format("{}", v.max_regen_threads)),
          new_object_property("Palette / Highlight", fmt::format("{} / {} / {}", v.palette_highlight_91,
                                                                 v.palette_highlight_160, v.palette_highlight_161)),
          new_object_property("GPU", fmt::format("geometry shader {}; blending {}; AA {}; reserved {}", v.geometry_shader,
                                                 v.blending, fixed(v.antialiasing, 4), fixed(v.reserved, 4))),
      }};
}

// Each of the three handles is formatted on its own, so a path with a camera but no target still
// fills all three places, with the "none" text in the middle one.
OptionalGroup kind_group(const MotionPath& v) {
  return ObjectPropertyGroup{
      "Motion Path",
      {
          version_row(v.class_version),
          new_object_property("Camera / Target / View",
                              fmt::format("{} / {} / {}", format_optional_handle(v.camera_path),
                                          format_optional_handle(v.target_path),
                                          format_optional_handle(v.view_table_record))),
          new_object_property("Playback", fmt::format("{} frames at {} fps; corner deceleration {}", v.frame_count,
                                                      v.frame_rate, v.corner_deceleration)),
      }};
}

OptionalGroup kind_group(const CurvePath& v) {
  return ObjectPropertyGroup{"Curve Path",
                             {version_row(v.class_version), new_object_property("Entity", format_optional_handle(v.entity))}};
}

// Coordinates get eight decimals here, against six for most lengths above: (1, 2, 3) prints as
// "1.00000000, 2.00000000, 3.00000000".
OptionalGroup kind_group(const PointPath& v) {
  return ObjectPropertyGroup{"Point Path",
                             {version_row(v.class_version), new_object_property("Point", format_point(v.point, 8, ", "))}};
}

}  // namespace vorn::scene
