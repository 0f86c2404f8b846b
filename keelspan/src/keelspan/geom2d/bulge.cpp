/*
 * Turns a bulged polyline segment into a circular arc, samples such arcs by angle, and lists
 * single-precision outline points of circles and ellipses. The signed sweep from bulge_arc carries
 * the direction of travel, so arc_points_by_angle needs no separate flag for clockwise arcs. The
 * outline functions share one fixed angular grid addressed by index.
 */
#include "keelspan/geom2d/bulge.hpp"

#include <cmath>

#include "keelspan/geom2d/angles.hpp"

namespace keelspan {

std::optional<BulgeArc> bulge_arc(const Vector2& p0, const Vector2& p1, double bulge) {
  const Vector2 d = p1 - p0;
  const double chord = d.length();
  if (chord < 1e-12 || std::abs(bulge) < 1e-12) return std::nullopt;
  const double b2 = bulge * bulge;
  // The bulge is the tangent of a quarter of the included angle. A chord of 2 with bulge 0.5 gives
  // a radius of 1.25, and the centre then lies 0.75 from the chord's middle.
  const double radius = (1.0 + b2) * chord / (4.0 * std::abs(bulge));
  const Vector2 normal = Vector2{-d.y, d.x} / chord;
  const Vector2 mid = (p0 + p1) * 0.5;
  const double sign = std::signbit(bulge) ? -1.0 : 1.0;
  // For a positive bulge below 1 the centre is left of the chord; at 1 it is the midpoint, and
  // above 1 the factor 1 - b2 turns negative and moves it to the other side.
  const Vector2 center = mid + normal * (sign * ((1.0 - b2) * radius / (1.0 + b2)));
  BulgeArc arc;
  arc.center = center;
  arc.radius = radius;
  arc.start_angle = std::atan2(p0.y - center.y, p0.x - center.x);
  arc.end_angle = std::atan2(p1.y - center.y, p1.x - center.x);
  const double diff = arc.end_angle - arc.start_angle;
  if (bulge > 0.0) {
    // The difference of two atan2 angles may have the wrong sign for the direction of travel, so
    // one turn is added. From (0, 0) to (2, 0) with bulge 1 the angles are pi and 0, and -pi
    // becomes +pi.
    double s = diff > 0.0 ? diff : diff + kTwoPi;
    arc.sweep = std::abs(s) < 1e-9 ? kTwoPi : s;
  } else {
    double s = diff < 0.0 ? diff : diff - kTwoPi;
    arc.sweep = std::abs(s) < 1e-9 ? -kTwoPi : s;
  }
  return arc;
}

std::vector<Vector2> arc_points_by_angle(const BulgeArc& arc, double step) {
  // The step rule keeps the divisor positive and the count is at least 1, so nd is never 0. A
  // quarter turn with step 0.5 gives 3.14, hence 4 pieces and 5 points.
  const std::uint64_t n = segment_count(std::abs(arc.sweep) / angle_step_rule(step));
  std::vector<Vector2> points;
  points.reserve(n + 1);
  const double nd = static_cast<double>(n);
  for (std::uint64_t j = 0; j <= n; ++j) {
    const double phi = (static_cast<double>(j) / nd) * arc.sweep + arc.start_angle;
    points.push_back({arc.center.x + arc.radius * std::cos(phi), arc.center.y + arc.radius * std::sin(phi)});
  }
  return points;
}

namespace {

constexpr double kOutlineStep = kTwoPi * 0.015625;

template <class PointAtAngle>
std::vector<Point3f> outline_points(std::uint32_t first, std::uint32_t end, const PointAtAngle& point_at) {
  std::vector<Point3f> points;
  // This also keeps the unsigned subtraction below from wrapping. Angles depend on the index
  // alone, so a partial range repeats the values of a full run.
  if (first >= end) return points;
  points.reserve(end - first);
  for (std::uint32_t i = first; i < end; ++i) points.push_back(point_at(static_cast<double>(i) * kOutlineStep));
  return points;
}

}  // namespace

std::vector<Point3f> circle_points_f32(const Vector2& center, double radius, float z, std::uint32_t first,
                                       std::uint32_t end) {
  return outline_points(first, end, [&](double theta) {
    return Point3f{static_cast<float>(center.x + radius * std::cos(theta)),
                   static_cast<float>(center.y + radius * std::sin(theta)), z};
  });
}

std::vector<Point3f> ellipse_points_f32(const Vector2& center, const Vector2& major, double ratio, float z,
                                        std::uint32_t first, std::uint32_t end) {
  return outline_points(first, end, [&](double theta) {
    // The minor axis is the major axis turned a quarter counter-clockwise and scaled by ratio:
    // major (2, 0) with ratio 0.5 reaches (0, 1) from the centre at index 16.
    const double c = std::cos(theta), s = std::sin(theta) * ratio;
    return Point3f{static_cast<float>(center.x + c * major.x + s * -major.y),
                   static_cast<float>(center.y + c * major.y + s * major.x), z};
  });
}

}  // namespace keelspan
