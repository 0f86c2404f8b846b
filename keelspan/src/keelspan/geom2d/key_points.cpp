/*
 * Collects the points of a curve that snapping can use, each with its kind and its parameter on
 * the curve. curve2d_key_points chooses by curve type which kinds apply and appends them in a
 * fixed order, relying on the evaluation and projection functions of the curve code. Quadrant
 * points come from two helpers: one for circles and arcs, which tests an angle range, and one for
 * ellipses, which tests the distance from the start parameter.
 */
#include "keelspan/geom2d/key_points.hpp"

#include <cmath>

#include "keelspan/geom2d/angles.hpp"
#include "keelspan/geom2d/polyline.hpp"

namespace keelspan {

namespace {

bool is_full_turn(double sweep) { return std::abs(sweep - kTwoPi) < 1e-9; }

void push(std::vector<CurveKeyPoint>& out, const Vector2& p, double param, KeyPointKind kind) {
  out.push_back({p, param, kind});
}

void push_ends_and_middle(std::vector<CurveKeyPoint>& out, const Curve2d& c) {
  push(out, curve2d_point_at(c, 0.0), 0.0, KeyPointKind::EndPoint);
  push(out, curve2d_point_at(c, 1.0), 1.0, KeyPointKind::EndPoint);
  push(out, curve2d_point_at(c, 0.5), 0.5, KeyPointKind::MidPoint);
}

void push_quadrants(std::vector<CurveKeyPoint>& out, const Curve2d& c, const Vector2& center,
                    std::optional<std::pair<double, double>> range) {
  for (int k = 0; k < 4; ++k) {
    if (auto q = circle_quadrant_point(c, center, range, k)) out.push_back(*q);
  }
}

}  // namespace

// The radius is measured from the curve's point at parameter 0, so the curve must be circular
// about the given center.
std::optional<CurveKeyPoint> circle_quadrant_point(const Curve2d& curve, const Vector2& center,
                                                   std::optional<std::pair<double, double>> range, int k) {
  const double theta = k * kHalfPi;
  if (range) {
    const double s = norm_angle(range->first), e = norm_angle(range->second), a = norm_angle(theta);
    // Ends that coincide after normalising, or lie a turn apart, mean a whole circle, where every
    // quadrant counts.
    const bool whole = std::abs(e - s) < 1e-9 || std::abs(e - s - kTwoPi) < 1e-9;
    if (!whole) {
      // A range across the zero angle has e below s and is the union of two pieces. From 3 pi / 2
      // to pi / 2, angle 0 passes through a <= e, while pi fails both tests.
      const bool inside = e >= s ? (s - 1e-9 <= a && a <= e + 1e-9) : (a >= s - 1e-9 || a <= e + 1e-9);
      if (!inside) return std::nullopt;
    }
  }
  const double radius = (curve2d_point_at(curve, 0.0) - center).length();
  const Vector2 p{center.x + radius * std::cos(theta), center.y + radius * std::sin(theta)};
  return CurveKeyPoint{p, curve2d_closest_param(curve, p), KeyPointKind::Quadrant};
}

std::vector<CurveKeyPoint> ellipse_quadrant_points(const Curve2d::Ellipse& e, double span) {
  std::vector<CurveKeyPoint> out;
  for (int k = 0; k < 4; ++k) {
    const double theta = k * kHalfPi;
    // c is how far the quadrant lies counter-clockwise from the start. With start pi / 4 and span
    // pi, k = 1 gives pi / 4 and parameter 0.25, k = 2 gives 0.75, and the other two lie beyond
    // the span.
    double c = std::fmod(theta - e.start_param, kTwoPi);
    if (c < 0.0) c += kTwoPi;
    // Written as a negation so that a NaN is skipped too.
    if (!(c <= span + 1e-9)) continue;
    out.push_back({ellipse_point(e, theta), c / span, KeyPointKind::Quadrant});
  }
  return out;
}

std::vector<CurveKeyPoint> curve2d_key_points(const Curve2d& curve) {
  std::vector<CurveKeyPoint> out;
  if (curve.get_if<Curve2d::Line>()) {
    push_ends_and_middle(out, curve);
  } else if (auto* circle = curve.get_if<Curve2d::Circle>()) {
    push(out, circle->center, 0.0, KeyPointKind::Centre);
    push_quadrants(out, curve, circle->center, std::nullopt);
  } else if (auto* arc = curve.get_if<Curve2d::Arc>()) {
    const std::pair<double, double> range{arc->start_angle, arc->end_angle};
    // A full turn has no real ends, so only its centre and quadrants are offered.
    if (!is_full_turn(arc_sweep(arc->start_angle, arc->end_angle))) push_ends_and_middle(out, curve);
    push(out, arc->center, 0.0, KeyPointKind::Centre);
    push_quadrants(out, curve, arc->center, range);
  } else if (auto* e = curve.get_if<Curve2d::Ellipse>()) {
    const double span = ellipse_span(*e);
    if (!is_full_turn(span)) push_ends_and_middle(out, curve);
    push(out, e->center, 0.0, KeyPointKind::Centre);
    auto quadrants = ellipse_quadrant_points(*e, span);
    out.insert(out.end(), quadrants.begin(), quadrants.end());
  } else if (auto* polyline = curve.get_if<Curve2d::Polyline>()) {
    const auto segments = polyline_segments(polyline->vertices, polyline->closed);
    const double n = static_cast<double>(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
      const double di = static_cast<double>(i);
      // The vertex is read from the polyline, because a clockwise segment is stored reversed and
      // starts at the other vertex. The midpoint below is the same in either direction.
      push(out, polyline->vertices[i].position(), di / n, KeyPointKind::EndPoint);
      push(out, curve2d_point_at(segments[i], 0.5), (di + 0.5) / n, KeyPointKind::MidPoint);
      if (auto* segment_arc = segments[i].get_if<Curve2d::Arc>()) push(out, segment_arc->center, 0.0, KeyPointKind::Centre);
    }
    // A closed polyline ends at its first vertex, which the loop has already added.
    if (!polyline->closed && !segments.empty()) push(out, polyline->vertices.back().position(), 1.0, KeyPointKind::EndPoint);
  } else if (auto* nurbs = curve.get_if<Curve2d::Nurbs>()) {
    if (!nurbs->curve.is_closed()) push_ends_and_middle(out, curve);
  } else if (curve.get_if<Curve2d::Ray>()) {
    // A construction line matches no branch and gives an empty result.
    push(out, curve2d_point_at(curve, 0.0), 0.0, KeyPointKind::EndPoint);
  }
  return out;
}

}  // namespace keelspan
