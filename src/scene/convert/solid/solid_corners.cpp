/*
 * Turns the stored corners of a SOLID into world points and picks the order that walks its
 * outline. The order is chosen from the points alone: solid_corner_order derives a normal from
 * them and tests opposite edges with corner_segments_cross.
 */
#include "scene/convert/solid/solid_corners.hpp"

#include <algorithm>
#include <cmath>

namespace vorn::scene {

std::array<Vector3, 4> solid_corners_world(const zaruziru::Solid& solid) {
  const Vector3 n = solid.normal;
  if (std::fabs(n.x) < 1e-10 && std::fabs(n.y) < 1e-10 && std::fabs(n.z - 1.0) < 1e-10) return solid.corners;
  // For n = (0, 0, -1) the axes become (-1, 0, 0) and (0, 1, 0), so corner (2, 3, 5) maps to (-2,
  // 3, -5).
  Vector3 x_axis = std::fabs(n.x) < 0.015625 && std::fabs(n.y) < 0.015625 ? Vector3{n.z, 0.0, -n.x}
                                                                           : Vector3{-n.y, n.x, 0.0};
  x_axis = x_axis / std::max(x_axis.length(), 1e-12);
  const Vector3 y_axis = n.cross(x_axis);
  std::array<Vector3, 4> out{};
  for (std::size_t i = 0; i < 4; ++i) {
    const Vector3& c = solid.corners[i];
    out[i] = x_axis * c.x + y_axis * c.y + n * c.z;
  }
  return out;
}

bool corner_segments_cross(const Vector3& n, const std::array<Vector3, 4>& p, int a, int b, int c, int d) {
  const Vector3 &A = p[static_cast<std::size_t>(a)], &B = p[static_cast<std::size_t>(b)];
  const Vector3 &C = p[static_cast<std::size_t>(c)], &D = p[static_cast<std::size_t>(d)];
  // Strict signs: an endpoint on the other line gives 0 and is no crossing, so a triangle with
  // corner 3 equal to corner 2 keeps the convention.
  auto opposite = [](double s, double t) { return (s > 0.0 && t < 0.0) || (s < 0.0 && t > 0.0); };
  const double s1 = n.dot((B - A).cross(C - A));
  const double s2 = n.dot((B - A).cross(D - A));
  if (!opposite(s1, s2)) return false;
  const double s3 = n.dot((A - C).cross(D - C));
  const double s4 = n.dot((B - C).cross(D - C));
  return opposite(s3, s4);
}

std::array<int, 4> solid_corner_order(const std::array<Vector3, 4>& p) {
  constexpr std::array<int, 4> kConvention{0, 1, 3, 2};
  Vector3 n = (p[1] - p[0]).cross(p[2] - p[0]);
  if (n.length_squared() < 1e-20) n = (p[1] - p[0]).cross(p[3] - p[0]);
  if (n.length_squared() < 1e-20) return kConvention;
  const bool convention_crosses = corner_segments_cross(n, p, 0, 1, 3, 2) || corner_segments_cross(n, p, 1, 3, 2, 0);
  const bool stored_crosses = corner_segments_cross(n, p, 0, 1, 2, 3) || corner_segments_cross(n, p, 1, 2, 3, 0);
  // Corners stored around a square, (0,0), (1,0), (1,1), (0,1), make the convention's edges 1-3
  // and 2-0 its crossing diagonals, so the stored order is taken.
  if (convention_crosses && !stored_crosses) return {0, 1, 2, 3};
  return kConvention;
}

}  // namespace vorn::scene
