#pragma once

// The other fits of the views: a paper-space viewport through which the user works in model space,
// every tile of the "Model" layout at once, the viewport mosaic as one continuous picture, and a
// set of entities. Like zoom extents they keep the cameras' orientations, move the viewport
// generation after every fit, and leave every camera as it was when nothing usable is found.

#include <array>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "vorn_core/geometry/camera.hpp"
#include "scene/mod/scene.hpp"
#include "scene/view/drawing_views.hpp"

namespace vorn::scene {

// Fits the active paper-space viewport to the box and writes the new view into its VIEWPORT
// entity; false without an active viewport, for a zoom-locked one, or without a camera for it.
bool fit_active_paper_viewport(Scene& scene, DrawingViews& views, const FittedBox& box);

// Zoom extents, and then every other tile of the "Model" layout fitted to the same box with its own
// aspect. With one tile, or outside "Model", it is zoom extents.
void zoom_extents_all_viewports(Scene& scene, DrawingViews& views);

// Zoom extents of the mosaic: the box framed by the whole grid of cells, the live camera on the
// active cell and the other cells derived from it. Without the mosaic it is zoom extents.
void zoom_extents_mosaic(Scene& scene, DrawingViews& views);

// Fits the view (the active paper-space viewport when there is one) to the entities; false when
// they give no box or the fit was refused.
bool zoom_to_handles(Scene& scene, DrawingViews& views, const std::vector<zaruziru::Handle>& handles);

}  // namespace vorn::scene
