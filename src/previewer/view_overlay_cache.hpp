#pragma once

// The grip markers of the application's selection for a drawing area of the given size, built
// once per change of what they depend on and shared with every caller until then.

#include "previewer/panels/grips/grip_markers.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer::panels {

GripMarkers view_overlay_cache(PreviewerApp& app, float width, float height);

}  // namespace vorn::previewer::panels
