/*
 * Turns the application state into one line of prompt text in two steps. prompt_state_of copies
 * flags and counts out of the application without changing it, and status_prompt tests them from
 * top to bottom. The order of those tests is the priority when several facts hold at once: an
 * armed erase, then the active modes, then a typed command, and last the plain selection. A new
 * mode therefore needs a field, a line that fills it and a test at the right height.
 */
#include "previewer/status_prompt.hpp"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "previewer/previewer_app.hpp"

namespace vorn::previewer::panels {
namespace {

std::string with_count(const i18n::UiText& texts, std::string_view key, std::size_t count) {
  // The argument array holds only a view of this string, so it must be a named local that lives
  // until format returns.
  const std::string n = fmt::format("{}", count);
  const std::array<std::pair<std::string_view, std::string_view>, 1> args{{{"count", n}}};
  return texts.format(key, args);
}

}  // namespace

std::string status_prompt(const i18n::UiText& texts, const PromptState& s) {
  // An armed erase with objects asks for Enter; without, it asks for the objects first.
  if (s.erase == EraseStage::WaitingForConfirmation) return with_count(texts, "cad.prompt.eraseConfirm", s.erase_count);
  if (s.erase == EraseStage::WaitingForSelection) return texts.get("cad.prompt.select");
  if (s.move_to_origin) return texts.get("cad.prompt.moveAllOrigin");
  if (s.grip_dragged) return texts.get("cad.prompt.gripPoint");
  if (s.media_marker_pick) return texts.get(s.media_marker_corner ? "cad.prompt.corner" : "viewer.pickMarkers");
  if (s.media_insertion_point) return texts.get("viewer.pickPoint");
  if (s.serial_scale_pick) return texts.get("serial.scaleSelectHint");
  if (s.serial_placement == SerialPlacementKind::SerialNumberMarker) return texts.get("serial.markerPlaceHint");
  if (s.serial_placement == SerialPlacementKind::CounterMarker) return texts.get("serial.counterPlaceHint");
  if (s.path_drawing) {
    // The arc switch has no say before the first vertex: with 0 vertices the start prompt shows
    // even in arc mode.
    if (s.path_vertices == 0) return texts.get("path.promptStart");
    return texts.get(s.path_arc_mode ? "path.promptArcNext" : "path.promptLineNext");
  }
  if (s.text_pick) {
    // A window corner already set comes before the count: with 2 texts picked and a corner placed,
    // the line asks for the corner.
    if (s.text_pick_corner) return texts.get("cad.prompt.corner");
    if (s.picked_texts > 0) return with_count(texts, "path.pickTextSelected", s.picked_texts);
    return texts.get("path.pickTextHint");
  }
  if (s.branch_pick) return texts.get(s.branch_pick_corner ? "cad.prompt.corner" : "path.branchOnePath");
  if (s.sleeve_pick) {
    if (s.sleeve_pick_corner) return texts.get("cad.prompt.corner");
    if (s.picked_sleeves > 0) return with_count(texts, "path.pickTextSelected", s.picked_sleeves);
    return texts.get("path.batchPickHint");
  }
  if (s.line_number_insertion) return texts.get("path.batchPointHint");
  // The line asks what the 1:1 tab's status asks for: the anchor, not a selection.
  if (s.anchor_pick) return texts.get("message.pickPrompt");
  // Reached only when no mode above returned, so typed characters do not replace the prompt of a
  // running pick.
  if (!s.typed_command.empty()) {
    const std::array<std::pair<std::string_view, std::string_view>, 1> args{{{"command", s.typed_command}}};
    return texts.format("cad.prompt.commandInput", args);
  }
  if (s.selection_corner) return texts.get("cad.prompt.corner");
  // Tested before the count, so with 3 objects selected and remove mode on, the line shows the
  // remove prompt and not the 3.
  if (s.remove_mode) return texts.get("cad.prompt.remove");
  if (s.selected > 0) return with_count(texts, "cad.prompt.selected", s.selected);
  return texts.get("cad.prompt.select");
}

PromptState prompt_state_of(const PreviewerApp& app) {
  PromptState s;
  // Without a scene the count is 0, so an armed erase then waits for a selection.
  const std::size_t selected = app.scene ? app.scene->selected_handles.size() : 0;
  if (app.erase_state != 0) {
    s.erase = selected > 0 ? EraseStage::WaitingForConfirmation : EraseStage::WaitingForSelection;
    s.erase_count = selected;
  }
  s.move_to_origin = app.origin_pick_active;
  s.grip_dragged = app.grip_drag.has_value();
  s.media_marker_pick = app.media_pick_url.has_value();
  // The corner counts only while its own pick is active; one left in the window state is ignored
  // otherwise. The text, branch and sleeve picks below follow the same rule.
  s.media_marker_corner = s.media_marker_pick && app.marker_window.corner.has_value();
  s.media_insertion_point = app.media_insert_url.has_value();
  s.serial_scale_pick = app.serial_scale_pick_active;
  if (app.serial_placement) {
    // Every stored value other than "counter" gives the serial number prompt.
    s.serial_placement = *app.serial_placement == "counter" ? SerialPlacementKind::CounterMarker
                                                            : SerialPlacementKind::SerialNumberMarker;
  }
  s.path_drawing = app.path_drawing;
  s.path_vertices = app.path_points.size();
  // The drawing's arc switch, not the kind of the last segment: it decides the next segment.
  s.path_arc_mode = app.path_panel.arc_mode;
  s.text_pick = app.text_pick_active;
  // The pick modes draw windows of their own.
  s.text_pick_corner = s.text_pick && app.text_window.corner.has_value();
  s.picked_texts = app.picked_texts.size();
  s.branch_pick = app.branch_pick_active;
  s.branch_pick_corner = s.branch_pick && app.branch_window.corner.has_value();
  s.sleeve_pick = app.batch_pick_active;
  s.sleeve_pick_corner = s.sleeve_pick && app.batch_window.corner.has_value();
  s.picked_sleeves = app.sleeve_texts.size();
  s.line_number_insertion = app.batch_point_active;
  s.anchor_pick = app.position_pick_active;
  s.typed_command = app.typed_code;
  s.selection_corner = app.selection_corner.has_value();
  s.remove_mode = app.shift_held;
  s.selected = selected;
  return s;
}

}  // namespace vorn::previewer::panels
