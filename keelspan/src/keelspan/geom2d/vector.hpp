/*
 * Small value types for arithmetic in the plane and in space. The arithmetic works component by
 * component and leaves its operands alone, except +=, which changes its left side and returns it
 * for chaining. Input is not checked, so NaN and infinity pass through to the result.
 */
#pragma once

#include <cmath>

namespace keelspan {

// A point or offset in a plane.
struct Vector2 {
  double x = 0.0;
  double y = 0.0;

  // Exact comparison without a tolerance: -0.0 equals 0.0, and a vector holding NaN is unequal
  // even to itself.
  constexpr bool operator==(const Vector2&) const = default;
  constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(double s) const { return {x * s, y * s}; }
  // s is not tested: in IEEE arithmetic dividing by zero gives infinities, or NaN where the
  // component is zero too.
  constexpr Vector2 operator/(double s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }

  constexpr double dot(const Vector2& o) const { return x * o.x + y * o.y; }
  // The planar cross product x * o.y - y * o.x.
  constexpr double cross(const Vector2& o) const { return x * o.y - y * o.x; }
  // Spares the square root, but overflows to infinity once a component passes about 1.3e154, and
  // length() with it.
  constexpr double length_squared() const { return x * x + y * y; }
  double length() const { return std::sqrt(length_squared()); }
  // The vector turned a quarter turn counter-clockwise.
  constexpr Vector2 perp() const { return {-y, x}; }
};

// A point or offset in space.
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

  constexpr double dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
  // Right-handed: (1, 0, 0) cross (0, 1, 0) is (0, 0, 1), and swapping the operands flips the
  // sign.
  constexpr Vector3 cross(const Vector3& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  constexpr double length_squared() const { return x * x + y * y + z * z; }
  double length() const { return std::sqrt(length_squared()); }
};

}  // namespace keelspan
