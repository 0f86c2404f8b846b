#pragma once

// The fitted view. The 1:1 window stands beside the main window where a monitor has room for it;
// where it has none (the main window fills its monitors, as in fullscreen), it lies over the
// drawing area's edge on the docking side. There the fitted drawing leaves its room: the fit frames
// the drawing in the part of the drawing area the window does not cover, so that no drawing lies
// under it. A view still as its fit left it stays fitted when the drawing area changes size (a
// restored window) or the 1:1 window comes over it; a view the user zoomed or panned keeps its
// camera.

#include <optional>

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

// The columns of the drawing area (from its left edge, in its logical pixels) that the open 1:1
// window covers; none when it is closed, lies beside the area, or its place is not known.
std::optional<std::array<float, 2>> panel_covered_columns(const PreviewerApp& app);

// After a fit of the single model view: fitted again into the drawing area's part that the 1:1
// window leaves free, and remembered as the fitted view. Nothing when the window covers no part.
void fit_leaving_panel_room(PreviewerApp& app);

// The drawing area changed size, or the 1:1 window came over it: a view still as its fit left it
// is fitted again, leaving the window's room; a view the user zoomed or panned since stays.
void refit_if_still_fitted(PreviewerApp& app);

}  // namespace vorn::previewer
