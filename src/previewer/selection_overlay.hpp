#pragma once

// What the drawing area's selection and snap layer shows: the rubber band of the window being
// dragged by the pick in force, and the marker of the current object snap.

#include <optional>

#include "snap/snap_marker.hpp"

namespace vorn::previewer {
struct PreviewerApp;
}

namespace vorn::previewer::panels {

// The layer's state for the application as it stands, or none when it has nothing to show. Of the
// windows of the media-marker, text, branch and sleeve picks and of the plain selection, the first
// whose mode is on is drawn (the plain selection's when none of the four is); it is a crossing
// window when its first corner lies right of the pointer.
std::optional<snap::SnapOverlayState> selection_overlay_state(const PreviewerApp& app);

}  // namespace vorn::previewer::panels
