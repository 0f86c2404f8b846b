/*
 * Turns each incoming message into a state change on the app or a call to one handler, whose Task
 * goes back to the caller. PreviewerApp::update works in stages: a key press is first replaced by
 * the message it stands for, then the events that can end a middle-button pan are dealt with, and
 * whatever is left goes through one std::visit. The stages share the app's pan fields, the canvas
 * cursor and the edit and history counters. The order matters, because a converted key runs on
 * through the later stages like any other message, while pan releases and pointer events never
 * reach the visit.
 */
#include <chrono>
#include <cmath>

#include "i18n/executable_dir.hpp"
#include "previewer/circuit_panel.hpp"
#include "previewer/path_panel.hpp"
#include "vorn_core/keyboard/key_dispatch.hpp"
#include "previewer/edit_ops/canvas_press.hpp"
#include "previewer/edit_ops/origin_pick.hpp"
#include "previewer/local_help.hpp"
#include "previewer/mtext_explode.hpp"
#include "previewer/named_commands.hpp"
#include "previewer/settings_commands.hpp"
#include "previewer/one_to_one_window.hpp"
#include "previewer/open_flow.hpp"
#include "previewer/save_commands.hpp"
#include "previewer/view_commands.hpp"
#include "previewer/fullscreen_messages.hpp"
#include "previewer/mosaic_messages.hpp"
#include "previewer/settings_tab_edits.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/media_panel.hpp"
#include "previewer/serial_shell.hpp"
#include "previewer/window_messages.hpp"

namespace vorn::previewer {
namespace {

// Inherits the call operators of all the lambdas given to it, so that std::visit sees one callable
// and ordinary overload resolution picks the lambda for the message's type.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Deduces the base list from the lambdas in the braces; their types have no names that could be
// written out as template arguments.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The message a bound action stands for.
PreviewerMessage action_message(keyboard::ShortcutAction action, WindowId window) {
  using keyboard::ShortcutAction;
  // There is no default label, so the value returned after the switch serves an action that no
  // case matches. Of the actions here, Help alone passes on the window the key was pressed in.
  switch (action) {
    case ShortcutAction::Help: return message::Help{window};
    case ShortcutAction::Undo: return message::Undo{};
    case ShortcutAction::Redo: return message::Redo{};
    case ShortcutAction::Open: return message::Open{};
    case ShortcutAction::Save: return message::Save{.save_as = false};
    case ShortcutAction::SaveAs: return message::Save{.save_as = true};
    case ShortcutAction::Cancel: return message::Cancel{};
    case ShortcutAction::Confirm: return message::Confirm{};
    case ShortcutAction::SelectAll: return message::SelectAll{};
    case ShortcutAction::NextCircuit: return message::Circuit{circuit_message::Next{}};
    case ShortcutAction::PreviousCircuit: return message::Circuit{circuit_message::Previous{}};
  }
  // TaskFinished has no lambda of its own in the visit below, so an unmatched action ends in the
  // catch-all there and changes nothing.
  return message::TaskFinished{};
}

// Ends a middle-button pan; true when one was running. The path's rubber band and the media
// viewers follow the view again afterwards.
bool end_pan(PreviewerApp& app) {
  // Read before the reset, since both the follow-up work and the return value depend on whether a
  // pan was running. The fields are reset in either case, so calling this without a pan is
  // harmless.
  const bool was = app.panning;
  app.pan_viewport = 0;
  app.pan_anchor.reset();
  app.pan_scale = 1.0;
  // Cleared before the followers below run, so that they already see the pan as over.
  app.panning = false;
  if (was) {
    // Zooming with the wheel during a pan skips this call, so the band catches up here. It needs a
    // cursor position; after the pointer has left the canvas there is none and the step is
    // skipped.
    if (app.path_drawing && app.canvas_cursor) path::follow_path_cursor(app, *app.canvas_cursor, app.canvas_size);
    media::place_media_viewers_quietly(app);
  }
  return was;
}

// Another drawing replaces the one on show only once the user has said what becomes of its unsaved
// edits.
Task open_unless_edits_would_be_lost(PreviewerApp& app, const std::filesystem::path& path, bool answered) {
  // With answered set the question is passed over, which keeps the reopened request from asking
  // again. A dropped file comes in with false and is therefore checked each time.
  if (!answered && app.has_unsaved_edits()) return unsaved_edits_open_question(app, path);
  return open_drawing_path(app, path);
}

}  // namespace

// Tries three readings in order: a typed character, a bound action, then the plain Delete key.
// Because the bindings come first, a Delete bound to another action gives that action and not an
// erase. An empty result means the press has no effect, and update stops there.
std::optional<PreviewerMessage> convert_key_press(const keyboard::KeyboardShortcuts& bindings,
                                                  const message::KeyPressed& key) {
  const keyboard::KeyPressOutcome outcome = keyboard::dispatch_key_press(bindings, key.press);
  if (const auto* typed = std::get_if<keyboard::TypedCharacter>(&outcome)) return message::TypedKey{typed->character};
  if (const auto* action = std::get_if<keyboard::ShortcutAction>(&outcome)) return action_message(*action, key.window);
  // The Delete key erases the selection, as desktop programs do, unless it is bound to an action.
  const std::optional<keyboard::KeyCombo>& combo = key.press.combo;
  // Only a bare Delete counts: with Ctrl, Cmd, Alt or Shift held, or with the press marked as
  // captured, it falls through to no message.
  if (combo && !key.press.captured && combo->key == "DELETE" && !combo->ctrl && !combo->cmd && !combo->alt &&
      !combo->shift) {
    // The at-once flag marks this as a drawing command, so update drops it when the press came
    // from a window other than the main one.
    return message::Erase{true};
  }
  return std::nullopt;
}

// Compares the state at the last save with the present one, so that undo and redo steps leading
// back to the saved position count as no change.
bool PreviewerApp::has_unsaved_edits() const {
  if (edit_revision == saved_revision) return false;
  // True when each revision since the save is matched by one history step. For example, from
  // revision 10 and 4 steps at the save to revision 12 and 6 steps now, both differences are 2.
  // With only 5 steps now they are 2 and 1, and the drawing counts as edited wherever the history
  // stands.
  const bool only_history_steps = edit_revision - saved_revision == undo_history.steps() - saved_history_steps;
  // Both conditions are needed: an equal position alone could also be reached after a different
  // edit had taken the place of an undone one.
  return !(only_history_steps && undo_history.position() == saved_history_position);
}

// True while any of the tools listed here is waiting for input on the canvas. The commands that
// restore or expand viewports refuse to run during that time, so a new tool with such a state
// belongs in this list as well.
bool PreviewerApp::in_interactive_mode() const {
  if (position_pick_active || origin_pick_active || path_drawing || text_pick_active || branch_pick_active ||
      batch_pick_active || batch_point_active || circuit_marking_active || media_insert_url || media_pick_url ||
      serial_placement) {
    return true;
  }
  return serial_scale_pick_active;
}

// Takes the message by value and keeps it in a local, which the key stage can replace and the
// handlers can move from.
Task PreviewerApp::update(PreviewerMessage incoming) {
  PreviewerMessage msg = std::move(incoming);
  // 1. A key press becomes the command it is bound to, a typed character, or nothing.
  if (const auto* key = std::get_if<message::KeyPressed>(&msg)) {
    // The result is a message of its own and holds no reference into msg, which makes the later
    // replacement of msg possible.
    std::optional<PreviewerMessage> converted = convert_key_press(key_bindings, *key);
    if (!converted) return Task::none();
    // A character typed in the 1:1 window belongs to its panel: it starts none of the drawing's
    // typed commands ("00" there would move the whole drawing).
    const auto* erase = std::get_if<message::Erase>(&*converted);
    // Typed characters and at-once erases are held to the main window. Other converted commands,
    // such as Undo or Save, work from any window.
    const bool drawing_command = std::holds_alternative<message::TypedKey>(*converted) || (erase && erase->at_once);
    if (drawing_command && key->window != main_window) return Task::none();
    // This assignment destroys the KeyPressed that key points to, so key must not be read after
    // it. The window check has to stay above.
    msg = std::move(*converted);
  }
  // 2. The events that end a middle-button pan.
  if (std::holds_alternative<message::PanReleased>(msg)) {
    end_pan(*this);
    return Task::none();
  }
  if (const auto* pointer = std::get_if<message::PointerEvent>(&msg)) {
    if (pointer->window == main_window) {
      if (pointer->kind == PointerEventKind::PointerLeft) {
        // Cleared before the pan ends, so end_pan finds no cursor and leaves the path's rubber
        // band alone; the media viewers are still placed if a pan was running.
        canvas_cursor.reset();
        follow_pointer_with_viewcube(*this, std::nullopt);
        end_pan(*this);
      } else if (pointer->kind == PointerEventKind::MiddleReleased || pointer->kind == PointerEventKind::FocusLost) {
        // Losing the focus ends the pan as a release does, since the release itself may then never
        // arrive and the drawing would go on following the pointer.
        end_pan(*this);
      }
    } else if (pointer->kind == PointerEventKind::MiddleReleased) {
      // A button pressed over the main window can be released over another one, and that release
      // has to end the pan too. Other pointer events from those windows are ignored.
      end_pan(*this);
    }
    return Task::none();
  }
  if (const auto* window = std::get_if<message::WindowEvent>(&msg)) {
    // Unlike the events above, this one does not return: the same message goes on to
    // handle_window_event in the visit.
    if (window->window == main_window && window->event.kind == WindowEventKind::Unfocused) end_pan(*this);
  }
  // 3. The dispatch.
  PreviewerApp& app = *this;
  // The message is visited as an lvalue, so handlers get a mutable reference and may move its
  // contents out; nothing may rely on msg afterwards. The settings lambdas pass the whole variant
  // on, because handle_settings_edit tells the kinds apart itself. A new message type without a
  // lambda still compiles, as the generic one at the end accepts it and does nothing. An exact
  // non-template lambda wins over that generic one.
  return std::visit(
      Overloaded{
          [&](message::Open&) { return handle_open(app); },
          [&](message::OpenDialogClosed& m) { return handle_open_dialog_closed(app, std::move(m)); },
          [&](message::OpenPath& m) { return open_unless_edits_would_be_lost(app, m.path, m.unsaved_edits_answered); },
          [&](message::OpenDroppedFile& m) { return open_unless_edits_would_be_lost(app, m.path, false); },
          [&](message::DrawingLoaded& m) { return handle_drawing_loaded(app, std::move(m)); },
          [&](message::LoadStageResult& m) { return handle_load_stage_result(app, m); },
          [&](message::ViewportGridReady& m) { return handle_viewport_grid_ready(app, m); },
          [&](message::DrawingShown& m) { return handle_drawing_shown(app, m); },
          [&](message::Help& m) {
            // A failed lookup of the program's directory is passed on as an empty optional, and
            // the help task is still started.
            auto dir = i18n::executable_dir();
            return help_task(app, m.window, dir ? std::optional(*dir) : std::nullopt);
          },
          [&](message::CursorMoved& m) { return handle_cursor_moved(app, m); },
          [&](message::ZoomExtents&) { return handle_zoom_extents(app); },
          [&](message::CanvasScrolled& m) { return handle_canvas_scrolled(app, m); },
          [&](message::PanPressed&) { return handle_pan_pressed(app, Clock::now()); },
          [&](message::ActivateViewport&) { return handle_activate_viewport(app); },
          [&](message::RestoreViewports&) { return handle_restore_viewports(app); },
          [&](message::FocusViewport&) { return handle_focus_viewport(app); },
          [&](message::OneToOneDragStarted&) { return handle_one_to_one_drag(app, true); },
          [&](message::OneToOneDragEnded&) { return handle_one_to_one_drag(app, false); },
          [&](message::OneToOneResize& m) { return handle_one_to_one_resize(app, m); },
          [&](message::CorrectScale&) { return handle_correct_scale(app); },
          [&](message::Nudge& m) { return handle_nudge(app, m); },
          [&](message::EnterOneToOne& m) { return handle_enter_one_to_one(app, m.area); },
          [&](message::Save& m) {
            // The follow-ups are checked in this order: exit wins over opening another drawing,
            // and save_as is read only when neither is asked for.
            if (m.then_exit) return handle_save_and_exit(app);
            if (m.then_open) return handle_save_and_open(app, std::move(*m.then_open));
            return save_or_save_as(app, m.save_as);
          },
          [&](message::SaveTo& m) { return handle_save_to(app, std::move(m)); },
          [&](message::SaveFinished& m) { return handle_save_finished(app, std::move(m)); },
          [&](message::Cancel&) { return handle_cancel(app); },
          [&](message::Confirm&) { return handle_confirm(app); },
          [&](message::SelectAll&) { return handle_select_all(app); },
          [&](message::Erase& m) { return handle_erase(app, m.at_once); },
          [&](message::StartOriginPick&) { return handle_start_origin_pick(app); },
          [&](message::OriginPicked& m) { return handle_origin_picked(app, m.area); },
          [&](message::ExplodeSelection&) { return handle_explode_selection(app); },
          [&](message::TypedKeyTimeout&) { return handle_typed_key_timeout(app, Clock::now()); },
          [&](message::PathDrawKey& m) { return handle_path_draw_key(app, m.character); },
          [&](message::CanvasExited&) { return handle_canvas_exited(app); },
          [&](message::ModifiersChanged& m) {
            // Only Shift is remembered from the modifiers; Ctrl, Alt and Cmd reach the key stage
            // with each press.
            app.shift_held = m.modifiers.shift;
            return Task::none();
          },
          [&](message::TypedKey& m) { return serial::read_typed_command(app, m.character); },
          [&](message::Undo&) { return handle_undo_redo(app, HistoryDirection::Undo); },
          [&](message::Redo&) { return handle_undo_redo(app, HistoryDirection::Redo); },
          [&](message::CanvasEvent&) { return handle_canvas_press(app); },
          [&](message::CanvasReleased&) { return handle_canvas_release(app); },
          [&](message::CanvasRightPressed&) { return handle_right_press(app); },
          [&](message::TabPressed& m) { return handle_tab_pressed(app, m.tab); },
          [&](message::TabReleased& m) { return handle_tab_released(app, m.tab); },
          [&](message::DragWindow&) { return handle_drag_window(app); },
          [&](message::SelectTab& m) { return handle_select_tab(app, m.tab); },
          [&](message::CloseRequested&) { return quit_prompt(app); },
          [&](message::ExitPressed&) { return handle_exit_pressed(app, std::chrono::steady_clock::now()); },
          [&](message::ExitConfirmTimeout&) { return handle_exit_timeout(app, std::chrono::steady_clock::now()); },
          [&](message::Exit&) { return handle_exit(app); },
          [&](message::ExitCancelled&) {
            // Withdraws the exit that was tied to a save, so that the flag does not outlast the
            // user's change of mind.
            app.exit_after_save = false;
            return Task::none();
          },
          [&](message::FetchMainWindowHandle&) { return fetch_main_window_handle(app); },
          [&](message::MainWindowHandle& m) { return handle_main_window_handle(app, m.handle); },
          [&](message::FetchOneToOneWindowHandle& m) { return fetch_one_to_one_handle(m.window); },
          [&](message::OneToOneWindowHandle& m) { return handle_one_to_one_handle(app, m); },
          [&](message::OpenOneToOneWindow&) { return open_one_to_one_window(app); },
          [&](message::CloseOneToOne&) { return handle_close_one_to_one(app); },
          [&](message::RefreshMonitors& m) { return handle_refresh_monitors(app, m); },
          [&](message::StartupTick&) { return handle_startup_tick(app); },
          [&](message::HoverTick&) { return handle_hover_tick(app, std::chrono::steady_clock::now()); },
          [&](message::GridRowsChanged&) { return handle_settings_edit(app, msg); },
          [&](message::GridColsChanged&) { return handle_settings_edit(app, msg); },
          [&](message::ColFrameChanged&) { return handle_settings_edit(app, msg); },
          [&](message::RowFrameChanged&) { return handle_settings_edit(app, msg); },
          [&](message::MonitorHeightChanged&) { return handle_settings_edit(app, msg); },
          [&](message::VerticalPixelsChanged&) { return handle_settings_edit(app, msg); },
          [&](message::CorrectionChanged&) { return handle_settings_edit(app, msg); },
          [&](message::OffsetStepChanged&) { return handle_settings_edit(app, msg); },
          [&](message::StartFullscreenToggled&) { return handle_settings_edit(app, msg); },
          [&](message::FullscreenPresetSelected&) { return handle_settings_edit(app, msg); },
          [&](message::PanelDockToggled&) { return handle_settings_edit(app, msg); },
          [&](message::LanguageSelected& m) { return handle_language_selected(app, m.choice); },
          [&](message::MoveToOriginKey&) { return handle_move_to_origin_key(app); },
          [&](message::PositionRequested& m) { return handle_position_requested(app, m); },
          [&](message::ApplyCalibration& m) { return handle_apply_calibration(app, m); },
          [&](message::SerialPorts& m) {
            // Cleared before the ports are handed over, so that serial_ports_detected already sees
            // the detection as finished, even when the list is empty.
            app.serial_detect_running = false;
            serial::serial_ports_detected(app, std::move(m.ports));
            return Task::none();
          },
          [&](message::MediaFileChosen& m) {
            // Without a chosen path the address field keeps its text. The drawing's own path goes
            // along as the second input for working out the text.
            if (m.path) app.media.url_text = media::media_file_path(*m.path, app.document_path);
            return Task::none();
          },
          [&](message::EnterFullscreen&) { return handle_enter_fullscreen(app); },
          [&](message::RestoreWindow&) { return handle_restore_window(app); },
          [&](message::NextDisplay&) { return handle_next_display(app); },
          [&](message::CheckMaximized&) { return handle_check_maximized(app); },
          [&](message::ApplyViewportGrid& m) { return handle_apply_viewport_grid(app, m); },
          [&](message::ViewportGrid& m) { return handle_viewport_grid(app, m); },
          [&](message::IndependentViewportsToggled& m) { return handle_independent_viewports(app, m); },
          [&](message::DisplaySettingChanged& m) { return handle_display_setting(app, m.setting); },
          [&](message::Path& m) { return path::handle_path_message(app, std::move(m.message)); },
          [&](message::Circuit& m) { return circuit::handle_circuit_message(app, std::move(m.message)); },
          [&](message::Media& m) { return media::media_panel_update(app, std::move(m.message)); },
          [&](message::Serial& m) { return serial::serial_panel_update(app, std::move(m.message)); },
          [&](message::WindowEvent& m) { return handle_window_event(app, m); },
          // Messages without an effect of their own, and those whose tools are not in the program.
          [&](auto&) { return Task::none(); },
      },
      msg);
}

}  // namespace vorn::previewer
