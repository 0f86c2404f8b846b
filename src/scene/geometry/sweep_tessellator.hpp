#pragma once

// The sweep-line tessellator behind large outlines (the one file that includes the GLU header).

#include <optional>
#include <span>
#include <vector>

#include "scene/geometry/polygon_plane.hpp"

namespace vorn::entities {

// Triangles of the outlines under the odd winding rule, counter-clockwise in (u, v) of the axes.
// Input corners come back as exact copies; where outlines cross, the crossing is a new point
// interpolated in space. None when the tessellator reports an error or a coordinate is not finite.
// Each thread keeps one tessellator of its own.
std::optional<std::vector<Vector3>> sweep_tessellate(std::span<const std::span<const Vector3>> contours,
                                                     const PolygonAxes& axes);

}  // namespace vorn::entities
