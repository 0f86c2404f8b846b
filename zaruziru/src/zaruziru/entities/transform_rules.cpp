/*
 * Computes scale, angle and object frames from a matrix; ObjectPointMap keeps both frames so that
 * mapping a point need not rebuild them.
 */
#include "zaruziru/entities/transform_rules.hpp"

#include <cmath>

#include "zaruziru/entities/ocs.hpp"

namespace zaruziru::transform_rules {

double length_factor(const Matrix4& m) {
  return std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0] + m.m[2][0] * m.m[2][0]);
}

double world_angle(const Matrix4& m, double angle) {
  const Vector3 d = m.transform_vector({std::cos(angle), std::sin(angle), 0.0});
  if (d.x == 0.0 && d.y == 0.0) return angle;
  return std::atan2(d.y, d.x);
}

ObjectFrame ObjectFrame::of(const Vector3& normal) {
  const Matrix3 a = arbitrary_axis_matrix(normal);
  return {{a.m[0][0], a.m[1][0], a.m[2][0]}, {a.m[0][1], a.m[1][1], a.m[2][1]}, {a.m[0][2], a.m[1][2], a.m[2][2]}};
}

// m_ is a reference, so the matrix must outlive the map. to_ reads new_normal_, which must stay
// declared before it.
ObjectPointMap::ObjectPointMap(const Matrix4& m, const Vector3& old_normal)
    : m_(m), new_normal_(unit(m, old_normal)), from_(ObjectFrame::of(old_normal)), to_(ObjectFrame::of(new_normal_)) {}

}  // namespace zaruziru::transform_rules
