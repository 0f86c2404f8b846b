#include "previewer/shell_seams.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "io/save/save_task.hpp"
#include "previewer/circuit/circuit_panel.hpp"
#include "previewer/fitted_view.hpp"
#include "previewer/panels/calibration/calibration.hpp"
#include "previewer/panels/monitors/monitors.hpp"
#include "previewer/panels/mosaic/viewport_mosaic.hpp"
#include "previewer/panels/presets/fullscreen_presets.hpp"
#include "previewer/panels/settings/settings_record.hpp"
#include "previewer/media_viewer/media_panel.hpp"
#include "previewer/serial/qt/serial_port_reader.hpp"
#include "previewer/serial/serial_shell.hpp"
#include "previewer/templates/marker_templates.hpp"
#include "previewer/path/path_panel.hpp"
#include "scene/camera_ops/zoom_extents.hpp"
#include "scene/mod/scene_preparation.hpp"

namespace vorn::previewer {

std::vector<MonitorPreset> monitor_presets_text(const i18n::UiText& texts) {
  return preset_choices(texts, enumerate_monitors());
}

std::optional<std::array<int, 4>> monitors_bounding_rect(const MonitorPreset& preset) {
  return preset_rect(preset.key, enumerate_monitors());
}

std::vector<std::string> list_serial_ports() { return serial::serial_port_names_from_detect_thread(); }

std::unique_ptr<scene::Scene> load_marker_templates(PreviewerApp& app, zaruziru::Document document,
                                                    io::LoadPayload payload, const std::filesystem::path& path) {
  auto scene = std::make_unique<scene::Scene>(std::move(document));
  templates::settle_loaded_document(*scene, path);
  // The blocks the serial and media panels place; a missing template leaves its block out.
  templates::import_marker_templates(*scene);
  const std::set<Handle> attachment_markers = templates::collect_attachment_markers(scene->document);
  (void)scene::install_document_payload(*scene, std::move(payload.scene), std::move(payload.prepared));
  // The previous drawing goes as a whole, with everything that pointed into it.
  std::unique_ptr<scene::Scene> previous = std::exchange(app.scene, std::move(scene));
  app.undo_history.clear();
  app.saved_selection.reset();
  app.grip_drag.reset();
  app.grip_press.reset();
  app.hover_probe.reset();
  app.selection_corner.reset();
  app.selection_band.reset();
  app.snap_hit.reset();
  app.path_drawing = false;
  app.path_points.clear();
  app.text_pick_active = app.branch_pick_active = app.batch_pick_active = app.batch_point_active = false;
  app.circuit_marking_active = false;
  app.origin_pick_active = app.position_pick_active = false;
  // An erase armed in the previous drawing does not wait for a selection in the new one.
  app.erase_state = 0;
  app.media_insert_url.reset();
  app.media_pick_url.reset();
  app.serial_placement.reset();
  app.serial_scale_pick_active = false;
  app.media_marker_handles.assign(attachment_markers.begin(), attachment_markers.end());
  serial::serial_drawing_installed(app);
  // The circuit tab's graph, list, navigation, highlight and report belonged to the previous
  // drawing; only the note that announcements cannot be heard is once per run.
  circuit::clear_circuit_highlight(app);
  const bool speech_note_shown = app.circuit_panel.speech_note_shown;
  app.circuit_panel = circuit::CircuitPanelState{};
  app.circuit_panel.speech_note_shown = speech_note_shown;
  // So did what the path tab last reported and found; the imported spreadsheet stays.
  app.path_panel.status_text.reset();
  app.path_panel.scanned_paths.clear();
  app.path_panel.paths_highlighted = false;
  app.path_panel.path_bulges.clear();
  app.path_panel.current_snap.reset();
  app.path_panel.batch_queue.clear();
  app.pick_status_text.reset();
  return previous;
}

void close_media_viewers(PreviewerApp& app) { media::close_all_media_viewers(app); }

// A launch failure found by the pass is shown with the next step of the media tab.
void place_media_viewers(PreviewerApp& app) { media::place_media_viewers_quietly(app); }

void reapply_media_viewer_rects(PreviewerApp& app) { media::reapply_media_viewer_rects(app); }

void preview_path_at_cursor(PreviewerApp& app, Size2 cursor, Size2 canvas_size) {
  path::follow_path_cursor(app, cursor, canvas_size);
}

Task read_typed_command(PreviewerApp& app, char32_t character) { return serial::read_typed_command(app, character); }

Task path_panel_update(PreviewerApp& app, PathMessage message) { return path::handle_path_message(app, std::move(message)); }
Task circuit_panel_update(PreviewerApp& app, CircuitMessage message) {
  return circuit::handle_circuit_message(app, std::move(message));
}
Task media_panel_update(PreviewerApp& app, MediaMessage message) {
  return media::media_panel_update(app, std::move(message));
}
Task serial_panel_update(PreviewerApp& app, SerialMessage message) {
  return serial::serial_panel_update(app, std::move(message));
}

void lay_out_loaded_views(PreviewerApp& app, Size2 area, float scale_factor) {
  // Nothing the views cached for the previous drawing stays; the mosaic in force is built again
  // for the new one, which is then fitted to the extents its loading prepared (independent views
  // are each fitted by their grid).
  app.views.reset_for_new_drawing();
  app.views.view.window_size = area;
  if (area[1] > 0.0f) app.views.view.aspect = area[0] / area[1];
  if (app.independent_viewports) {
    set_viewport_grid(app, area[0], area[1], false);
    return;
  }
  apply_viewport_grid(app, area[0], area[1], scale_factor, false);
  if (scene::zoom_to_prepared_extents(*app.scene, app.views, app.scene->extents_cache)) fit_leaving_panel_room(app);
}

void save_settings(PreviewerApp& app) { save_settings_now(app); }

Task apply_calibration(PreviewerApp& app, Size2 area, float scale_factor, bool pick) {
  return apply_true_size(app, area, scale_factor, pick);
}

Task save_job_task(PreviewerApp& app, SaveJobRequest request) {
  // The copy shares the entities with the drawing until one side changes them: cheap here, and the
  // drawing stays free to edit while the job writes.
  io::SaveJob job;
  job.request.document = app.scene->document;
  job.request.target = request.target;
  job.request.version = request.version;
  job.request.target_existed = request.target_exists;
  job.request.expected = request.expected_stamp;
  job.generation = request.generation;
  job.from_dialog = request.from_dialog;
  return Task::background([job = std::move(job)]() mutable -> PreviewerMessage {
    io::SaveFinished finished = io::save_drawing_task(std::move(job));
    SaveOutcome outcome;
    outcome.generation = finished.generation;
    outcome.target = std::move(finished.path);
    outcome.stamp = finished.stamp;
    outcome.from_dialog = finished.from_dialog;
    outcome.version = finished.version;
    if (finished.outcome) {
      outcome.notes = std::move(finished.outcome->notes);
      outcome.notes_omitted = finished.outcome->omitted;
      outcome.backup_error = std::move(finished.outcome->backup_error);
    } else {
      outcome.error = std::move(finished.outcome.error());
    }
    return message::SaveFinished{std::move(outcome)};
  });
}

}  // namespace vorn::previewer
