#pragma once

// The presses of the panels' pick modes in the drawing area: the path tab's branch, text and
// sleeve-label picks, which collect entities into ordered lists, and the media tab's marker pick,
// which collects markers into the selection. A press on nothing starts a window of the mode; the
// next press closes it, whatever its size.

#include <optional>

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

// One press while the mode is on; what the press found comes into the mode's list (Shift takes it
// out), the list becomes the selection.
struct PickPress {
  bool found = false;
  std::size_t listed = 0;
};
PickPress branch_pick_press(PreviewerApp& app);
PickPress text_pick_press(PreviewerApp& app);
PickPress batch_pick_press(PreviewerApp& app);
void marker_pick_press(PreviewerApp& app);

// The rubber bands of the pending mode windows follow the cursor.
void update_pick_bands(PreviewerApp& app, Size2 cursor);
// A window of a pick mode waits for its second press.
bool pick_window_pending(const PreviewerApp& app);
// Forgets every pending mode window.
void clear_pick_windows(PreviewerApp& app);

}  // namespace vorn::previewer
