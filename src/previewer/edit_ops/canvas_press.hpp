#pragma once

// A press of the primary button in the drawing area: handed to the pick or placement mode that is
// waiting for it, or else a plain selection press (drop a held grip, take hold of a grip, finish a
// selection window, pick the entity under the pointer or start a window).

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

Task handle_canvas_press(PreviewerApp& app);
// The primary button let go in the drawing area: a window dragged open ends there.
Task handle_canvas_release(PreviewerApp& app);

// The selection press on its own; the entity a plain click picked, if any.
std::optional<Handle> selection_press(PreviewerApp& app);

// The model viewport under the cursor becomes the active one.
void activate_viewport_under_cursor(PreviewerApp& app);

}  // namespace vorn::previewer
