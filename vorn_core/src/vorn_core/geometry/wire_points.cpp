/*
 * Turns lines, circles, arcs and ellipses into world-space polylines, plus side-wall triangles
 * where a thickness extrudes a line, circle or arc. Those three branch on the thickness: a thin
 * one becomes a single run, a thick one a base run, its shifted copy and vertical edges, with NaN
 * points between the runs. Circles and arcs share the ring helpers, which read the centre and
 * radius already stored in the wire. Ellipses instead hand a position and a tangent function to
 * the adaptive sampler, and may yield no result.
 */
#include "vorn_core/geometry/wire_points.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cmath>

#include "keelspan/geom2d/angles.hpp"
#include "keelspan/geom2d/plane.hpp"
#include "zaruziru/entities/records/views.hpp"
#include "vorn_core/geometry/kernel_vectors.hpp"

namespace vorn {

using keelspan::kTwoPi;

ObjectFrame object_frame(const Vector3& normal) {
  const keelspan::PlaneAxes axes = keelspan::object_axes(to_kernel(normal));
  return {to_document(axes.x_axis), to_document(axes.y_axis)};
}

Vector3 object_point_to_world(const Vector2& p, const Vector3& normal, double elevation) {
  const ObjectFrame f = object_frame(normal);
  // The normal enters at its stored length, so one of length 2 doubles the elevation offset.
  return f.x_axis * p.x + f.y_axis * p.y + normal * elevation;
}

Vector3 wire_unit_normal(const Vector3& normal) {
  const double length = normal.length();
  // A zero length would divide to NaN and a subnormal one has too few bits left for a reliable
  // direction.
  if (!std::isfinite(length) || !(length > keelspan::kMinNormal)) return {0.0, 0.0, 1.0};
  return normal / length;
}

std::uint64_t snapped_ceil(double x) {
  double count = std::ceil(x);
  if (std::isfinite(x)) {
    const double nearest = std::round(x);
    // Absorbs rounding in the quotient: 8.000000000000002 gives 8 pieces, where a plain ceil would
    // give 9. Below 1 the tolerance stops shrinking with x.
    if (std::abs(x - nearest) <= std::fmax(std::abs(x), 1.0) * 1.7763568394002505e-15) count = nearest;
  }
  // Written as a negation so that NaN also ends here and gives one piece.
  if (!(count >= 1.0)) return 1;
  // 2^64 is the first double that no longer fits, and casting it would be undefined. Positive
  // infinity skips the snapping above and saturates here.
  if (count >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<std::uint64_t>(count);
}

namespace {

// Segments of a full or partial turn: the angle step after the kernel's rule (so never finer than
// its floor) divides the sweep.
std::uint64_t ring_segments(double sweep, double step) {
  // The sign of the sweep does not matter for the count. If the rule returns pi/32, a full turn
  // gives 64 segments.
  return snapped_ceil(std::abs(sweep) / keelspan::angle_step_rule(step));
}

Vector3 ring_point(const Vector3& center, double radius, const ObjectFrame& f, double angle) {
  return center + (f.x_axis * std::cos(angle) + f.y_axis * std::sin(angle)) * radius;
}

// n + 1 points from angle `start` over `sweep` (the angle step's floor keeps n far below 2^32).
void append_ring(std::vector<Vector3>& out, const Vector3& center, double radius, const ObjectFrame& f, double start,
                 double sweep, std::uint64_t n) {
  // The clamp keeps the narrowing from wrapping and leaves room for segments + 1 points in 32
  // bits.
  const auto segments = static_cast<std::uint32_t>(std::min<std::uint64_t>(n, UINT32_MAX - 1));
  zaruziru::arc_sample_points(out, center, radius, f.x_axis, f.y_axis, start, sweep, segments, 0, segments);
}

// `ring` must not view `out` itself, since push_back may reallocate the storage being read.
void append_shifted(std::vector<Vector3>& out, std::span<const Vector3> ring, const Vector3& v) {
  for (const Vector3& p : ring) out.push_back(p + v);
}

// A planar centre with its own z, in the object frame of the normal.
Vector3 center_to_world(const Vector3& c, const Vector3& normal) {
  const ObjectFrame f = object_frame(normal);
  return f.x_axis * c.x + f.y_axis * c.y + normal * c.z;
}

// Thicknesses up to this magnitude count as none. Callers compare the absolute value, so a
// negative thickness still extrudes, against the normal.
constexpr double kThin = 1e-10;

}  // namespace

std::vector<Vector3> extrusion_side_triangles(std::span<const Vector3> points, const Vector3& v) {
  std::vector<Vector3> out;
  std::size_t segments = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    // Counts the real segments first so that the reserve is exact: a run of three points, a break
    // and a run of two give 3 segments and 18 triangle points.
    if (!std::isnan(points[i - 1].x) && !std::isnan(points[i].x)) ++segments;
  }
  out.reserve(segments * 6);
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Vector3& p = points[i - 1];
    const Vector3& q = points[i];
    // A pair that touches a break point would otherwise build a wall out of NaN corners.
    if (std::isnan(p.x) || std::isnan(q.x)) continue;
    const Vector3 pv = p + v, qv = q + v;
    // Both triangles share the diagonal from p to q + v and wind the same way.
    out.insert(out.end(), {p, q, qv, p, qv, pv});
  }
  return out;
}

LineWire line_wire_points(const zaruziru::Line& line) {
  LineWire wire;
  wire.end_points = {line.start, line.end};
  if (std::abs(line.thickness) <= kThin) {
    wire.points = {line.start, line.end};
    return wire;
  }
  const Vector3 v = line.normal * line.thickness;
  // Base line, shifted line, then the vertical edge at each end: four runs of two points with
  // three breaks between them.
  wire.points = {line.start, line.end,     kBreakPoint, line.start + v, line.end + v, kBreakPoint,
                 line.start, line.start + v, kBreakPoint, line.end,       line.end + v};
  // The end points serve as a run without breaks, so the wall is one quad of six points.
  wire.side_triangles = extrusion_side_triangles(wire.end_points, v);
  return wire;
}

namespace {

// A thin ring from `start` over `sweep`, in the frame and at the centre of the unit normal.
void thin_ring(CircularWire& wire, const Vector3& center, const Vector3& normal, double start, double sweep,
               std::uint64_t segments) {
  // Centre and frame must come from the same unit normal. The radius is read from the wire, so the
  // caller sets it before this call.
  const Vector3 n = wire_unit_normal(normal);
  wire.points.reserve(segments + 1);
  append_ring(wire.points, center_to_world(center, n), wire.radius, object_frame(n), start, sweep, segments);
}

// A ring of fixed segments in the stored normal's frame, extruded by the thickness: the ring, its
// shifted copy and a vertical edge at each of the given angles, runs separated by break points; the
// side walls of the ring.
void extruded_ring(CircularWire& wire, const Vector3& normal, double thickness, double start, double sweep,
                   std::uint64_t segments, std::initializer_list<double> edge_angles) {
  const ObjectFrame f = object_frame(normal);
  // The stored normal is not normalised, so its length scales the extrusion.
  const Vector3 v = normal * thickness;
  std::vector<Vector3> ring;
  ring.reserve(segments + 1);
  append_ring(ring, wire.center, wire.radius, f, start, sweep, segments);
  // Two rings, the break between them, and a break plus two points for each edge. A circle of 64
  // segments with four edges needs 130 + 1 + 12 = 143.
  wire.points.reserve(2 * (segments + 1) + 1 + 3 * edge_angles.size());
  wire.points.insert(wire.points.end(), ring.begin(), ring.end());
  wire.points.push_back(kBreakPoint);
  append_shifted(wire.points, ring, v);
  for (double angle : edge_angles) {
    wire.points.push_back(kBreakPoint);
    const Vector3 p = ring_point(wire.center, wire.radius, f, angle);
    wire.points.push_back(p);
    wire.points.push_back(p + v);
  }
  wire.side_triangles = extrusion_side_triangles(ring, v);
}

}  // namespace

CircularWire circle_wire_points(const zaruziru::Circle& circle, double step) {
  CircularWire wire;
  wire.center = center_to_world(circle.center, circle.normal);
  wire.radius = circle.radius;
  if (std::abs(circle.thickness) <= kThin) {
    thin_ring(wire, circle.center, circle.normal, 0.0, kTwoPi, ring_segments(kTwoPi, step));
  } else {
    // The angle step plays no part here. A quarter turn is 16 of the 64 segments, which lines the
    // four vertical edges up with ring points.
    extruded_ring(wire, circle.normal, circle.thickness, 0.0, kTwoPi, 64,
                  {0.0, keelspan::kHalfPi, 2 * keelspan::kHalfPi, 3 * keelspan::kHalfPi});
  }
  return wire;
}

CircularWire arc_wire_points(const zaruziru::Arc& arc, double step) {
  CircularWire wire;
  wire.center = center_to_world(arc.center, arc.normal);
  wire.radius = arc.radius;
  if (std::abs(arc.thickness) <= kThin) {
    const double start = keelspan::norm_angle(arc.start_angle);
    double sweep = keelspan::norm_angle(arc.end_angle) - start;
    // An arc from 350 to 10 degrees gives -340, then 20. Equal angles become a full turn.
    if (sweep <= 0.0) sweep += kTwoPi;
    thin_ring(wire, arc.center, arc.normal, start, sweep, ring_segments(sweep, step));
  } else {
    // No normalisation here: equal angles give a zero sweep.
    const double sweep = arc.end_angle >= arc.start_angle ? arc.end_angle - arc.start_angle
                                                           : arc.end_angle + kTwoPi - arc.start_angle;
    // The raw angles may span more than a turn: 0 to 450 degrees goes round one and a quarter
    // times in the same 32 segments.
    extruded_ring(wire, arc.normal, arc.thickness, arc.start_angle, sweep, 32, {arc.start_angle, arc.end_angle});
  }
  return wire;
}

std::optional<keelspan::SampledPoints<Vector3>> ellipse_wire_points(const zaruziru::Ellipse& e, double step) {
  // The normal is left out of this check because wire_unit_normal replaces a non-finite one with
  // +Z.
  auto finite = [](const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  if (!finite(e.center) || !finite(e.major_axis) || !std::isfinite(e.minor_axis_ratio) ||
      !std::isfinite(e.start_parameter) || !std::isfinite(e.end_parameter)) {
    return std::nullopt;
  }
  const Vector3 n = wire_unit_normal(e.normal);
  const ObjectFrame f = object_frame(n);
  // The point of the ellipse's plane nearest the world origin. The projection relies on n having
  // unit length.
  const Vector3 origin = n * e.center.dot(n);
  const keelspan::PlaneFrame frame{to_kernel(origin), to_kernel(f.x_axis), to_kernel(f.y_axis)};
  const auto c = keelspan::plane_coordinates(frame, to_kernel(e.center));
  const auto m = keelspan::plane_vector_coordinates(frame, to_kernel(e.major_axis));
  if (!c || !m) return std::nullopt;
  // The length is taken from the plane coordinates, so a major axis parallel to the normal has
  // none and is refused.
  const double a = std::sqrt(m->x * m->x + m->y * m->y);
  if (!std::isfinite(a) || a == 0.0) return std::nullopt;
  const double ux = m->x / a, uy = m->y / a;
  const double b = e.minor_axis_ratio * a;
  double sweep = e.end_parameter - e.start_parameter;
  if (sweep <= 0.0) sweep += kTwoPi;
  // One added turn does not rescue every input: a start of 0 and an end of -3 pi leaves -pi, which
  // is refused. The finite test catches an overflowing difference.
  if (!(sweep > 0.0) || !std::isfinite(sweep)) return std::nullopt;

  // Maps tau in [0, 1] to the ellipse parameter. (-uy, ux) is the major direction turned by 90
  // degrees, so a parameter of pi/2 lands b along it from the centre.
  auto point_at = [&](double tau) {
    const double theta = tau * sweep + e.start_parameter;
    const double ct = std::cos(theta), st = std::sin(theta);
    const double x = c->x + a * ct * ux - b * st * uy;
    const double y = c->y + a * ct * uy + b * st * ux;
    return origin + f.x_axis * x + f.y_axis * y;
  };
  // The derivative by tau, not by theta, hence the factor `sweep`. It must stay in step with
  // point_at, or the sampler gets tangents that do not belong to its points.
  auto tangent_at = [&](double tau) {
    const double theta = tau * sweep + e.start_parameter;
    const double ct = std::cos(theta), st = std::sin(theta);
    const double tx = sweep * (-a * st * ux - b * ct * uy);
    const double ty = sweep * (-a * st * uy + b * ct * ux);
    return f.x_axis * tx + f.y_axis * ty;
  };
  constexpr double kWhole[] = {0.0, 1.0};
  return keelspan::sample_adaptive<Vector3>(point_at, tangent_at, kWhole, step, 0);
}

}  // namespace vorn
