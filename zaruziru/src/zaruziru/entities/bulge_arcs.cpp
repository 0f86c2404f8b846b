/*
 * Turns a polyline segment and its bulge into arc geometry: the angle, the centre with radius, and
 * points along the arc. The formulas divide by the bulge, so they rely on segments that passed the
 * checks in bulge_segment.
 */
#include "zaruziru/entities/bulge_arcs.hpp"

#include <cmath>

namespace zaruziru {

std::optional<BulgeSegment> bulge_segment(const Vector2& start, const Vector2& end, double bulge) {
  if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) || !std::isfinite(end.y) ||
      !std::isfinite(bulge))
    return std::nullopt;
  if (start.x == end.x && start.y == end.y) return std::nullopt;
  if (bulge == 0.0) return std::nullopt;
  return BulgeSegment{start, end, bulge};
}

double bulge_included_angle(const BulgeSegment& segment) { return 4.0 * std::atan(segment.bulge); }

std::optional<BulgeArc> bulge_to_arc(const BulgeSegment& segment) {
  const Vector2 chord = segment.end - segment.start;
  const double length = std::hypot(chord.x, chord.y);
  const double b = segment.bulge;
  // Chord 2 with bulge 1 gives 0.5 + 0.5 = 1, a half circle. Keeping the two terms apart avoids
  // squaring the bulge.
  const double radius = (length / 4.0) / std::abs(b) + std::abs(b) * (length / 4.0);
  if (!std::isfinite(radius) || !(radius > 0.0)) return std::nullopt;
  // Signed distance from chord midpoint to centre, in chord lengths along the left normal: bulge 1
  // gives 0, bulge 0.5 gives 0.375, and a negative bulge changes the side.
  const double k = (1.0 / b - b) / 4.0;
  const Vector2 mid{(segment.start.x + segment.end.x) / 2.0, (segment.start.y + segment.end.y) / 2.0};
  const Vector2 center{mid.x + k * -chord.y, mid.y + k * chord.x};
  if (!std::isfinite(center.x) || !std::isfinite(center.y)) return std::nullopt;
  return BulgeArc{center, radius};
}

Vector2 bulge_point_at(const BulgeSegment& segment, double t) {
  // Returns the stored ends exactly, so neighbouring segments meet without rounding gaps.
  if (t == 0.0) return segment.start;
  if (t == 1.0) return segment.end;
  const double b = segment.bulge;
  const double theta = 4.0 * std::atan(b);
  const double s1 = std::sin(theta * t / 2.0);
  const double s2 = std::sin(theta * t);
  // f runs along the chord and g along its left normal, both in chord lengths. Bulge 1 at t = 0.5
  // gives f = 0.5 and g = -0.5.
  const double f = (s2 / b - b * s2) / 4.0 + s1 * s1;
  const double g = (s1 * s1 / b - b * s1 * s1 - s2) / 2.0;
  const Vector2 c = segment.end - segment.start;
  return {segment.start.x + f * c.x + g * -c.y, segment.start.y + f * c.y + g * c.x};
}

std::vector<Vector3> local_points_to_world(const std::vector<Vector2>& points, double cs, double sn,
                                           const Vector3& position, const Vector2& scale) {
  std::vector<Vector3> out;
  out.reserve(points.size());
  for (const auto& p : points) {
    // Scale comes before rotation, so the factors act on the outline's own axes.
    const double x = scale.x * p.x;
    const double y = scale.y * p.y;
    out.push_back({cs * x - sn * y + position.x, sn * x + cs * y + position.y, position.z});
  }
  return out;
}

}  // namespace zaruziru
