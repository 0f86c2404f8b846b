#pragma once

// The corners of a SOLID (or TRACE) in world coordinates and the order in which they make a
// quadrilateral whose edges do not cross.

#include <array>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/entities/records/planar.hpp"

namespace vorn::scene {

using zaruziru::Vector3;

// The stored corners through the object coordinate system of the normal (used as stored).
std::array<Vector3, 4> solid_corners_world(const zaruziru::Solid& solid);

// (0, 1, 3, 2), the stored convention, or (0, 1, 2, 3) when the stored order already gives a simple
// outline and the convention would cross itself.
std::array<int, 4> solid_corner_order(const std::array<Vector3, 4>& corners);

// Whether segment a-b properly crosses segment c-d in the plane of the normal.
bool corner_segments_cross(const Vector3& normal, const std::array<Vector3, 4>& corners, int a, int b, int c, int d);

}  // namespace vorn::scene
