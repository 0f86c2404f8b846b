#pragma once

// The origin pick (typed "00"): every entity the current space shows is selected, the user clicks a
// point (snapped to the drawing where it can be) and the selection is moved so that the point
// becomes the drawing's origin, as one history entry, after which the drawing is saved.

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

Task handle_start_origin_pick(PreviewerApp& app);
Task handle_origin_picked(PreviewerApp& app, Size2 area);

}  // namespace vorn::previewer
