/*
 * Evaluates planar curves at a normalised parameter, gives their derivatives there and projects
 * points back onto them. The main functions visit the shape variant with one lambda per curve type
 * and share the small angle, clamping and projection helpers, so a point and its derivative use
 * the same mapping from t. Polylines are split by polyline_segment_ends: the integer part of t
 * times the segment count picks the segment and the fraction runs along it. curve2d_distance
 * builds on the other two steps, taking a closest parameter, limiting it to the curve's range and
 * evaluating the point there. Everything works on its arguments alone and keeps no state.
 */
#include "keelspan/geom2d/curve.hpp"

#include <algorithm>
#include <cmath>

#include "keelspan/geom2d/angles.hpp"
#include "keelspan/geom2d/polyline.hpp"

namespace keelspan {

namespace {

// Merges the lambdas into one visitor. No lambda here is generic, so a new alternative in
// Curve2d::shape does not compile until each visit handles it.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Spelled out for clang, which does not deduce aggregate template arguments yet.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// clamp(t, 0, 1) that lets NaN through.
double clamp_unit(double t) {
  if (t < 0.0) t = 0.0;
  if (t > 1.0) t = 1.0;
  return t;
}

Vector2 on_circle(const Vector2& center, double radius, double angle) {
  return {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
}

// The result may pass 2 pi, which sine and cosine accept. An arc from 3 pi / 2 to pi / 2 sweeps
// pi, so t = 0.5 gives 2 pi, the point on the positive x side.
double arc_angle_at(const Curve2d::Arc& a, double t) {
  return norm_angle(a.start_angle) + t * arc_sweep(a.start_angle, a.end_angle);
}

double nurbs_u(const NurbsCurve2d& c, double t) {
  const double lo = c.domain_start(), hi = c.domain_end();
  return lo + clamp_unit(t) * (hi - lo);
}

// Projects p onto the line and returns the unclamped fraction of d. With start (0, 0), d (4, 0)
// and p (6, 3) it is 24 / 16 = 1.5, so callers must limit it to the curve's range themselves.
double line_closest(const Vector2& start, const Vector2& d, const Vector2& p) {
  const double len2 = d.length_squared();
  // A direction shorter than 1e-12 counts as a single point, which avoids dividing by zero.
  if (len2 < 1e-24) return 0.0;
  return (p - start).dot(d) / len2;
}

}  // namespace

// Equal parameters mean the whole ellipse. From 3 pi / 2 to pi / 2 the difference is -pi, which
// becomes a sweep of pi across the zero angle.
double ellipse_span(const Curve2d::Ellipse& e) {
  double span = e.end_param - e.start_param;
  if (span <= 0.0) span += kTwoPi;
  return span;
}

Vector2 ellipse_point(const Curve2d::Ellipse& e, double theta) {
  return e.center + e.major_dir * (e.major_radius * std::cos(theta)) +
         e.major_dir.perp() * (e.minor_radius * std::sin(theta));
}

Curve2d polyline_segment(std::span<const BulgeVertex> vertices, std::size_t i) {
  const PolylineSegmentEnds s = polyline_segment_ends(vertices, i);
  if (!s.arc) return Curve2d{Curve2d::Line{s.a, s.b}};
  const BulgeArc& arc = *s.arc;
  // Curve2d::Arc can only run counter-clockwise, so a clockwise arc is stored with its ends
  // swapped. Start pi with sweep -pi / 2 ends at pi / 2 and is stored as pi / 2 to pi. Parameter 0
  // of such a segment is therefore the polyline's later vertex.
  if (arc.sweep >= 0.0) {
    return Curve2d{Curve2d::Arc{arc.center, arc.radius, arc.start_angle, arc.start_angle + arc.sweep}};
  }
  return Curve2d{Curve2d::Arc{arc.center, arc.radius, arc.end_angle, arc.end_angle - arc.sweep}};
}

std::vector<Curve2d> polyline_segments(std::span<const BulgeVertex> vertices, bool closed) {
  std::vector<Curve2d> segments;
  if (vertices.size() < 2) return segments;
  const std::size_t n = polyline_segment_count(vertices.size(), closed);
  segments.reserve(n);
  for (std::size_t i = 0; i < n; ++i) segments.push_back(polyline_segment(vertices, i));
  return segments;
}

// With three segments, t = 0.5 gives s = 1.5, which is halfway along segment 1.
Vector2 polyline_point_at(std::span<const BulgeVertex> vertices, bool closed, double t) {
  const std::size_t c = vertices.size();
  if (c == 0) return {};
  if (c == 1) return vertices[0].position();
  const std::size_t n = polyline_segment_count(c, closed);
  const double nd = static_cast<double>(n);
  // fmax and fmin return the operand that is a number, so a NaN t becomes 0 here and never reaches
  // the integer conversion below, where it would be undefined.
  const double s = std::fmin(nd, std::fmax(0.0, t * nd));
  // At t = 1, s equals n; holding the index at n - 1 makes u = 1, the end of the last segment.
  const std::size_t i = std::min(n - 1, static_cast<std::size_t>(std::floor(s)));
  const double u = s - static_cast<double>(i);
  const PolylineSegmentEnds seg = polyline_segment_ends(vertices, i);
  // The sweep keeps its sign here, so a clockwise arc is followed from its first vertex to its
  // second.
  if (seg.arc) return on_circle(seg.arc->center, seg.arc->radius, seg.arc->start_angle + u * seg.arc->sweep);
  return seg.a + (seg.b - seg.a) * u;
}

// Polylines and splines clamp t to their range; the other types extrapolate, so a line at t = 2
// gives a point beyond its end.
Vector2 curve2d_point_at(const Curve2d& curve, double t) {
  return std::visit(
      Overloaded{
          [&](const Curve2d::Line& l) { return l.start + (l.end - l.start) * t; },
          [&](const Curve2d::Ray& r) { return r.origin + r.direction * t; },
          [&](const Curve2d::XLine& r) { return r.origin + r.direction * t; },
          [&](const Curve2d::Circle& c) { return on_circle(c.center, c.radius, kTwoPi * t); },
          [&](const Curve2d::Arc& a) { return on_circle(a.center, a.radius, arc_angle_at(a, t)); },
          [&](const Curve2d::Ellipse& e) { return ellipse_point(e, e.start_param + t * ellipse_span(e)); },
          [&](const Curve2d::Polyline& p) { return polyline_point_at(p.vertices, p.closed, t); },
          [&](const Curve2d::Nurbs& n) { return n.curve.point(nurbs_u(n.curve, t)); },
      },
      curve.shape);
}

// Each case is the chain rule applied to curve2d_point_at, so the length of the result depends on
// how much of the curve one unit of t covers.
Vector2 curve2d_derivative(const Curve2d& curve, double t) {
  return std::visit(
      Overloaded{
          [&](const Curve2d::Line& l) { return l.end - l.start; },
          [&](const Curve2d::Ray& r) { return r.direction; },
          [&](const Curve2d::XLine& r) { return r.direction; },
          [&](const Curve2d::Circle& c) {
            const double a = kTwoPi * t;
            return Vector2{-std::sin(a), std::cos(a)} * (kTwoPi * c.radius);
          },
          [&](const Curve2d::Arc& a) {
            const double theta = arc_angle_at(a, t);
            return Vector2{-std::sin(theta), std::cos(theta)} * (arc_sweep(a.start_angle, a.end_angle) * a.radius);
          },
          [&](const Curve2d::Ellipse& e) {
            const double theta = e.start_param + t * ellipse_span(e);
            const Vector2 d = e.major_dir * (-e.major_radius * std::sin(theta)) +
                              e.major_dir.perp() * (e.minor_radius * std::cos(theta));
            // theta moves by the whole span while t goes from 0 to 1, hence the factor.
            return d * ellipse_span(e);
          },
          [&](const Curve2d::Polyline& p) {
            const std::size_t c = p.vertices.size();
            const std::size_t n = c < 2 ? 0 : polyline_segment_count(c, p.closed);
            if (n == 0) return Vector2{};
            const double nd = static_cast<double>(n);
            // Staying just below n keeps t = 1 inside the last segment. At an inner joint the
            // later segment wins: with four segments, t = 0.5 gives s = 2 and the tangent of
            // segment 2.
            const double s = std::fmin(clamp_unit(t) * nd, nd - 1e-12);
            const std::size_t i = std::min(n - 1, static_cast<std::size_t>(std::floor(s)));
            const double u = s - static_cast<double>(i);
            // The derivative of polyline_point_at: a clockwise arc is followed clockwise, as its
            // points are, not in the counter-clockwise form polyline_segments stores.
            const PolylineSegmentEnds seg = polyline_segment_ends(p.vertices, i);
            // A segment covers only 1 / n of the parameter range, so its own derivative is scaled
            // by n.
            if (!seg.arc) return (seg.b - seg.a) * nd;
            const double phi = seg.arc->start_angle + u * seg.arc->sweep;
            return Vector2{-std::sin(phi), std::cos(phi)} * (seg.arc->sweep * seg.arc->radius * nd);
          },
          [&](const Curve2d::Nurbs& n) {
            const NurbsCurve2d& c = n.curve;
            return c.derivative(nurbs_u(c, t)) * (c.domain_end() - c.domain_start());
          },
      },
      curve.shape);
}

// Lines, rays and construction lines return the raw projection, and a partial ellipse can return
// more than 1 for a point facing its gap. Callers that need a point on the curve should go through
// curve2d_distance.
double curve2d_closest_param(const Curve2d& curve, const Vector2& p) {
  return std::visit(
      Overloaded{
          [&](const Curve2d::Line& l) { return line_closest(l.start, l.end - l.start, p); },
          [&](const Curve2d::Ray& r) { return line_closest(r.origin, r.direction, p); },
          [&](const Curve2d::XLine& r) { return line_closest(r.origin, r.direction, p); },
          [&](const Curve2d::Circle& c) {
            return norm_angle(std::atan2(p.y - c.center.y, p.x - c.center.x)) / kTwoPi;
          },
          [&](const Curve2d::Arc& a) {
            double phi = norm_angle(std::atan2(p.y - a.center.y, p.x - a.center.x)) - norm_angle(a.start_angle);
            if (phi < 0.0) phi += kTwoPi;
            // Angles in the gap all clamp to the end, even those next to the start. For an arc
            // from 0 to pi / 2, a point at 350 degrees gives 350 / 90, clamped to 1;
            // curve2d_distance makes up for this by testing both ends.
            return std::clamp(phi / arc_sweep(a.start_angle, a.end_angle), 0.0, 1.0);
          },
          [&](const Curve2d::Ellipse& e) {
            // Dividing by the radii turns the ellipse into a unit circle, where the direction of a
            // point is its parameter angle. A point on the ellipse thus gets back its own
            // parameter.
            const Vector2 q = p - e.center;
            const double u = q.dot(e.major_dir) / e.major_radius;
            const double v = e.major_dir.cross(q) / e.minor_radius;
            double m = std::fmod(std::atan2(v, u) - e.start_param, kTwoPi);
            if (m < 0.0) m += kTwoPi;
            return m / ellipse_span(e);
          },
          [&](const Curve2d::Polyline& pl) {
            const auto& v = pl.vertices;
            if (v.size() < 2) return 0.0;
            const std::size_t n = polyline_segment_count(v.size(), pl.closed);
            const double nd = static_cast<double>(n);
            // Each segment offers its own best parameter and the nearest of these wins. The strict
            // comparison keeps the earliest segment on a tie, such as a shared vertex.
            double best_param = 0.0;
            double best_distance = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
              const PolylineSegmentEnds seg = polyline_segment_ends(v, i);
              double h = 0.0;
              if (seg.arc) {
                const BulgeArc& arc = *seg.arc;
                const double phi = std::atan2(p.y - arc.center.y, p.x - arc.center.x);
                double o;
                // The offset from the arc's start is measured in the direction of travel, so it
                // has the sign of the sweep and the quotient below is not negative. With start 0,
                // sweep -pi / 2 and a point at -pi / 4, back is pi / 4, o is -pi / 4 and h is 0.5.
                if (arc.sweep >= 0.0) {
                  o = std::fmod(phi - arc.start_angle, kTwoPi);
                  if (o < 0.0) o += kTwoPi;
                } else {
                  double back = std::fmod(arc.start_angle - phi, kTwoPi);
                  if (back < 0.0) back += kTwoPi;
                  o = -back;
                }
                h = std::clamp(o / arc.sweep, 0.0, 1.0);
              } else {
                const Vector2 d = seg.b - seg.a;
                const double len2 = d.length_squared();
                h = len2 < 1e-24 ? 0.0 : std::clamp((p - seg.a).dot(d) / len2, 0.0, 1.0);
              }
              const double param = (static_cast<double>(i) + h) / nd;
              // Measured at the point the parameter really evaluates to, so the parameter returned
              // and the distance compared belong together.
              const double distance = (polyline_point_at(v, pl.closed, param) - p).length();
              if (i == 0 || distance < best_distance) {
                best_param = param;
                best_distance = distance;
              }
            }
            return best_param;
          },
          [&](const Curve2d::Nurbs& n) { return n.curve.closest_param(p); },
      },
      curve.shape);
}

CurveProximity curve2d_distance(const Curve2d& curve, const Vector2& p) {
  const double t = curve2d_closest_param(curve, p);
  auto at = [&](double param) {
    const Vector2 q = curve2d_point_at(curve, param);
    return CurveProximity{q, param, (q - p).length()};
  };
  // A ray is bounded only at its origin and a construction line not at all, so neither has an end
  // at t = 1 to test.
  if (curve.get_if<Curve2d::Ray>()) return at(std::fmax(t, 0.0));
  if (curve.get_if<Curve2d::XLine>()) return at(t);
  // The clamped candidate can lie at the wrong end of an open curve, so both ends compete with it.
  // An end replaces it only when strictly nearer.
  CurveProximity kept = at(clamp_unit(t));
  const CurveProximity start = at(0.0);
  if (start.distance < kept.distance) kept = start;
  const CurveProximity end = at(1.0);
  if (end.distance < kept.distance) kept = end;
  return kept;
}

}  // namespace keelspan
