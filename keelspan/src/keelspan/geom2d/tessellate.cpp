#include <algorithm>
#include <cmath>

#include "keelspan/geom2d/angles.hpp"
#include "keelspan/geom2d/curve.hpp"
#include "keelspan/geom2d/polyline.hpp"

namespace keelspan {

namespace {

// Points at t = k / n for k = 0 .. n.
SampledPoints<Vector2> uniform_points(const Curve2d& curve, std::uint64_t n) {
  SampledPoints<Vector2> out;
  out.points.reserve(n + 1);
  const double nd = static_cast<double>(n);
  for (std::uint64_t k = 0; k <= n; ++k) out.points.push_back(curve2d_point_at(curve, static_cast<double>(k) / nd));
  return out;
}

// An arc's points at t = k / n for k = 0 .. n, as curve2d_point_at places them, with its start angle
// and sweep reduced once: the reduction of angles as large as 1e300 costs a microsecond or more, which
// an arc of 65,536 pieces would otherwise pay six times a point.
SampledPoints<Vector2> arc_points(const Curve2d::Arc& arc, std::uint64_t n) {
  const double start = norm_angle(arc.start_angle), sweep = arc_sweep(arc.start_angle, arc.end_angle);
  SampledPoints<Vector2> out;
  out.points.reserve(n + 1);
  const double nd = static_cast<double>(n);
  for (std::uint64_t k = 0; k <= n; ++k) {
    const double angle = start + (static_cast<double>(k) / nd) * sweep;
    out.points.push_back({arc.center.x + arc.radius * std::cos(angle), arc.center.y + arc.radius * std::sin(angle)});
  }
  return out;
}

// Walks the segments of a polyline as its sampling takes them, handing each to `visit` with whether
// its start point is written (it is not the previous segment's end) and the pieces of its arc (1 for
// a straight segment); the pieces share `most_points` (or the vertices' own points when those are more).
// Gives whether the budget ran out.
template <class Visit>
bool walk_polyline_pieces(const Curve2d::Polyline& polyline, double step, std::size_t most_points, Visit&& visit) {
  const auto& v = polyline.vertices;
  const std::size_t n = polyline_segment_count(v.size(), polyline.closed);
  if (n == 0) return false;
  PointBudget budget(std::max(most_points, n + 1), kMaxSamplePoints);
  std::size_t used = 0;
  Vector2 previous_end;
  for (std::size_t i = 0; i < n; ++i) {
    const PolylineSegmentEnds seg = polyline_segment_ends(v, i);
    const bool start_written = i == 0 || !(previous_end == seg.a);
    used += start_written ? 1 : 0;
    std::uint64_t pieces = 1;
    if (seg.arc) pieces = budget.pieces(segment_count(std::abs(seg.arc->sweep) / step), used, n - i);
    visit(seg, start_written, pieces);
    used += static_cast<std::size_t>(pieces);
    previous_end = seg.b;
  }
  return budget.reached();
}

// The points the walk places, without placing them.
std::size_t polyline_point_count(const Curve2d::Polyline& polyline, double step, std::size_t most_points) {
  std::size_t count = 0;
  const auto tally = [&](const PolylineSegmentEnds&, bool start_written, std::uint64_t pieces) {
    count += (start_written ? 1 : 0) + static_cast<std::size_t>(pieces);
  };
  walk_polyline_pieces(polyline, step, most_points, tally);
  return count;
}

SampledPoints<Vector2> polyline_points(const Curve2d::Polyline& polyline, double step, std::size_t most_points) {
  SampledPoints<Vector2> out;
  // Counted first: bulges of near full turns at a fine step give hundreds of thousands of points,
  // which growing the run as they come would copy several times over.
  out.points.reserve(polyline_point_count(polyline, step, most_points));
  const auto place = [&](const PolylineSegmentEnds& seg, bool start_written, std::uint64_t pieces) {
    if (start_written) out.points.push_back(seg.a);
    if (seg.arc) {
      const BulgeArc& arc = *seg.arc;
      const double kd = static_cast<double>(pieces);
      for (std::uint64_t j = 1; j < pieces; ++j) {
        const double phi = (static_cast<double>(j) / kd) * arc.sweep + arc.start_angle;
        out.points.push_back({arc.center.x + arc.radius * std::cos(phi), arc.center.y + arc.radius * std::sin(phi)});
      }
    }
    out.points.push_back(seg.b);
  };
  out.budget_reached = walk_polyline_pieces(polyline, step, most_points, place);
  return out;
}

std::vector<double> nurbs_breakpoints(const NurbsCurve2d& c) {
  const double lo = c.domain_start(), hi = c.domain_end();
  std::vector<double> seeds;
  seeds.reserve(c.knots().size() + 2);
  seeds.push_back(0.0);
  if (hi - lo > 0.0) {
    for (double k : c.knots()) {
      const double tau = (k - lo) / (hi - lo);
      if (tau > 1e-12 && tau < 0.999999999999 && tau - seeds.back() > 1e-12) seeds.push_back(tau);
    }
  }
  seeds.push_back(1.0);
  return seeds;
}

}  // namespace

std::size_t polyline_sample_count(const Curve2d::Polyline& polyline, double step) {
  return polyline_point_count(polyline, angle_step_rule(step), kMaxSamplePoints);
}

SampledPoints<Vector2> sample_parametric_adaptive(const Curve2d& curve, std::span<const double> seeds, double step,
                                                  std::uint32_t min_depth, std::size_t most_piece_tests,
                                                  std::vector<double>* params) {
  // The sampler asks for each point it gives once, in order.
  auto point_at = [&](double t) {
    if (params) params->push_back(t);
    return curve2d_point_at(curve, t);
  };
  auto tangent_at = [&](double t) { return curve2d_derivative(curve, t); };
  return sample_adaptive<Vector2>(point_at, tangent_at, seeds, step, min_depth, most_piece_tests);
}

SampledPoints<Vector2> curve2d_tessellate(const Curve2d& curve, double requested_step, std::size_t most_piece_tests,
                                          std::size_t most_points, std::vector<double>* params) {
  const double step = angle_step_rule(requested_step);
  if (auto* line = curve.get_if<Curve2d::Line>()) return {{line->start, line->end}};
  if (curve.get_if<Curve2d::Ray>() || curve.get_if<Curve2d::XLine>()) {
    return {{curve2d_point_at(curve, 0.0), curve2d_point_at(curve, 1.0)}};
  }
  if (curve.get_if<Curve2d::Circle>()) return uniform_points(curve, segment_count(kTwoPi / step));
  if (auto* arc = curve.get_if<Curve2d::Arc>()) {
    return arc_points(*arc, segment_count(std::abs(arc_sweep(arc->start_angle, arc->end_angle)) / step));
  }
  if (curve.get_if<Curve2d::Ellipse>()) {
    constexpr double kWhole[] = {0.0, 1.0};
    return sample_parametric_adaptive(curve, kWhole, step, 0, most_piece_tests, params);
  }
  if (auto* polyline = curve.get_if<Curve2d::Polyline>()) {
    return polyline_points(*polyline, step, std::min(most_points, kMaxSamplePoints));
  }
  const auto& nurbs = std::get<Curve2d::Nurbs>(curve.shape);
  const std::vector<double> seeds = nurbs_breakpoints(nurbs.curve);
  const std::size_t intervals = seeds.empty() ? 0 : seeds.size() - 1;
  return sample_parametric_adaptive(curve, seeds, step, 2,
                                    std::min(most_piece_tests, spline_piece_test_allowance(intervals, 2, step, nurbs.curve.degree())),
                                    params);
}

SampledPoints<Vector3> curve2d_points(const PlanarCurve& placed, double step, std::size_t most_points,
                                      std::vector<double>* params) {
  SampledPoints<Vector2> flat = curve2d_tessellate(placed.curve, step, kAnyPieceTests, most_points, params);
  SampledPoints<Vector3> out;
  out.budget_reached = flat.budget_reached;
  out.points.reserve(flat.points.size());
  const PlaneFrame& f = placed.frame;
  if (f.x_axis == Vector3{1.0, 0.0, 0.0} && f.y_axis == Vector3{0.0, 1.0, 0.0}) {
    for (const Vector2& p : flat.points) out.points.push_back({f.origin.x + p.x, f.origin.y + p.y, f.origin.z});
  } else {
    for (const Vector2& p : flat.points) out.points.push_back(f.place(p));
  }
  return out;
}

}  // namespace keelspan
