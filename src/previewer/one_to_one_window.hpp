#pragma once

// The 1:1 window: the second window of the application, which shows the side panel so that the
// panel can sit on another monitor than the drawing. It opens at its remembered place, reports its
// handle and scale factor, and its moves are remembered at once. At start the application opens
// it, and then, when no drawing was named, the open dialog: one request after the other.

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

// The toolkit id of the 1:1 window (the main window's is 1).
inline constexpr WindowId kOneToOneWindow{2};
// The size it opens at, in logical pixels.
inline constexpr Size2 kOneToOneOpenSize{420.0f, 900.0f};

// Opens the 1:1 window unless it is open: at its remembered place, else beside the main window on
// the docking side (inside its edge when no monitor has room beside it), else at the
// left-most monitor's top-left corner, else at (0, 0).
Task open_one_to_one_window(PreviewerApp& app);

// Serves one waiting request of the start: first the 1:1 window, then (without a drawing named
// at start) the open dialog.
Task apply_window_requests(PreviewerApp& app);

// An event of the 1:1 window: opened, moved, closed or asked to close.
Task one_to_one_window_event(PreviewerApp& app, const WindowEvent& event);

}  // namespace vorn::previewer
