#pragma once

// What the panels keep in the application state beside the shell's own fields: the pending
// true-size request of an anchor pick, the mosaic saved while one cell is shown alone, the
// 1:1 window to show again after a pick, the overlay layers to rebuild, the maximise watch, the
// owner of dialogs, the grip markers, the toolbar and the notice line of the drawing area.

#include <cstdint>
#include <optional>
#include <string>

#include "vorn_core/geometry/camera.hpp"
#include "previewer/panels/grips/grip_markers.hpp"
#include "scene/viewport_navigation/view_state.hpp"

namespace vorn::previewer {

// The true-size view height waiting for the anchor the user picks.
struct PendingOneToOne {
  float view_height = 0.0f;  // drawing units
  std::uint16_t units = 0;   // the drawing's insertion-units code
};

struct PanelsState {
  std::optional<PendingOneToOne> pending_one_to_one;
  // The live camera as the last fit left it, while nothing else has been asked of the view since:
  // a 1:1 window that comes over the drawing area then fits it again to leave its room.
  std::optional<ViewCamera> fitted_camera;
  // What the status line was last given to report a true-size view: a zoom away from it takes the
  // report off the line while the line still shows it.
  std::optional<std::string> true_size_report;
  // The mosaic as it was before one cell was expanded to the whole drawing area.
  std::optional<scene::MaximizedLayout> expanded_mosaic;
  // The 1:1 window was hidden for a pick and comes back when the pick ends.
  bool show_one_to_one_after_pick = false;
  // The main window was maximised at the last check.
  bool was_maximized = false;
  // The native window that owns message boxes and dialogs.
  std::optional<std::uint64_t> dialog_owner;
  // The grip markers last built for the drawing area and what they were built for.
  panels::GripOverlayCache grip_overlay;
  // The toolbar at the top of the drawing area: shown, and its left edge.
  bool toolbar_visible = false;
  float toolbar_x = 0.0f;
  // Why the keyboard shortcut file was not applied at start, shown above the drawing area.
  std::optional<std::string> notice_text;
};

}  // namespace vorn::previewer
