/*
 * Carries out the settings and true-size messages on the application state. Edits store the typed
 * text unchecked; the correction and the nudge parse it when they run and report a bad number in
 * the status text. Both change the camera and the model viewports together, then raise the view's
 * generation and the scene's view revision and save. A calibration goes in stages: a request asks
 * the main window for its scale factor, and the answer comes back as a message that applies it.
 */
#include "previewer/settings_commands.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <expected>
#include <iterator>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "previewer/edit_ops/world_pick.hpp"
#include "previewer/media_panel.hpp"
#include "previewer/calibration.hpp"
#include "previewer/panels/monitors/monitors.hpp"
#include "previewer/fullscreen_presets.hpp"
#include "previewer/panels/settings/number_fields.hpp"
#include "previewer/settings_record.hpp"
#include "previewer/panel_tabs.hpp"
#include "previewer/path_panel.hpp"
#include "previewer/side_panel_pick.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::previewer {
namespace {

using Arg = std::pair<std::string_view, std::string_view>;

// The 1:1 window keeps its width when it is fitted to what its panel needs.
constexpr float kOneToOneWidth = path::kPanelWindowSize[0];

void report_invalid(PreviewerApp& app, std::string_view error) {
  const std::array<Arg, 1> args{{{"error", error}}};
  app.status_text = app.ui_text.format("message.invalid", args);
}

}  // namespace

// The text is moved out of the edit, so the caller must not read it from the message afterwards.
// An edit of any other kind returns before the save.
Task handle_settings_edit(PreviewerApp& app, PreviewerMessage& edit) {
  if (auto* m = std::get_if<message::MonitorHeightChanged>(&edit)) app.monitor_height_text = std::move(m->text);
  else if (auto* m = std::get_if<message::VerticalPixelsChanged>(&edit)) app.vertical_pixels_text = std::move(m->text);
  else if (auto* m = std::get_if<message::CorrectionChanged>(&edit)) app.correction_text = std::move(m->text);
  else if (auto* m = std::get_if<message::OffsetStepChanged>(&edit)) app.offset_step_text = std::move(m->text);
  else if (auto* m = std::get_if<message::StartFullscreenToggled>(&edit)) app.start_fullscreen = m->on;
  else if (auto* m = std::get_if<message::FullscreenPresetSelected>(&edit)) app.fullscreen_target = std::move(m->preset);
  else if (std::holds_alternative<message::PanelDockToggled>(edit)) app.panel_dock_right = !app.panel_dock_right;
  else if (auto* m = std::get_if<message::GridRowsChanged>(&edit)) app.grid_rows_text = std::move(m->text);
  else if (auto* m = std::get_if<message::GridColsChanged>(&edit)) app.grid_cols_text = std::move(m->text);
  else if (auto* m = std::get_if<message::ColFrameChanged>(&edit)) app.col_frame_text = std::move(m->text);
  else if (auto* m = std::get_if<message::RowFrameChanged>(&edit)) app.row_frame_text = std::move(m->text);
  else return Task::none();
  save_settings_now(app);
  return Task::none();
}

Task handle_language_selected(PreviewerApp& app, const LanguageChoice& choice) {
  // A language that cannot be set leaves the presets, the reports and the settings file as they
  // were.
  if (!app.ui_text.set_language(choice.code)) return Task::none();
  const std::string kept = app.fullscreen_target.key;
  app.monitor_presets = preset_choices(app.ui_text, enumerate_monitors());
  // The presets were rebuilt for the new language, so the target is taken again from the new list
  // by its key. If no preset has that key now, the old target stays.
  const auto same = std::find_if(app.monitor_presets.begin(), app.monitor_presets.end(),
                                 [&](const MonitorPreset& p) { return p.key == kept; });
  if (same != app.monitor_presets.end()) app.fullscreen_target = *same;
  app.status_text.reset();
  // The tabs' reports of finished steps were written in the old language; a prompt of a pick still
  // running stays, since it says what the pick waits for.
  app.path_panel.status_text.reset();
  app.circuit_panel.status.reset();
  app.media.status.reset();
  // The shell's copy is the one to clear, because the serial tab and the next serial step take
  // their status from it.
  app.serial_status_text.reset();
  save_settings_now(app);
  return path::panel_relayout(app);
}

Task handle_one_to_one_resize(PreviewerApp& app, const message::OneToOneResize& measured) {
  // The measurement names its tab by index, and this order gives the index its meaning: 0 is
  // OneToOne, 5 is Serial, and 6 or more is ignored. Reordering the entries would pair a
  // measurement with the wrong tab.
  static constexpr PanelTab kTabs[] = {PanelTab::OneToOne, PanelTab::Path,     PanelTab::Circuit,
                                       PanelTab::Media,    PanelTab::Settings, PanelTab::Serial};
  if (measured.tab >= std::size(kTabs)) return Task::none();
  if (!panels::panel_measure_counts(measured.request, kTabs[measured.tab], measured.size[1],
                                    app.one_to_one_measure_count, app.active_tab))
    return Task::none();
  // Kept even when no 1:1 window is open; only the resizing below needs one.
  app.one_to_one_window_size = measured.size;
  if (!app.one_to_one_window) return Task::none();
  task::WindowAction action;
  action.op = task::WindowOp::Resize;
  action.window = *app.one_to_one_window;
  action.size = {kOneToOneWidth, panels::panel_window_height(measured.size[1])};
  return Task{std::move(action)};
}

Task handle_correct_scale(PreviewerApp& app) {
  const std::expected<double, std::string> factor = parse_number_field(app.correction_text, "calibration");
  if (factor) {
    scene::ViewState& view = app.views.view;
    // A distance of 100 with a factor of 1.25 becomes 80. The result replaces the distance, so a
    // second run with the same factor starts from 80 and gives 64.
    view.camera.distance = static_cast<float>(view.camera.distance / *factor);
    scene::set_model_viewport_view_value(view, view.camera.distance);
    view.bump_generation();
    app.scene->view_revision += 1;
    // The arguments hold string views, so the number needs a named string that lives until the
    // text is formatted. A factor of 1.02 is written as 1.020000.
    const std::string written = fmt::format("{:.6f}", *factor);
    const std::array<Arg, 1> args{{{"factor", written}}};
    report_true_size(app, app.ui_text.format("message.corrected", args));
    save_settings_now(app);
  } else {
    report_invalid(app, factor.error());
  }
  media::place_media_viewers_quietly(app);
  return Task::none();
}

Task handle_nudge(PreviewerApp& app, const message::Nudge& nudge) {
  const std::expected<double, std::string> step = parse_number_field(app.offset_step_text, "offset step");
  if (step) {
    // A direction of (-1, 0) with a step of 2.5 moves the target by -2.5 in x; z never changes.
    const std::array<double, 3> offset{nudge.direction[0] * *step, nudge.direction[1] * *step, 0.0};
    scene::ViewState& view = app.views.view;
    view.camera.target.x += offset[0];
    view.camera.target.y += offset[1];
    // The model viewports get the same offset as the camera, and the mosaic views are synchronised
    // only after both have moved.
    scene::shift_model_viewport_views(view, offset);
    scene::sync_mosaic_views(view);
    view.bump_generation();
    app.scene->view_revision += 1;
    save_settings_now(app);
  } else {
    report_invalid(app, step.error());
  }
  media::place_media_viewers_quietly(app);
  return Task::none();
}

Task handle_enter_one_to_one(PreviewerApp& app, Size2 area) {
  // With no anchor pick running or no cursor, the press changes nothing here and only the pending
  // message goes out.
  if (!app.position_pick_active || !app.canvas_cursor) return emit_pending_message(app);
  const std::optional<WorldPick> pick = pick_world_point(app, *app.canvas_cursor, area);
  // A press beside every viewport leaves the pick waiting.
  if (!pick) return Task::none();
  const snap::Point3d point = pick->target();
  // Taken out so that it serves one pick only, and only after a point was found: a press that
  // misses keeps it for the next one. Without a pending request no view height is passed on and
  // the status is the plain "picked" text.
  const std::optional<PendingOneToOne> pending = std::exchange(app.panels.pending_one_to_one, std::nullopt);
  place_true_size_camera(app, area, pending ? std::optional(pending->view_height) : std::nullopt,
                         zaruziru::Vector3{point[0], point[1], point[2]});
  app.scene->view_revision += 1;
  report_true_size(app, pending ? calibration_status(app.ui_text, pending->view_height, pending->units, nullptr)
                                 : app.ui_text.get("message.picked"));
  // Ended before the pending message is made, since the side panel comes back only once no pick is
  // left.
  app.position_pick_active = false;
  app.snap_hit.reset();
  media::place_media_viewers_quietly(app);
  return emit_pending_message(app);
}

Task handle_move_to_origin_key(PreviewerApp& app) {
  // The false is the request's pick flag. It passes unchanged through the scale query and the
  // calibration message to apply_true_size.
  return Task::ready(message::PositionRequested{app.canvas_size, false});
}

Task handle_position_requested(PreviewerApp& app, const message::PositionRequested& request) {
  return Task::window(task::WindowOp::ScaleFactorQuery, app.main_window,
                      [request](const task::WindowAnswer& answer) -> std::optional<PreviewerMessage> {
                        return message::ApplyCalibration{request.area, answer.scale_factor, request.pick};
                      });
}

void take_view_scale(PreviewerApp& app, float scale_factor) {
  // A factor of 0.1 gives 0.25 and 2 stays 2. A NaN fails the comparison and so gives 0.25 too.
  app.view_scale = scale_factor > 0.25f ? scale_factor : 0.25;
}

Task handle_apply_calibration(PreviewerApp& app, const message::ApplyCalibration& request) {
  take_view_scale(app, request.scale_factor);
  Task task = apply_true_size(app, request.area, request.scale_factor, request.pick);
  media::place_media_viewers_quietly(app);
  return task;
}

}  // namespace vorn::previewer
