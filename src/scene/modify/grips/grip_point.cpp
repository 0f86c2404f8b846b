/*
 * Builds the reflection matrix for a mirror line and a plane normal, returning the identity when
 * the two give no usable mirror plane.
 */
#include "scene/modify/grips/grip_point.hpp"

#include <cmath>

namespace vorn::entities {

zaruziru::Matrix4 mirror_matrix(const Vector3& first, const Vector3& second, const Vector3& normal) {
  const Vector3 along = second - first;
  if (along.length_squared() < 1e-12) return zaruziru::Matrix4::identity();
  // A zero or non-finite normal means the drawing plane: the mirror line then lies in it.
  const double inverse = 1.0 / normal.length();
  // An infinite length makes the inverse 0, which is finite, so the second test is needed as well.
  const Vector3 plane_normal = std::isfinite(inverse) && inverse > 0.0 ? normal * inverse : Vector3{0.0, 0.0, 1.0};
  const Vector3 across = along.cross(plane_normal);
  const double length = across.length();
  if (!(length > 0.0) || !std::isfinite(length)) return zaruziru::Matrix4::identity();
  const Vector3 m = across / length;
  const double offset = first.dot(m);
  const double n[3] = {m.x, m.y, m.z};
  zaruziru::Matrix4 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r.m[i][j] = (i == j ? 1.0 : 0.0) - 2.0 * n[i] * n[j];
    // Keeps the mirror plane fixed: for the plane x = 3 this is 6 in x, sending x = 1 to 5.
    r.m[i][3] = 2.0 * offset * n[i];
  }
  return r;
}

}  // namespace vorn::entities
