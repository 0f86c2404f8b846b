/*
 * Carries out the longer matrix and box operations on plain doubles stored row by row. Points are
 * column vectors, so in a product a * b the right factor acts first. A box grows from an inverted
 * infinite start, and a NaN coordinate leaves the box's own value in place.
 */
#include "zaruziru/basic_types/geometry.hpp"

#include <limits>

namespace zaruziru {

Matrix3 Matrix3::multiply(const Matrix3& a, const Matrix3& b) {
  Matrix3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  // Built in a separate matrix, so the result may be assigned to one of the operands.
  return r;
}

Matrix4 Matrix4::rotation(const Vector3& axis, double angle) {
  double c = std::cos(angle);
  double s = std::sin(angle);
  double t = 1.0 - c;
  double x = axis.x, y = axis.y, z = axis.z;
  double len2 = x * x + y * y + z * z;
  // The formula below holds for a unit axis only. For (0, 0, 5), z becomes 1, so t * z * z + c is
  // 1 and the upper-left block is c, -s, s, c.
  if (len2 > 0.0) {
    double len = std::sqrt(len2);
    x /= len;
    y /= len;
    z /= len;
  }
  Matrix4 r;
  r.m[0] = {t * x * x + c, t * x * y - s * z, t * x * z + s * y, 0.0};
  r.m[1] = {t * x * y + s * z, t * y * y + c, t * y * z - s * x, 0.0};
  r.m[2] = {t * x * z - s * y, t * y * z + s * x, t * z * z + c, 0.0};
  r.m[3] = {0.0, 0.0, 0.0, 1.0};
  return r;
}

Matrix4 Matrix4::scale_about_point(const Vector3& factors, const Vector3& base) {
  // Read from right to left, base moves to the origin and back. Factor 2 about x = 3 takes x = 5
  // to 2, 4 and then 7.
  return multiply(multiply(translation(base), scaling(factors)), translation(-base));
}

Matrix4 Matrix4::multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

Vector3 Matrix4::transform_point(const Vector3& p) const {
  double w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
  // An affine matrix has w = 1, so the division changes nothing there.
  if (std::abs(w) < 1e-10) w = 1.0;
  return {(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3]) / w,
          (m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3]) / w,
          (m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]) / w};
}

Matrix3 Matrix4::linear_part() const {
  Matrix3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][j];
  return r;
}

// Expanded along the first row; a negative result means that the linear part mirrors.
double Matrix4::determinant3() const {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

BoundingBox3 BoundingBox3::empty() {
  constexpr double inf = std::numeric_limits<double>::infinity();
  return BoundingBox3{{inf, inf, inf}, {-inf, -inf, -inf}};
}

void BoundingBox3::include(const Vector3& p) {
  min = {min_ignoring_nan(min.x, p.x), min_ignoring_nan(min.y, p.y), min_ignoring_nan(min.z, p.z)};
  max = {max_ignoring_nan(max.x, p.x), max_ignoring_nan(max.y, p.y), max_ignoring_nan(max.z, p.z)};
}

void BoundingBox3::include_box(const BoundingBox3& b) {
  include(b.min);
  include(b.max);
}

}  // namespace zaruziru
