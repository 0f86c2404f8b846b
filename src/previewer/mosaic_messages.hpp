#pragma once

// The application's handling of the mosaic buttons: "Apply split" asks the main window for its
// scale factor first; "Independent views" builds the grid at once. Both are ignored while a pick,
// placement or drag waits for the pointer, and the media viewers follow the new cells.

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

Task handle_apply_viewport_grid(PreviewerApp& app, const message::ApplyViewportGrid& request);
Task handle_viewport_grid(PreviewerApp& app, const message::ViewportGrid& grid);
Task handle_independent_viewports(PreviewerApp& app, const message::IndependentViewportsToggled& toggled);

}  // namespace vorn::previewer
