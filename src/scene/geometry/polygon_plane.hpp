#pragma once

// The plane a polygon is filled in: its Newell normal and two axes across it.

#include <optional>
#include <span>

#include "zaruziru/basic_types/geometry.hpp"

namespace vorn::entities {

using zaruziru::Vector3;

// In-plane axes of a polygon; (u, v, normal) is right-handed, so a polygon that winds
// counter-clockwise about its Newell normal winds counter-clockwise in (u, v).
struct PolygonAxes {
  Vector3 u;
  Vector3 v;

  // The point's coordinates along the two axes.
  double along_u(const Vector3& p) const { return p.dot(u); }
  double along_v(const Vector3& p) const { return p.dot(v); }
};

// Newell's normal of the closed outline (not normalised): its length is twice the enclosed area.
Vector3 newell_normal(std::span<const Vector3> points);

// Axes across a Newell normal: none when the normal is shorter than 1e-12 (a degenerate outline) or
// the axes cannot be built. The reference axis is x unless the normal lies within about 25 degrees
// of it, then y.
std::optional<PolygonAxes> polygon_axes(const Vector3& newell);

}  // namespace vorn::entities
