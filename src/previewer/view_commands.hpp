#pragma once

// Fit view and the mouse wheel over the drawing area, through the views of the open drawing.

#include "previewer/previewer_app.hpp"
#include "previewer/task.hpp"

namespace vorn::previewer {

// Fits the drawing into the view (the whole mosaic when it is on); the media viewers follow.
Task handle_zoom_extents(PreviewerApp& app);
// Zooms the viewport under the cursor (or the active one's centre) by the wheel's lines.
Task handle_canvas_scrolled(PreviewerApp& app, const message::CanvasScrolled& scrolled);

}  // namespace vorn::previewer
