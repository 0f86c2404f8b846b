#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace zaruziru {

struct Vector2 {
  double x = 0.0;
  double y = 0.0;

  constexpr bool operator==(const Vector2&) const = default;
  constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(double s) const { return {x * s, y * s}; }
};

struct Vector3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr bool operator==(const Vector3&) const = default;
  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(double s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(double s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }

  constexpr double dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
  constexpr Vector3 cross(const Vector3& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  constexpr double length_squared() const { return x * x + y * y + z * z; }
  double length() const { return std::sqrt(length_squared()); }
  // Divided by its length when that is above 0 and finite; otherwise unchanged. Components so small
  // or so large that their squares leave the range of a double are scaled first, so that the result
  // is still of unit length.
  Vector3 normalized_or_self() const {
    double len2 = length_squared();
    if (len2 > 1e-300 && len2 < 1e300) return *this / std::sqrt(len2);
    double largest = std::max({std::abs(x), std::abs(y), std::abs(z)});
    if (!(largest > 0.0) || !std::isfinite(largest)) return *this;
    Vector3 scaled = *this / largest;
    return scaled / std::sqrt(scaled.length_squared());
  }
};

// 3 x 3 rotation of directions, row-major.
struct Matrix3 {
  std::array<std::array<double, 3>, 3> m{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

  static constexpr Matrix3 identity() { return Matrix3{}; }
  // x' = m[0][0] x + m[0][1] y + m[0][2] z, and likewise for y' and z'.
  constexpr Vector3 transform_vector(const Vector3& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  // Ordinary product a * b.
  static Matrix3 multiply(const Matrix3& a, const Matrix3& b);
  constexpr bool operator==(const Matrix3&) const = default;
};

// 4 x 4 transform, row-major m[row][column]; points are column vectors, the translation lies in the
// fourth column, an affine matrix has the bottom row 0, 0, 0, 1.
struct Matrix4 {
  std::array<std::array<double, 4>, 4> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

  static constexpr Matrix4 identity() { return Matrix4{}; }
  static constexpr Matrix4 translation(const Vector3& t) {
    Matrix4 r;
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
  }
  static constexpr Matrix4 scaling(const Vector3& s) {
    Matrix4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
  }
  // The 3 x 3 matrix in the upper left, unit w, no translation.
  static constexpr Matrix4 from_matrix3(const Matrix3& a) {
    Matrix4 r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[i][j];
    return r;
  }
  // Rotation about an axis through the origin; counter-clockwise seen from the axis tip.
  static Matrix4 rotation(const Vector3& axis, double angle);
  // translation(base) * scaling(factors) * translation(-base).
  static Matrix4 scale_about_point(const Vector3& factors, const Vector3& base);
  // Ordinary product a * b, summed over k = 0..3 in order.
  static Matrix4 multiply(const Matrix4& a, const Matrix4& b);
  // Composition in order of application: the result applies `first`, then `then` (then * first).
  static Matrix4 mul(const Matrix4& first, const Matrix4& then) { return multiply(then, first); }

  // Upper-left 3 x 3 part times the vector.
  constexpr Vector3 transform_vector(const Vector3& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  // Full matrix with the homogeneous division (w taken as 1 when |w| < 1e-10).
  Vector3 transform_point(const Vector3& p) const;
  Matrix3 linear_part() const;
  double determinant3() const;

  constexpr bool operator==(const Matrix4&) const = default;
};

// Minimum and maximum that ignore NaN: when one operand is NaN the other is the result.
inline double min_ignoring_nan(double a, double b) { return std::isnan(a) ? b : std::isnan(b) ? a : (b < a ? b : a); }
inline double max_ignoring_nan(double a, double b) { return std::isnan(a) ? b : std::isnan(b) ? a : (b > a ? b : a); }

// Axis-aligned box; an entity without extent reports the zero box.
struct BoundingBox3 {
  Vector3 min;
  Vector3 max;

  static constexpr BoundingBox3 zero() { return BoundingBox3{}; }
  // Starts at +infinity / -infinity so that the first included point sets both corners.
  static BoundingBox3 empty();
  bool is_empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  void include(const Vector3& p);
  void include_box(const BoundingBox3& b);
  BoundingBox3 translated(const Vector3& v) const { return {min + v, max + v}; }

  constexpr bool operator==(const BoundingBox3&) const = default;
};

}  // namespace zaruziru
