/*
 * Gathers the application's settings into one record and writes it to the settings file. The four
 * calibration fields are parsed first and must all be numbers. The other typed fields cannot stop
 * a save: each falls back to a default, to zero or to the value in force.
 */
#include "previewer/settings_record.hpp"

#include <cmath>
#include <optional>

#include "previewer/panels/settings/number_fields.hpp"
#include "previewer/panels/settings/settings_file.hpp"

namespace vorn::previewer {
namespace {

// A typed number, or `fallback` when the text is no number or no value the file can keep.
double finite_or(std::optional<double> value, double fallback) {
  // The optional is tested first, so an empty one is never read; an infinity or a NaN then gives
  // way to the fallback.
  return value && std::isfinite(*value) ? *value : fallback;
}
float finite_or(std::optional<float> value, float fallback) {
  return value && std::isfinite(*value) ? *value : fallback;
}

// A weight field: 0 when it is no number; the default where the number cannot be kept.
double weight_field(const std::string& text, double fallback) {
  const std::optional<double> value = parse_double(text);
  // A text such as "abc" ends here with 0, whereas the marker scale and the viewer sizes would
  // take their default for it.
  if (!value) return 0.0;
  return finite_or(value, fallback);
}

std::uint64_t grid_or(const std::string& text, std::uint64_t in_force) {
  // With 3 rows in force, a text that parse_grid_count rejects still saves 3, not a default.
  return parse_grid_count(text).value_or(in_force);
}

}  // namespace

std::expected<CalibrationValues, std::string> read_calibration_fields(const PreviewerApp& app) {
  // The fields are read in a fixed order and the first bad one gives the error, so with a bad
  // height and a bad step only the height is reported.
  auto height = parse_number_field(app.monitor_height_text, "monitor height");
  if (!height) return std::unexpected(height.error());
  auto pixels = parse_number_field(app.vertical_pixels_text, "vertical pixels");
  if (!pixels) return std::unexpected(pixels.error());
  auto correction = parse_number_field(app.correction_text, "calibration");
  if (!correction) return std::unexpected(correction.error());
  auto step = parse_number_field(app.offset_step_text, "offset step");
  if (!step) return std::unexpected(step.error());
  return CalibrationValues{*height, *pixels, *correction, *step};
}

DisplayCalibration settings_record(const PreviewerApp& app, const CalibrationValues& values) {
  // A default-built record supplies the fallbacks, so they follow the defaults of
  // DisplayCalibration without being repeated here.
  const DisplayCalibration defaults;
  DisplayCalibration r;
  r.monitor_height_mm = values.monitor_height_mm;
  r.vertical_pixels = values.vertical_pixels;
  r.correction = values.correction;
  r.offset_step = values.offset_step;
  r.fullscreen_preset = app.fullscreen_target.key;
  r.start_fullscreen = app.start_fullscreen;
  r.language = app.ui_text.current_language;
  r.panel_dock_right = app.panel_dock_right;
  r.grid_rows = grid_or(app.grid_rows_text, app.grid_rows);
  r.grid_cols = grid_or(app.grid_cols_text, app.grid_cols);
  r.independent_viewports = app.independent_viewports;
  // Each axis falls back by itself: a bad x takes its default while a good y is kept.
  r.panel_offset_x = std::isfinite(app.panel_offset[0]) ? app.panel_offset[0] : defaults.panel_offset_x;
  r.panel_offset_y = std::isfinite(app.panel_offset[1]) ? app.panel_offset[1] : defaults.panel_offset_y;
  r.col_frame_mm = positive_or_zero(app.col_frame_text);
  r.row_frame_mm = positive_or_zero(app.row_frame_text);
  // The weights are read as typed, without trimming: a blank makes them no number.
  r.line_weight = weight_field(app.line_weight_text, defaults.line_weight);
  r.highlight_weight = weight_field(app.highlight_weight_text, defaults.highlight_weight);
  r.highlight_blink = app.highlight_blink;
  r.speech_seed = app.speech_rate;
  r.serial_port = app.serial_port_name;
  r.serial_default_open = app.serial_default_open;
  r.serial_marker_scale = finite_or(parse_double(app.serial_marker_scale_text), defaults.serial_marker_scale);
  r.visible_panel_mask = app.visible_panel_mask;
  r.show_serial_panel = app.show_serial_panel;
  r.one_to_one_open = app.one_to_one_window.has_value();
  r.one_to_one_position_saved = app.one_to_one_position.set;
  r.one_to_one_x = app.one_to_one_position.set ? app.one_to_one_position.x : 0.0f;
  r.one_to_one_y = app.one_to_one_position.set ? app.one_to_one_position.y : 0.0f;
  // Unlike the panel offset, the window position is dropped as a whole: one coordinate that is not
  // finite clears both and marks the position as not saved.
  if (!std::isfinite(r.one_to_one_x) || !std::isfinite(r.one_to_one_y)) {
    r.one_to_one_position_saved = false;
    r.one_to_one_x = r.one_to_one_y = 0.0f;
  }
  r.media_viewer_autoplay = app.media_viewer_autoplay;
  r.media_viewer_width = finite_or(parse_single(app.media_viewer_width_text), defaults.media_viewer_width);
  r.media_viewer_height = finite_or(parse_single(app.media_viewer_height_text), defaults.media_viewer_height);
  r.media_viewer_offset_x = finite_or(parse_single(app.media_viewer_offset_x_text), defaults.media_viewer_offset_x);
  r.media_viewer_offset_y = finite_or(parse_single(app.media_viewer_offset_y_text), defaults.media_viewer_offset_y);
  return r;
}

void save_settings_now(PreviewerApp& app) {
  const auto values = read_calibration_fields(app);
  // One unreadable calibration field holds back the whole record, so a new language or port also
  // waits for a later save at which all four fields parse.
  if (!values) return;
  // A failed write leaves the state as it is; the next save writes everything again.
  (void)write_settings_file(settings_record(app, *values));
}

}  // namespace vorn::previewer
