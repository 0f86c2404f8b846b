#pragma once

// Single-precision point arithmetic of the dimension geometry.

#include <array>
#include <cmath>

#include "zaruziru/basic_types/geometry.hpp"

namespace vorn::entities::f3ops {

using F3 = std::array<float, 3>;

inline F3 f3(const zaruziru::Vector3& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
inline F3 add(const F3& a, const F3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline F3 sub(const F3& a, const F3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline F3 mul(const F3& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline float dot(const F3& a, const F3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline float len(const F3& a) { return std::sqrt(dot(a, a)); }
// The vector divided by its length when its squared length is above 1e-12, else the fallback.
inline F3 unit_or(const F3& v, const F3& fallback) {
  const float l2 = dot(v, v);
  return l2 > 1e-12f ? mul(v, 1.0f / std::sqrt(l2)) : fallback;
}

}  // namespace vorn::entities::f3ops
