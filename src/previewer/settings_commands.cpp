#include "previewer/settings_commands.hpp"

#include <algorithm>

#include "previewer/shell_seams.hpp"

namespace vorn::previewer {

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
  else return Task::none();
  save_settings(app);
  return Task::none();
}

Task handle_language_selected(PreviewerApp& app, const LanguageChoice& choice) {
  if (!app.ui_text.set_language(choice.code)) return Task::none();
  const std::string kept = app.fullscreen_target.key;
  app.monitor_presets = monitor_presets_text(app.ui_text);
  const auto same = std::find_if(app.monitor_presets.begin(), app.monitor_presets.end(),
                                 [&](const MonitorPreset& p) { return p.key == kept; });
  if (same != app.monitor_presets.end()) app.fullscreen_target = *same;
  app.status_text.reset();
  save_settings(app);
  app.one_to_one_measure_count += 1;
  return Task::none();
}

Task handle_move_to_origin_key(PreviewerApp& app) {
  return Task::ready(message::PositionRequested{app.canvas_size, false});
}

Task handle_position_requested(PreviewerApp& app, const message::PositionRequested& request) {
  return Task::window(task::WindowOp::ScaleFactorQuery, app.main_window,
                      [request](const task::WindowAnswer& answer) -> std::optional<PreviewerMessage> {
                        return message::ApplyCalibration{request.area, answer.scale_factor, request.pick};
                      });
}

Task handle_apply_calibration(PreviewerApp& app, const message::ApplyCalibration& request) {
  app.view_scale = request.scale_factor > 0.25f ? request.scale_factor : 0.25;
  Task task = apply_calibration(app, request.area, request.scale_factor, request.pick);
  place_media_viewers(app);
  return task;
}

}  // namespace vorn::previewer
