#pragma once

// The windows of the panels' pick modes in the drawing area, and the media tab's marker pick, which
// collects markers into the selection (the path tab's picks press in previewer/path/pick_lists). A
// press on nothing starts a window of the mode; the next press closes it, whatever its size.

#include <optional>

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

// One press while the marker pick is on: the marker under the pointer, or the markers of the
// mode's window, join the selection (Shift takes them out).
void marker_pick_press(PreviewerApp& app);

// The rubber bands of the pending mode windows follow the cursor.
void update_pick_bands(PreviewerApp& app, Size2 cursor);
// A window of a pick mode waits for its second press.
bool pick_window_pending(const PreviewerApp& app);
// Forgets every pending mode window.
void clear_pick_windows(PreviewerApp& app);

}  // namespace vorn::previewer
