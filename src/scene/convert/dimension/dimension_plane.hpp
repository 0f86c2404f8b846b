#pragma once

// A dimension whose normal is not the world z axis is drawn in its own plane: its points are taken
// into the normal's object coordinate system (the arbitrary-axis frame), the dimension is drawn there
// as a plan dimension, and every drawn point is placed back in the world through the same frame, so
// that lines, arrows, fills and texts move together.

#include <span>
#include <vector>

#include "zaruziru/entities/records/dimensions.hpp"
#include "vorn_core/geometry/wire_model.hpp"

namespace vorn::entities {

// Whether the normal asks for a plane of its own (it is finite, not degenerate and not +z).
bool dimension_has_own_plane(const zaruziru::Vector3& normal);

// The dimension with its world points (the definition points) written in the object coordinates of
// its normal, its object-coordinate points (text middle point, block insertion point, angular arc
// point) kept, and the plain normal.
zaruziru::Dimension dimension_in_object_plane(const zaruziru::Dimension& dimension);

// An affine map of drawn points: p goes to origin + x p.x + y p.y + z p.z.
struct PointMap {
  zaruziru::Vector3 origin, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  zaruziru::Vector3 apply(const zaruziru::Vector3& p) const { return origin + x * p.x + y * p.y + z * p.z; }
};

// Every point of the items (wires, fills, pick triangles, glyph quads, snaps, key vertices) through
// the map; their boxes are left to be measured again.
void map_item_points(std::span<WireModel> items, const PointMap& map);

// Every point of the items (wires, fills, pick triangles, glyph quads, snaps, key vertices) taken
// from the normal's object coordinates into the world.
void place_items_in_object_plane(std::vector<WireModel>& items, const zaruziru::Vector3& normal);

}  // namespace vorn::entities
