#pragma once

#include "zaruziru/basic_types/geometry.hpp"

namespace zaruziru {

// The ways an entity field follows a matrix, by what the field means.
namespace transform_rules {

// A world position: the full matrix with the homogeneous division.
inline Vector3 point(const Matrix4& m, const Vector3& p) { return m.transform_point(p); }
// A vector whose length matters: the 3 x 3 part only.
inline Vector3 direction(const Matrix4& m, const Vector3& v) { return m.transform_vector(v); }
// A normal or unit direction: the 3 x 3 part, then normalised unless it came out zero.
inline Vector3 unit(const Matrix4& m, const Vector3& n) { return m.transform_vector(n).normalized_or_self(); }
// Factor for radii, heights and sizes: the length of the image of the world X axis.
double length_factor(const Matrix4& m);
// A rotation about the world Z axis, re-measured from the image of (cos r, sin r, 0); kept when
// that image has no X or Y component.
double world_angle(const Matrix4& m, double angle);

// The axes of the object coordinate system of a normal (arbitrary axis rule).
struct ObjectFrame {
  Vector3 x;
  Vector3 y;
  Vector3 n;

  static ObjectFrame of(const Vector3& normal);
  Vector3 to_world(const Vector3& p) const { return x * p.x + y * p.y + n * p.z; }
  Vector3 to_object(const Vector3& w) const { return {x.dot(w), y.dot(w), n.dot(w)}; }
};

// Carries points stored in the object coordinate system of a normal through a matrix: old frame
// to world, the point rule, then into the frame of the transformed normal.
class ObjectPointMap {
 public:
  ObjectPointMap(const Matrix4& m, const Vector3& old_normal);

  Vector3 map(const Vector3& p) const { return to_.to_object(point(m_, from_.to_world(p))); }
  // The transformed normal, normalised once.
  const Vector3& new_normal() const { return new_normal_; }
  const ObjectFrame& old_frame() const { return from_; }
  const ObjectFrame& new_frame() const { return to_; }

 private:
  const Matrix4& m_;
  Vector3 new_normal_;
  ObjectFrame from_;
  ObjectFrame to_;
};

// A world offset expressed in the object coordinate system of a normal.
inline Vector3 object_offset(const Vector3& normal, const Vector3& offset) {
  return ObjectFrame::of(normal).to_object(offset);
}

}  // namespace transform_rules
}  // namespace zaruziru
