#pragma once

// The camera through which a paper-space VIEWPORT shows model space, from its view data. A view
// whose data puts it far away from the drawing (a target at the origin with a centre outside the
// drawing, as some writers store it) is shown around the drawing instead.

#include <optional>

#include "zaruziru/basic_types/handle.hpp"
#include "vorn_core/geometry/camera.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {

std::optional<ViewCamera> viewport_camera(const Scene& scene, zaruziru::Handle viewport);

}  // namespace vorn::scene
