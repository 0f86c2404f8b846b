/*
 * Works out how many drawing units the view must span in height for the drawing to appear at its
 * real size on the monitor, and sets the camera to that. apply_true_size leads the way: it parses
 * the text fields, computes the height, and then either leaves it pending for a picked anchor or
 * places the camera, writes the settings and reports. The fields are checked before the camera is
 * placed or the file is written. The PreviewerApp passed in carries the state, including the last
 * report, which is kept so that it can be withdrawn later.
 */
#include "previewer/calibration.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "vorn_core/geometry/camera.hpp"
#include "previewer/named_commands.hpp"
#include "previewer/panels/monitors/monitors.hpp"
#include "previewer/viewport_mosaic.hpp"
#include "previewer/fullscreen_presets.hpp"
#include "previewer/panels/settings/number_fields.hpp"
#include "previewer/panels/settings/settings_file.hpp"
#include "previewer/settings_record.hpp"
#include "scene/viewport_navigation/preset_anchor.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::previewer {
namespace {

// Millimetres per unit for the codes 1 to 21.
constexpr std::array<double, 22> kMillimetresPerUnit{
    1.0,          25.4,         304.8,  1609344.0, 1.0,    10.0,    1000.0,          1000000.0,
    0.0000254,    0.0254,       914.4,  0.0000001, 0.000001, 0.001, 100.0,           10000.0,
    100000.0,     1000000000000.0, 1.496e14, 9.461e18, 3.086e19, 304.8006096,
};

constexpr std::string_view kNotPositive = "all calibration values must be positive";
constexpr std::string_view kOutOfRange = "calculated view height is outside the supported range";

using Arg = std::pair<std::string_view, std::string_view>;

// Shows the error in the status line and returns the empty task, so that a caller can leave with
// one statement. The stored true-size report is not touched.
Task invalid(PreviewerApp& app, std::string_view error) {
  const std::array<Arg, 1> args{{{"error", error}}};
  app.status_text = app.ui_text.format("message.invalid", args);
  return Task::none();
}

std::vector<scene::PresetMonitor> preset_monitors(const PreviewerApp& app) {
  std::vector<scene::PresetMonitor> result;
  for (const MonitorInfo& m : select_preset_monitors(app.fullscreen_target.key, enumerate_monitors())) {
    result.push_back({m.left, m.top, m.right, m.bottom, static_cast<std::uint32_t>(m.number)});
  }
  return result;
}

}  // namespace

// Puts the point `anchored` at the anchor that the preset gives for the viewport. With a plan
// height the camera also loses its perspective and takes on new angles and a new distance; without
// one it keeps them, and only the target moves.
void place_true_size_camera(PreviewerApp& app, Size2 area, std::optional<float> plan_height,
                            const zaruziru::Vector3& anchored) {
  scene::ViewState& view = app.views.view;
  const std::vector<scene::PresetMonitor> monitors = preset_monitors(app);
  const scene::PresetViewportAnchor anchor =
      scene::apply_preset_to_viewports(view, scene::kModelLayout, monitors, area[0], area[1]);
  ViewCamera& camera = view.camera;
  float height = 0.0f;
  if (plan_height) {
    height = *plan_height;
    camera.perspective = false;
    const Mat4f identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    matrix_view_angles(camera, identity);
    // Half the height over the tangent of half the field of view: a height of 100 at 90 degrees
    // gives a distance of 50. The lower limits prevent a division by zero and a distance of zero.
    camera.distance = std::max(0.5f * height / std::max(std::tan(camera.fov / 2.0f), 0.000001f), 0.001f);
  } else {
    height = 2.0f * camera.view_half_height();
  }
  // At least one pixel each way, because both sizes are divisors below.
  const float vw = std::max(anchor.width, 1.0f);
  const float vh = std::max(anchor.height, 1.0f);
  // height / vh is the size of one pixel in drawing units. With an 800 by 400 viewport, a height
  // of 100 and the anchor at (200, 100), the target lies 200 * 0.25 = 50 to the right of the point
  // and 100 * 0.25 = 25 below it. An anchor in the middle makes the target the point itself.
  camera.target = zaruziru::Vector3{anchored.x + (vw * height / vh) * (0.5f - anchor.anchor_x / vw),
                                    anchored.y + height * (anchor.anchor_y / vh - 0.5f), anchored.z};
  scene::set_model_viewport_view_value(view, camera.distance);
  scene::sync_mosaic_views(view);
  view.bump_generation();
}

double unit_mm_per_drawing_unit(std::uint16_t code) {
  // Codes past the end of the table count as 1.0, one millimetre per unit, just as code 0 does.
  return code < kMillimetresPerUnit.size() ? kMillimetresPerUnit[code] : 1.0;
}

// With 1080 window pixels at scale 1, on a monitor 300 mm high with 1080 pixels, the view spans
// 300 mm: 300 units in millimetres, or about 11.8 in inches. A correction of 2 halves the height,
// so everything is drawn twice as large.
std::expected<double, std::string> true_size_view_height(const CalibrationInput& in) {
  if (!is_finite_positive(in.window_height) || !is_finite_positive(in.scale_factor) ||
      !is_finite_positive(in.monitor_height_mm) || !is_finite_positive(in.vertical_pixels) ||
      !is_finite_positive(in.correction)) {
    return std::unexpected(std::string(kNotPositive));
  }
  // Physical pixels of the window times the size of one physical pixel, in drawing units.
  const double height =
      in.window_height * in.scale_factor * in.monitor_height_mm / in.vertical_pixels / in.mm_per_unit / in.correction;
  // Positive inputs can still overflow to infinity or shrink to zero. The limit is that of float
  // because the camera takes the height as a float.
  if (height == std::numeric_limits<double>::infinity() || height == 0.0 ||
      height > static_cast<double>(std::numeric_limits<float>::max()) || std::isnan(height)) {
    return std::unexpected(std::string(kOutOfRange));
  }
  return height;
}

std::string calibration_status(const i18n::UiText& texts, double view_height, std::uint16_t units,
                               const std::string* save_error) {
  // Converted back to millimetres for the reader: 11.811 inches show as 300.0.
  const std::string height = fmt::format("{:.1f}", view_height * unit_mm_per_drawing_unit(units));
  const std::string assumption = units == 0 ? texts.get("message.unitlessAssumption") : std::string();
  std::string save;
  if (save_error) {
    const std::array<Arg, 1> args{{{"error", *save_error}}};
    save = texts.format("message.saveFailed", args);
  }
  const std::array<Arg, 3> args{{{"height", height}, {"assumption", assumption}, {"save", save}}};
  return texts.format("message.active", args);
}

void report_true_size(PreviewerApp& app, std::string text) {
  // The same text goes to both places, so that forget_true_size_report can tell whether the status
  // line still shows it.
  app.panels.true_size_report = text;
  app.status_text = std::move(text);
}

void forget_true_size_report(PreviewerApp& app) {
  std::optional<std::string> report = std::exchange(app.panels.true_size_report, std::nullopt);
  // The status line is cleared only while it still shows the report; a message that has replaced
  // it since then stays. The stored report is dropped either way.
  if (report && app.status_text == report) app.status_text.reset();
}

Task apply_true_size(PreviewerApp& app, Size2 area, float scale_factor, bool pick) {
  // A cell shown alone goes back into its mosaic first, whatever follows.
  restore_expanded_mosaic(app);
  auto height_mm = parse_number_field(app.monitor_height_text, "monitor height");
  if (!height_mm) return invalid(app, height_mm.error());
  auto pixels = parse_number_field(app.vertical_pixels_text, "vertical pixels");
  if (!pixels) return invalid(app, pixels.error());
  auto correction = parse_number_field(app.correction_text, "calibration");
  if (!correction) return invalid(app, correction.error());
  const auto units = static_cast<std::uint16_t>(app.scene->document.header.insunits);
  const auto height = true_size_view_height(
      {area[1], scale_factor, *height_mm, *pixels, *correction, unit_mm_per_drawing_unit(units)});
  if (!height) return invalid(app, height.error());
  auto step = parse_number_field(app.offset_step_text, "offset step");
  if (!step) return invalid(app, step.error());

  DisplayCalibration record = settings_record(app, CalibrationValues{*height_mm, *pixels, *correction, *step});
  record.grid_rows = app.grid_rows;
  record.grid_cols = app.grid_cols;
  // Parsed before the two ways part, so a bad marker scale stops a pick as well.
  auto marker_scale = parse_number_field(app.serial_marker_scale_text, "serial marker scale");
  if (!marker_scale) return invalid(app, marker_scale.error());
  record.serial_marker_scale = *marker_scale;

  if (pick) {
    refresh_scene(app);
    // The height and the unit code are fixed now and wait here for the anchor, so the pick does
    // not depend on the text fields again.
    app.panels.pending_one_to_one = PendingOneToOne{static_cast<float>(*height), units};
    app.position_pick_active = true;
    app.status_text = app.ui_text.get("message.pickPrompt");
    // The record is not written while the anchor is picked.
    if (app.panels.show_one_to_one_after_pick || !app.one_to_one_window) return Task::none();
    // Set together with the request to hide the window. A further pick begun while this is set
    // returns above and does not ask for it again.
    app.panels.show_one_to_one_after_pick = true;
    app.panels.dialog_owner = app.main_hwnd;
    return Task::window(task::WindowOp::SetHidden, *app.one_to_one_window);
  }

  // Without a pick the drawing's origin is the point placed at the anchor.
  place_true_size_camera(app, area, static_cast<float>(*height), zaruziru::Vector3{0.0, 0.0, 0.0});
  // The camera is already placed, so a failed write does not undo the view; its error becomes part
  // of the report.
  const auto written = write_settings_file(record);
  report_true_size(app, calibration_status(app.ui_text, *height, units, written ? nullptr : &written.error()));
  return Task::none();
}

}  // namespace vorn::previewer
