#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "keelspan/geom2d/vector.hpp"

namespace keelspan {

// The arc of a polyline segment whose first vertex carries a bulge.
struct BulgeArc {
  Vector2 center;
  double radius = 0.0;       // > 0
  double start_angle = 0.0;  // direction from the centre to the first vertex, in (-pi, pi]
  double end_angle = 0.0;    // direction from the centre to the second vertex, in (-pi, pi]
  double sweep = 0.0;        // signed included angle: positive counter-clockwise, |sweep| in [1e-9, 2 pi]
};

// Single-precision outline point (x, y, z).
using Point3f = std::array<float, 3>;

// The arc from p0 to p1 with bulge b; none when the chord or |b| is below 1e-12 (a straight segment).
std::optional<BulgeArc> bulge_arc(const Vector2& p0, const Vector2& p1, double bulge);

// The arc's points from its start to its end in max(1, ceil(|sweep| / step)) pieces (step after
// the angle step rule).
std::vector<Vector2> arc_points_by_angle(const BulgeArc& arc, double step);

// Outline points of a circle at the angles i * 2 pi / 64 for i in [first, end).
std::vector<Point3f> circle_points_f32(const Vector2& center, double radius, float z, std::uint32_t first,
                                       std::uint32_t end);
// Outline points of a whole ellipse with major axis vector `major` and minor/major ratio, at the
// parameter angles i * 2 pi / 64 for i in [first, end).
std::vector<Point3f> ellipse_points_f32(const Vector2& center, const Vector2& major, double ratio, float z,
                                        std::uint32_t first, std::uint32_t end);

}  // namespace keelspan
