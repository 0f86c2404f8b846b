/*
 * Turns key and typed commands into changes of the shared PreviewerApp state or into follow-up
 * tasks. Cancel and confirm each walk the mode flags in a fixed order and act on the first one
 * set, so a single press ends or advances one mode. Path, batch and circuit steps are not carried
 * out here but posted as messages. Erase is shared between two handlers: handle_erase may only arm
 * erase_state, and handle_confirm then deletes the selection.
 */
#include "previewer/named_commands.hpp"

#include "previewer/edit_ops/pick_lists.hpp"
#include "previewer/media_panel.hpp"
#include "previewer/serial_shell.hpp"
#include "previewer/side_panel_pick.hpp"
#include "scene/view/preview_overlay.hpp"

namespace vorn::previewer {
namespace {

// The longest pause between typed letters; handle_typed_key_timeout compares strictly, so a gap of
// exactly two seconds still keeps the typed text.
constexpr auto kTypedCommandPause = std::chrono::seconds(2);

// The letters and the time of the last one go together: without a time, handle_typed_key_timeout
// has nothing to measure.
void clear_typed_command(PreviewerApp& app) {
  app.typed_code.clear();
  app.last_code_key.reset();
}

Task ready_path(PathMessage message) { return Task::ready(message::Path{std::move(message)}); }

}  // namespace

void refresh_scene(PreviewerApp& app) {
  cancel_grip_drag(app);
  app.saved_selection.reset();
  app.scene->change_log.reset();
  app.path_drawing = false;
  app.path_points.clear();
  app.path_segments.clear();
  app.path_preview_point.reset();
  // The temporary entity lives in the document itself, so it has to be taken out while its handle
  // is still known; the document is marked changed only when there was one.
  if (app.path_temp_entity) {
    app.scene->document.take_entity(*app.path_temp_entity);
    app.scene->mark_document_changed();
    app.path_temp_entity.reset();
  }
  app.text_pick_active = app.branch_pick_active = app.batch_pick_active = app.batch_point_active = false;
  app.selection_corner.reset();
  app.selection_band.reset();
  clear_pick_windows(app);
  app.picked_texts.clear();
  app.picked_text_set.clear();
  app.picked_paths.clear();
  app.picked_path_set.clear();
  app.sleeve_texts.clear();
  app.sleeve_text_set.clear();
  app.pending_batch_blocks.clear();
  app.circuit_marking_active = false;
  app.picked_number_texts.clear();
  app.origin_pick_active = false;
  app.serial_placement.reset();
  app.media_insert_url.reset();
  app.media_pick_url.reset();
  app.serial_scale_pick_active = false;
  app.position_pick_active = false;
  app.snap_hit.reset();
  scene::clear_preview_overlay(*app.scene, app.views);
  if (!app.scene->selected_handles.empty()) app.scene->selected_handles.clear();
  // Raised even when the selection was already empty, unlike the clear above, which is
  // conditional.
  app.scene->selection_generation += 2;
  app.object_snap.enable_point_snaps();
}

// The order of the checks decides which mode a press ends when several flags are set. Each branch
// returns, so the selection survives cancelling a grip drag or an armed erase, and a further press
// is needed to clear it.
Task handle_cancel(PreviewerApp& app) {
  using namespace path_message;
  clear_typed_command(app);
  if (cancel_grip_drag(app)) {
    media::place_media_viewers_quietly(app);
    return Task::none();
  }
  if (app.origin_pick_active) {
    app.origin_pick_active = false;
    app.snap_hit.reset();
    app.scene->clear_selection();
    return emit_pending_message(app);
  }
  if (app.erase_state != 0) {
    app.erase_state = 0;
    return Task::none();
  }
  // The flag is not reset here; the circuit message is left to end the marking.
  if (app.circuit_marking_active) return Task::ready(message::Circuit{circuit_message::FinishSetNumber{}});
  if (app.media_pick_url) {
    app.media_pick_url.reset();
    app.marker_window = {};
    app.scene->clear_selection();
    app.status_text = app.ui_text.get("message.cancelled");
    return emit_pending_message(app);
  }
  if (app.media_insert_url) {
    app.media_insert_url.reset();
    app.snap_hit.reset();
    app.status_text = app.ui_text.get("viewer.insertCancelled");
    return emit_pending_message(app);
  }
  // An empty answer from the serial panel still uses up the key press, so the selection below is
  // not touched.
  if (app.serial_placement || app.serial_scale_pick_active) return serial::serial_cancel(app).value_or(Task::none());
  if (app.position_pick_active) {
    app.position_pick_active = false;
    app.status_text = app.ui_text.get("message.cancelled");
    return emit_pending_message(app);
  }
  if (app.text_pick_active) return ready_path(PickTextCancel{});
  if (app.branch_pick_active) return ready_path(BranchCancel{});
  if (app.batch_point_active) return ready_path(BatchSkip{});
  if (app.batch_pick_active) return ready_path(BatchCancel{});
  if (app.path_drawing) return ready_path(DrawCancel{});
  // Reached only when none of the modes above was active: the band, the hover and the selection
  // go.
  app.selection_corner.reset();
  app.selection_band.reset();
  app.hover_probe.reset();
  app.scene->set_focus_handle(std::nullopt);
  app.scene->clear_selection();
  return Task::none();
}

// Works through the modes like handle_cancel but in its own order: path drawing comes before the
// text pick here, after it there. A waiting batch point is skipped by either key.
Task handle_confirm(PreviewerApp& app) {
  using namespace path_message;
  clear_typed_command(app);
  if (app.erase_state != 0) {
    const std::vector<Handle> selected = sorted_selection(*app.scene);
    if (!selected.empty()) {
      app.erase_state = 0;
      delete_with_history(app, selected);
    } else {
      // With nothing selected, the first confirm moves the state from 1 to 2 and keeps the erase
      // armed; a second one, still without a selection, moves it from 2 to 0 and ends it.
      app.erase_state = app.erase_state == 1 ? 2 : 0;
    }
    return Task::none();
  }
  if (app.media_pick_url) return media::pick_media_markers(app).value_or(Task::none());
  if (app.branch_pick_active) return ready_path(BranchConfirm{});
  if (app.batch_point_active) return ready_path(BatchSkip{});
  if (app.batch_pick_active) return ready_path(BatchPickConfirm{});
  if (app.serial_scale_pick_active) return serial::serial_confirm(app).value_or(Task::none());
  if (app.path_drawing) return ready_path(DrawFinish{});
  if (app.text_pick_active) return ready_path(PickTextConvert{});
  // With no mode active, confirm steps through the circuit rows until their navigation is
  // finished.
  if (!app.circuit_panel.rows.empty() && !app.circuit_panel.nav_finished)
    return Task::ready(message::Circuit{circuit_message::Next{}});
  return Task::none();
}

// Replaces the selection rather than adding to it, and does nothing during an interactive mode,
// whose picks it would disturb.
Task handle_select_all(PreviewerApp& app) {
  if (app.in_interactive_mode()) return Task::none();
  // The current layout's entities that may be selected: none on a locked layer, none hidden.
  const std::vector<zaruziru::Handle> selectable = app.scene->selectable_layout_handles();
  app.scene->set_selected_handles(scene::HandleSet(selectable.begin(), selectable.end()));
  app.scene->selection_generation += 1;
  return Task::none();
}

// With at_once false this only arms the erase, whether or not something is selected, and the
// deletion waits for handle_confirm. With at_once true the current selection is deleted directly;
// an empty one leaves the typed letters and erase_state as they were.
Task handle_erase(PreviewerApp& app, bool at_once) {
  if (app.text_pick_active || app.branch_pick_active || app.batch_pick_active || app.batch_point_active ||
      app.position_pick_active || app.path_drawing || app.circuit_marking_active || app.media_insert_url ||
      app.serial_placement || app.serial_scale_pick_active) {
    return Task::none();
  }
  if (!at_once) {
    app.erase_state = 1;
    return Task::none();
  }
  const std::vector<Handle> selected = sorted_selection(*app.scene);
  if (selected.empty()) return Task::none();
  clear_typed_command(app);
  app.erase_state = 0;
  delete_with_history(app, selected);
  return Task::none();
}

Task handle_typed_key_timeout(PreviewerApp& app, Clock::time_point now) {
  if (app.last_code_key && now - *app.last_code_key > kTypedCommandPause) clear_typed_command(app);
  return Task::none();
}

Task handle_path_draw_key(PreviewerApp& app, char32_t character) {
  if (!app.path_drawing) return Task::none();
  // Only A to Z are folded, so U becomes 20 + 97 = 117, which is u; other characters are compared
  // as they are.
  const char32_t lower = (character >= U'A' && character <= U'Z') ? character - U'A' + U'a' : character;
  if (lower == U'a') return ready_path(path_message::ArcMode{});
  if (lower == U'l') return ready_path(path_message::LineMode{});
  if (lower == U'u') return ready_path(path_message::UndoPoint{});
  return Task::none();
}

// Drops only what follows the pointer; the selection and any running mode stay for when it
// returns.
Task handle_canvas_exited(PreviewerApp& app) {
  app.canvas_cursor.reset();
  app.snap_hit.reset();
  app.hover_probe.reset();
  app.scene->set_focus_handle(std::nullopt);
  return Task::none();
}

}  // namespace vorn::previewer
