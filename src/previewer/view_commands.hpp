#pragma once

// Fit view, the mouse wheel, the middle-button pan and the viewport commands over the drawing
// area, through the views of the open drawing.

#include <chrono>

#include "previewer/previewer_app.hpp"
#include "previewer/task.hpp"

namespace vorn::previewer {

// Fits the drawing into the view (the whole mosaic when it is on); the media viewers follow.
Task handle_zoom_extents(PreviewerApp& app);
// Zooms the viewport under the cursor (or the active one's centre) by the wheel's lines.
Task handle_canvas_scrolled(PreviewerApp& app, const message::CanvasScrolled& scrolled);

// A middle press starts a pan of the viewport under the cursor; a second press within 300 ms of the
// one before fits the drawing instead.
Task handle_pan_pressed(PreviewerApp& app, std::chrono::steady_clock::time_point now);
// One pan step: the view follows the pointer from where it last was. The first move of a pan only
// marks where it starts.
void pan_to_pointer(PreviewerApp& app, Size2 pointer);
// The model viewport under the cursor becomes the active one (not while the true-size anchor is picked).
Task handle_activate_viewport(PreviewerApp& app);
// Back to one viewport: an expanded cell goes back into its mosaic first, then the grid is 1 x 1.
Task handle_restore_viewports(PreviewerApp& app);
// Shows the active cell alone over the whole drawing area, or brings the mosaic back.
Task handle_focus_viewport(PreviewerApp& app);

// While PERF is on, leaves the navigation gesture received at `start` with the views, for the
// timing lines of the frame that shows it.
void note_navigation_gesture(const scene::Scene& scene, scene::DrawingViews& views, scene::NavigationMode op,
                             std::chrono::steady_clock::time_point start);

// The viewport and mosaic commands wait while a pick, placement or grip drag needs the pointer.
bool viewport_commands_blocked(const PreviewerApp& app);
// A selection window being drawn is dropped by the viewport and mosaic commands.
void clear_selection_window(PreviewerApp& app);

}  // namespace vorn::previewer
