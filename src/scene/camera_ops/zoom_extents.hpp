#pragma once

// Zoom extents: the live camera fitted to what the current space shows (model space, or a paper
// layout's sheet and content), and the first fit of a freshly opened drawing to the extents its
// loading prepared. A fit keeps the camera's orientation, moves its target to the box's middle and
// sets its distance so that the box fills the view with a margin; every fit moves the viewport
// generation so that the next frame is built anew. Nothing usable to fit leaves the camera as it is.

#include <array>
#include <optional>

#include "vorn_core/geometry/camera.hpp"
#include "scene/mod/scene.hpp"
#include "scene/view/drawing_views.hpp"

namespace vorn::scene {

// The box zoom extents would fit in the current layout; none when nothing contributes.
std::optional<FittedBox> current_space_extents(Scene& scene, DrawingViews& views);

// Fits the live camera to the current space; false when nothing was fitted.
bool zoom_extents(Scene& scene, DrawingViews& views);

// The first fit after loading: the prepared box (min x, y, z, max x, y, z) grown by the model
// layout's fills, wipeouts and pictures; without a box, or outside "Model", it is zoom_extents.
bool zoom_to_prepared_extents(Scene& scene, DrawingViews& views, const std::optional<std::array<float, 6>>& box);

}  // namespace vorn::scene
