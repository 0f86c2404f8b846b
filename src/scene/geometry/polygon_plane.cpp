/*
 * Computes an outline's area normal and derives from it two unit axes spanning the outline's
 * plane.
 */
#include "scene/geometry/polygon_plane.hpp"

#include <cmath>

namespace vorn::entities {

Vector3 newell_normal(std::span<const Vector3> points) {
  Vector3 n;
  const std::size_t count = points.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Vector3& a = points[i];
    // The modulo pairs the last corner with the first, closing the outline.
    const Vector3& b = points[(i + 1) % count];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

std::optional<PolygonAxes> polygon_axes(const Vector3& newell) {
  const double length = newell.length();
  if (length < 1e-12) return std::nullopt;
  const Vector3 n = newell / length;
  // Picks a reference well away from the normal, so that the cross product below does not vanish.
  const Vector3 reference = std::abs(n.x) < 0.9 ? Vector3{1.0, 0.0, 0.0} : Vector3{0.0, 1.0, 0.0};
  Vector3 u = reference.cross(n);
  const double u_length = u.length();
  if (u_length < 1e-12) return std::nullopt;
  u = u / u_length;
  // For a normal of +Z this gives u = -Y and v = +X: right-handed, but not the world axes.
  return PolygonAxes{u, n.cross(u)};
}

}  // namespace vorn::entities
