#pragma once

// SOLID: the filled quadrilateral (or triangle) of four stored corners.

#include <array>

#include "zaruziru/entities/records/planar.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::entities {

using zaruziru::Vector3;

// The four edges as separate runs (a linetype restarts at every corner), the two fill triangles,
// and the corners in stored order as Node snap points and key vertices; the corners and their order
// are those of the SOLID plane (solid_corners_world, solid_corner_order).
convert::EntityGeometry convert_solid_outline(const zaruziru::Solid& solid);

}  // namespace vorn::entities
