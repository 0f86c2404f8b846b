/*
 * Runs the serial panel's steps on the application state. Some serial fields exist twice, in the
 * shell and in app.serial, so an entry point first takes the shell's values, lets the step change
 * the panel state and then gives the results back. The steps for messages, placing and scaling
 * return effects, which carry_out turns into a scene refresh, a save and tasks. Typed characters
 * take another path: they are read as short codes and sent on as messages.
 */
#include "previewer/serial_shell.hpp"

#include "previewer/edit_ops/undo_steps.hpp"
#include "previewer/edit_ops/world_pick.hpp"
#include "previewer/named_commands.hpp"
#include "previewer/settings_record.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/serial/qt/serial_port_reader.hpp"
#include "previewer/serial/serial_panel.hpp"
#include "previewer/side_panel_pick.hpp"
#include "previewer/serial/typed_command_codes.hpp"

namespace vorn::previewer::serial {
namespace {

// The shell keeps a few serial fields of its own (the settings record, the port subscription and the
// interactive-mode test read them); they follow the panel state after every step.
void copy_shell_fields(const PreviewerApp& app, SerialPanelState& state) {
  state.port_open = app.serial_open;
  state.selected_port = app.serial_port_name;
  state.default_open = app.serial_default_open;
  state.scale_text = app.serial_marker_scale_text;
  // The shell can end a placement here but not start one: an empty serial_placement sets Idle,
  // while a set one leaves the panel's own value as it is.
  if (!app.serial_placement) state.placement = SerialPlacement::Idle;
  state.scale_mode = app.serial_scale_pick_active;
  state.status = app.serial_status_text;
}

void take_shell_fields(PreviewerApp& app) { copy_shell_fields(app, app.serial); }

// The way back after a step. The port list travels only in this direction, since copy_shell_fields
// does not read app.serial_ports.
void give_shell_fields(PreviewerApp& app) {
  const SerialPanelState& state = app.serial;
  app.serial_open = state.port_open;
  app.serial_port_name = state.selected_port;
  app.serial_default_open = state.default_open;
  app.serial_marker_scale_text = state.scale_text;
  app.serial_ports = state.ports;
  app.serial_status_text = state.status;
  app.serial_scale_pick_active = state.scale_mode;
  switch (state.placement) {
    case SerialPlacement::Idle: app.serial_placement.reset(); break;
    case SerialPlacement::Marker: app.serial_placement = "marker"; break;
    case SerialPlacement::Counter: app.serial_placement = "counter"; break;
  }
}

// Snap on with the end, intersection and nearest points while the operator picks.
void start_pick(PreviewerApp& app) {
  app.object_snap.enable_point_snaps();
}

Task carry_out(PreviewerApp& app, const SerialEffects& effects) {
  if (effects.refresh_scene) refresh_scene(app);
  if (effects.clear_hover_snap) app.snap_hit.reset();
  if (effects.start_pick) start_pick(app);
  // Has to come before the save: settings_record reads the port name, the default-open switch and
  // the marker scale from the shell's fields and would otherwise write the values from before the
  // step.
  give_shell_fields(app);
  if (effects.save_settings) save_settings_now(app);
  std::vector<Task> tasks;
  // The side-panel window steps aside for the pick and comes back once no pick is left.
  if (effects.start_pick) tasks.push_back(start_pick_task(app));
  if (effects.emit_pending) tasks.push_back(emit_pending_message(app));
  if (effects.error_box)
    tasks.push_back(Task{task::NoticeBox{app.ui_text.get("serial.title"), app.serial.status.value_or(std::string()),
                                         app.main_hwnd.value_or(NativeHandle{})}});
  return Task::batch(std::move(tasks));
}

SerialContext context_of(const PreviewerApp& app) {
  // The port names are handed over as a function, so the ports are listed when a step calls it and
  // not each time a context is built.
  return SerialContext{app.ui_text, [] { return serial_port_names(); }};
}

// The drawing point under the pointer, snapped to an object snap point within the aperture.
std::optional<zaruziru::Vector3> pointer_world_point(PreviewerApp& app) {
  // Without a cursor or a pick there is no point. serial_canvas_press does not stop on that but
  // hands the empty value to place_serial_marker.
  if (!app.canvas_cursor) return std::nullopt;
  const std::optional<WorldPick> pick = pick_world_point(app, *app.canvas_cursor, app.canvas_size);
  if (!pick) return std::nullopt;
  const snap::Point3d target = pick->target();
  return zaruziru::Vector3{target[0], target[1], target[2]};
}

// The tab first, then the code's message.
Task with_tab(PanelTab tab, PreviewerMessage then) {
  std::vector<Task> tasks;
  tasks.push_back(Task::ready(message::SelectTab{static_cast<std::size_t>(tab)}));
  tasks.push_back(Task::ready(std::move(then)));
  return Task::batch(std::move(tasks));
}

// The message a complete code stands for.
Task typed_code_task(TypedCommandCode code) {
  namespace sm = serial_message;
  switch (code) {
    // The names cross here: "00" (MoveToOrigin) sends StartOriginPick, while "OR" (OriginReset)
    // sends MoveToOriginKey.
    case TypedCommandCode::MoveToOrigin: return Task::ready(message::StartOriginPick{});
    case TypedCommandCode::OriginReset: return Task::ready(message::MoveToOriginKey{});
    case TypedCommandCode::OpenDrawing: return Task::ready(message::Open{});
    case TypedCommandCode::PlaceMarker: return Task::ready(message::Serial{sm::PlaceMarker{}});
    case TypedCommandCode::PlaceCounter: return Task::ready(message::Serial{sm::PlaceCounter{}});
    case TypedCommandCode::ResetCounter: return Task::ready(message::Serial{sm::ResetCounter{}});
    case TypedCommandCode::CloseProgram: return Task::ready(message::ExitPressed{});
    case TypedCommandCode::ExplodeText: return Task::ready(message::ExplodeSelection{});
    case TypedCommandCode::ImportCircuits:
      return with_tab(PanelTab::Path, message::Path{path_message::ImportCircuitTable{}});
    case TypedCommandCode::Circuit:
      return with_tab(PanelTab::Circuit, message::Circuit{circuit_message::FetchInfo{}});
    case TypedCommandCode::PathLine: return Task::ready(message::Path{path_message::DrawStart{}});
    case TypedCommandCode::PickTexts: return Task::ready(message::Path{path_message::PickTextStart{}});
    case TypedCommandCode::BatchPick: return Task::ready(message::Path{path_message::BatchStart{}});
    case TypedCommandCode::DeleteTemporary: return Task::ready(message::Path{path_message::DeleteTemp{}});
    case TypedCommandCode::BranchPick: return Task::ready(message::Path{path_message::BranchStart{}});
  }
  // Reached only by a value outside the enumerators, since each of them returns from the switch.
  return Task::none();
}

}  // namespace

SerialPanelState shown_serial_state(const PreviewerApp& app) {
  // Filled field by field instead of copying app.serial, so the marker index is not carried along.
  // The app is const here, and nothing is given back to the shell.
  SerialPanelState state;
  state.ports = app.serial.ports;
  state.device_sn = app.serial.device_sn;
  state.device_on = app.serial.device_on;
  state.raw_data = app.serial.raw_data;
  copy_shell_fields(app, state);
  return state;
}

Task serial_panel_update(PreviewerApp& app, SerialMessage message) {
  take_shell_fields(app);
  const SerialEffects effects = serial_panel_step(app.serial, *app.scene, context_of(app), std::move(message));
  return carry_out(app, effects);
}

void serial_ports_detected(PreviewerApp& app, std::vector<std::string> ports) {
  take_shell_fields(app);
  apply_serial_port_list(app.serial, std::move(ports), true, app.ui_text);
  // Given back directly and not through carry_out, so this function itself saves no settings and
  // returns no task.
  give_shell_fields(app);
}

std::optional<Task> serial_canvas_press(PreviewerApp& app) {
  // Taken before the test, because the shell may have dropped serial_placement since the last
  // step; the panel's placement then turns Idle and the press is left to the caller.
  take_shell_fields(app);
  if (app.serial.placement == SerialPlacement::Idle) return std::nullopt;
  // The undo step encloses the scene change: it begins before the marker is placed and is recorded
  // right after, ahead of the refresh in carry_out.
  begin_undo_step(app);
  const SerialEffects effects = place_serial_marker(app.serial, *app.scene, context_of(app), pointer_world_point(app));
  record_undo_step(app);
  return carry_out(app, effects);
}

std::optional<Task> serial_confirm(PreviewerApp& app) {
  take_shell_fields(app);
  // scale_mode was just copied from serial_scale_pick_active, so the shell's flag decides whether
  // the confirmation belongs to the scaling.
  if (!app.serial.scale_mode) return std::nullopt;
  begin_undo_step(app);
  const SerialEffects effects = scale_serial_markers(app.serial, *app.scene, app.ui_text);
  record_undo_step(app);
  return carry_out(app, effects);
}

std::optional<Task> serial_cancel(PreviewerApp& app) {
  take_shell_fields(app);
  // When there was nothing to cancel, the shell's fields and the snap hit stay untouched.
  if (!cancel_serial_pick(app.serial, *app.scene, app.ui_text)) return std::nullopt;
  app.snap_hit.reset();
  give_shell_fields(app);
  return emit_pending_message(app);
}

void serial_drawing_installed(PreviewerApp& app) {
  take_shell_fields(app);
  app.serial.placement = SerialPlacement::Idle;
  app.serial.scale_mode = false;
  // Built at its first use: installing a drawing does not wait for a pass over all its entities.
  app.serial.marker_index.reset();
  // Without this the shell's scale flag would stay set, and the next take_shell_fields would
  // switch scale_mode on again.
  give_shell_fields(app);
}

Task read_typed_command(PreviewerApp& app, char32_t character) {
  TypedCodeBuffer buffer{app.typed_code, app.last_code_key};
  const TypedOutcome outcome =
      read_typed_character(buffer, character, std::chrono::steady_clock::now(), app.path_drawing);
  // The buffer is a local copy, so it is written back before any return. Between two key presses a
  // half-typed code lives only in these two fields.
  app.typed_code = buffer.text;
  app.last_code_key = buffer.last_key;
  // A code ends the shell's erase mode and any window selection being dragged; the panels' own
  // picks stay.
  auto clear_modes = [&app] {
    // Read before the resets below, which would change the answer. An origin pick counts as active
    // but is not ended here.
    const bool active = app.in_interactive_mode() || app.erase_state != 0 || app.origin_pick_active;
    if (active) {
      app.erase_state = 0;
      app.selection_corner.reset();
      app.selection_band.reset();
    }
    return active;
  };
  if (const auto* key = std::get_if<typed_outcome::PathKey>(&outcome.what))
    return Task::ready(message::PathDrawKey{static_cast<char32_t>(key->key)});
  // The first "E" sends message::Erase. A second one within the pause completes "EE" instead, and
  // clear_modes then sets erase_state back to 0 before DeleteTemp is sent.
  if (std::holds_alternative<typed_outcome::Erase>(outcome.what)) {
    clear_modes();
    return Task::ready(message::Erase{});
  }
  const auto* code = std::get_if<typed_outcome::Code>(&outcome.what);
  if (!code) return Task::none();
  const bool was_active = clear_modes();
  std::vector<Task> tasks;
  // A code that starts no new pick lets the side-panel window come back once no pick is left.
  if (was_active && !code->entry.stays_hidden) tasks.push_back(emit_pending_message(app));
  // Added after the pending message, so the code's own message comes last in the batch. During a
  // pick, "RC" gives both messages and "FL" only its own.
  tasks.push_back(typed_code_task(code->entry.code));
  return Task::batch(std::move(tasks));
}

}  // namespace vorn::previewer::serial
