#pragma once

// SOLID: the filled quadrilateral (or triangle) of four stored corners.

#include <array>

#include "entities/records/planar.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::entities {

using zaruziru::Vector3;

// The four corners in world coordinates, in stored order: the stored corners set into the
// arbitrary-axis frame of the extrusion (as stored when the extrusion is +Z within 1e-10).
std::array<Vector3, 4> solid_world_corners(const zaruziru::Solid& solid);

// The order in which the corners run round the outline: 0, 1, 3, 2 (a SOLID stores its corners
// across the quadrilateral), unless that order crosses itself and the stored order 0, 1, 2, 3 does
// not (crossings judged in the plane of the corners). Corners that span no plane keep 0, 1, 3, 2.
std::array<int, 4> solid_outline_order(const std::array<Vector3, 4>& corners);

// The four edges as separate runs (a linetype restarts at every corner), the two fill triangles,
// and the corners in stored order as Node snap points and key vertices.
convert::EntityGeometry convert_solid_outline(const zaruziru::Solid& solid);

}  // namespace vorn::entities
