#pragma once

#include "zaruziru/basic_types/geometry.hpp"

namespace zaruziru {

// The object coordinate system of a normal (the arbitrary axis rule): the matrix whose columns are
// the object X axis, Y axis and the unit normal. Object vector times it gives the world vector.
Matrix3 arbitrary_axis_matrix(const Vector3& normal);

// The world box of a box given in the object coordinate system of a normal.
BoundingBox3 object_box_to_world(const BoundingBox3& box, const Vector3& normal);

}  // namespace zaruziru
