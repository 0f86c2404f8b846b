/*
 * Derives the axes of an object coordinate system from its normal and uses them for a matrix or
 * for turning a box into world space.
 */
#include "zaruziru/entities/ocs.hpp"

#include <cmath>

namespace zaruziru {

namespace {

struct Axes {
  Vector3 x, y, n;
};

Axes object_axes(const Vector3& normal) {
  Vector3 n = normal;
  double len2 = n.z * n.z + (n.x * n.x + n.y * n.y);
  if (len2 > 0.0) n = n / std::sqrt(len2);
  // Near-vertical normals take world Y, as world Z would be almost parallel to them; (0, 0, 1)
  // gives x = (1, 0, 0).
  constexpr double kLimit = 1.0 / 64.0;
  Vector3 helper = (std::abs(n.x) < kLimit && std::abs(n.y) < kLimit) ? Vector3{0, 1, 0} : Vector3{0, 0, 1};
  Vector3 x = helper.cross(n).normalized_or_self();
  Vector3 y = n.cross(x).normalized_or_self();
  return {x, y, n};
}

}  // namespace

Matrix3 arbitrary_axis_matrix(const Vector3& normal) {
  Axes a = object_axes(normal);
  Matrix3 r;
  r.m[0] = {a.x.x, a.y.x, a.n.x};
  r.m[1] = {a.x.y, a.y.y, a.n.y};
  r.m[2] = {a.x.z, a.y.z, a.n.z};
  return r;
}

BoundingBox3 object_box_to_world(const BoundingBox3& box, const Vector3& normal) {
  if (normal.x == 0.0 && normal.y == 0.0 && normal.z == 1.0) return box;
  Axes a = object_axes(normal);
  BoundingBox3 out = BoundingBox3::empty();
  // Bits select max per axis: corner 5 is max x, min y, max z.
  for (int corner = 0; corner < 8; ++corner) {
    double x = (corner & 1) ? box.max.x : box.min.x;
    double y = (corner & 2) ? box.max.y : box.min.y;
    double z = (corner & 4) ? box.max.z : box.min.z;
    out.include(a.x * x + a.y * y + a.n * z);
  }
  return out;
}

}  // namespace zaruziru
