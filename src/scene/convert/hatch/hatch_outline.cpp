/*
 * Turns each boundary edge of a hatch into a plane curve and samples it into a run of world
 * points, for both the outline wires and the fill. An edge goes through hatch_edge_curve to a
 * curve, then through the tessellation, and HatchPlane lifts the points out of the hatch's own
 * plane. One HatchEdgeSampler serves a whole hatch: its point budget and test allowances are
 * shared by the edges in the order they arrive, so an early costly edge leaves less for later
 * ones. Once the budget is hit, sampling stays coarse for the rest of that hatch.
 */
#include "scene/convert/hatch/hatch_outline.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

#include "scene/geometry/arc_sampling.hpp"
#include "keelspan/geom2d/angles.hpp"
#include "keelspan/geom2d/nurbs.hpp"
#include "keelspan/geom2d/periodic_spline.hpp"
#include "keelspan/geom2d/plane.hpp"
#include "keelspan/geom2d/sampling.hpp"
#include "vorn_core/geometry/kernel_vectors.hpp"
#include "vorn_core/geometry/wire_points.hpp"

namespace vorn::entities {

namespace {

using keelspan::Curve2d;

keelspan::Vector2 kv(const zaruziru::Vector2& v) { return {v.x, v.y}; }

// Tries the control points first, then a curve interpolated through the fit points, and gives none
// when both are refused. A degree below 2 is taken as 1.
std::optional<Curve2d> spline_edge_curve(const zaruziru::HatchSplineEdge& e) {
  const std::int32_t degree = e.degree >= 2 ? e.degree : 1;
  std::vector<keelspan::Vector2> control;
  control.reserve(e.control_points.size());
  for (const auto& c : e.control_points) control.push_back({c.x, c.y});
  // Past the degree limit the control polygon stands in for the curve, as straight segments of
  // zero bulge. With too few control points for the degree, the edge goes on to the attempts
  // below.
  if (degree > kMaxSplineDegree && control.size() > static_cast<std::size_t>(degree)) {
    Curve2d::Polyline polygon;
    for (const auto& c : control) polygon.vertices.push_back({c.x, c.y, 0.0});
    return Curve2d{std::move(polygon)};
  }
  std::optional<std::vector<double>> weights;
  if (e.rational) {
    weights.emplace();
    weights->reserve(e.control_points.size());
    for (const auto& c : e.control_points) weights->push_back(c.weight);
  }
  std::vector<double> knots = e.knots;
  // Must come before the curve is created: control points, knots and weights are unwrapped
  // together so that they still match each other.
  if (e.periodic) keelspan::unwrap_periodic_spline(static_cast<std::uint32_t>(degree), control, knots, weights);
  if (auto nurbs = keelspan::NurbsCurve2d::create(static_cast<std::uint32_t>(degree), std::move(control), std::move(knots),
                                                  std::move(weights))) {
    return Curve2d{Curve2d::Nurbs{std::move(*nurbs)}};
  }
  std::vector<keelspan::Vector2> fit;
  fit.reserve(e.fit_points.size());
  for (const auto& p : e.fit_points) fit.push_back(kv(p));
  if (auto nurbs = keelspan::nurbs_interpolate(fit, std::nullopt, std::nullopt,
                                               keelspan::KnotParameterization::ChordLength)) {
    return Curve2d{Curve2d::Nurbs{std::move(*nurbs)}};
  }
  return std::nullopt;
}

// An elliptic edge gives its ends as angles seen from the centre; the curve runs on the parameter, whose point is
// centre + cos t * major + sin t * minor. The parameter keeps the angle's turn, so an end past a full turn stays past it.
double ellipse_parameter_of_angle(double angle, double ratio) {
  // With ratio 0.5 an angle of 45 degrees gives atan2(0.707, 0.354), a parameter of 63.4 degrees.
  // For 405 degrees atan2 gives the same 63.4, and the rounded difference of one turn brings it to
  // 423.4.
  const double parameter = std::atan2(std::sin(angle), ratio * std::cos(angle));
  return parameter + keelspan::kTwoPi * std::round((angle - parameter) / keelspan::kTwoPi);
}

}  // namespace

HatchPlane::HatchPlane(const zaruziru::Hatch& hatch) : lift_(hatch.normal * hatch.elevation) {
  const keelspan::PlaneAxes axes = keelspan::object_axes(to_kernel(hatch.normal));
  x_axis_ = to_document(axes.x_axis);
  y_axis_ = to_document(axes.y_axis);
}

namespace {

bool finite(double v) { return std::isfinite(v); }
bool finite(const zaruziru::Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Whether every number of the edge is finite.
bool finite_edge(const zaruziru::HatchEdge& edge) {
  return std::visit(
      [](const auto& e) {
        using Edge = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<Edge, zaruziru::HatchLineEdge>) {
          return finite(e.start) && finite(e.end);
        } else if constexpr (std::is_same_v<Edge, zaruziru::HatchCircularArcEdge>) {
          return finite(e.center) && finite(e.radius) && finite(e.start_angle) && finite(e.end_angle);
        } else if constexpr (std::is_same_v<Edge, zaruziru::HatchEllipticArcEdge>) {
          return finite(e.center) && finite(e.major_axis) && finite(e.minor_axis_ratio) && finite(e.start_angle) &&
                 finite(e.end_angle);
        } else if constexpr (std::is_same_v<Edge, zaruziru::HatchSplineEdge>) {
          // Weights are checked even when the edge is not rational, so a non-finite weight rejects
          // a spline that would not use it.
          return std::all_of(e.knots.begin(), e.knots.end(), [](double k) { return finite(k); }) &&
                 std::all_of(e.control_points.begin(), e.control_points.end(),
                             [](const auto& c) { return finite(c.x) && finite(c.y) && finite(c.weight); }) &&
                 std::all_of(e.fit_points.begin(), e.fit_points.end(), [](const auto& p) { return finite(p); });
        } else {
          return std::all_of(e.vertices.begin(), e.vertices.end(),
                             [](const auto& v) { return finite(v.x) && finite(v.y) && finite(v.bulge); });
        }
      },
      edge);
}

}  // namespace

// None for a non-finite number, an ellipse without a usable major axis, a polyline of fewer than
// two vertices or a spline that cannot be built. The fill also calls this to learn which circle or
// ellipse the sampled chords lie on, so a change here affects both the samples and that match.
std::optional<Curve2d> hatch_edge_curve(const zaruziru::HatchEdge& edge) {
  if (!finite_edge(edge)) return std::nullopt;
  return std::visit(
      [](const auto& e) -> std::optional<Curve2d> {
        using Edge = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<Edge, zaruziru::HatchLineEdge>) {
          return Curve2d{Curve2d::Line{kv(e.start), kv(e.end)}};
        } else if constexpr (std::is_same_v<Edge, zaruziru::HatchCircularArcEdge>) {
          if (e.counter_clockwise) return Curve2d{Curve2d::Arc{kv(e.center), e.radius, e.start_angle, e.end_angle}};
          // The angles of a clockwise arc are mirrored and swapped so that the arc still runs from
          // the smaller to the larger: 30 to 90 degrees becomes 270 to 330.
          return Curve2d{Curve2d::Arc{kv(e.center), e.radius, keelspan::kTwoPi - e.end_angle,
                                      keelspan::kTwoPi - e.start_angle}};
        } else if constexpr (std::is_same_v<Edge, zaruziru::HatchEllipticArcEdge>) {
          const double length = std::hypot(e.major_axis.x, e.major_axis.y);
          // The major direction is divided by this length, so a vanishing axis must leave here.
          if (!(length >= 1e-12)) return std::nullopt;
          const double start = ellipse_parameter_of_angle(e.start_angle, e.minor_axis_ratio);
          const double end = ellipse_parameter_of_angle(e.end_angle, e.minor_axis_ratio);
          Curve2d::Ellipse ellipse{kv(e.center), {e.major_axis.x / length, e.major_axis.y / length}, length,
                                   length * e.minor_axis_ratio, start, end};
          if (!e.counter_clockwise) {
            // Mirrored as for the circular arc, but on the converted parameters. The conversion is
            // odd in the angle, so mirroring after it gives the same ends as mirroring before it.
            ellipse.start_param = keelspan::kTwoPi - end;
            ellipse.end_param = keelspan::kTwoPi - start;
          }
          return Curve2d{ellipse};
        } else if constexpr (std::is_same_v<Edge, zaruziru::HatchSplineEdge>) {
          return spline_edge_curve(e);
        } else {
          if (e.vertices.size() < 2) return std::nullopt;
          Curve2d::Polyline polyline;
          polyline.closed = e.closed;
          polyline.vertices.reserve(e.vertices.size());
          for (const auto& v : e.vertices) polyline.vertices.push_back({v.x, v.y, v.bulge});
          return Curve2d{std::move(polyline)};
        }
      },
      edge);
}

namespace {

// The edges of every boundary path, a polyline path's vertices each counting as one.
std::size_t edge_count(const zaruziru::Hatch& hatch) {
  std::size_t edges = 0;
  for (const auto& path : hatch.boundary_paths)
    for (const auto& edge : path.edges) {
      const auto* polyline = std::get_if<zaruziru::HatchPolylineEdge>(&edge);
      // A polyline of 4 vertices counts as 5, which leaves room for a closing segment.
      edges += polyline ? polyline->vertices.size() + 1 : 1;
    }
  return edges;
}

// The knot spans of each spline edge, bounded by its knots or control points (a spline without
// knots gets uniform ones) and its fit points.
std::vector<std::size_t> spline_edge_spans(const zaruziru::Hatch& hatch) {
  std::vector<std::size_t> spans;
  for (const auto& path : hatch.boundary_paths)
    for (const auto& edge : path.edges)
      if (const auto* spline = std::get_if<zaruziru::HatchSplineEdge>(&edge))
        spans.push_back(std::max(spline->knots.size(), spline->control_points.size()) + spline->fit_points.size());
  return spans;
}

}  // namespace

HatchEdgeSampler::HatchEdgeSampler(const zaruziru::Hatch& hatch, double angle_step, GeometryNotes* notes)
    : plane_(hatch), angle_step_(angle_step), notes_(notes),
      budget_(entity_point_total(edge_count(hatch))),
      piece_tests_left_(entity_piece_test_total(edge_count(hatch))),
      spline_tests_left_(keelspan::shared_spline_piece_test_allowance(spline_edge_spans(hatch), 2, angle_step)) {}

keelspan::SampledPoints<keelspan::Vector2> HatchEdgeSampler::sample(const keelspan::Curve2d& curve, double step) {
  const auto* nurbs = curve.get_if<keelspan::Curve2d::Nurbs>();
  const std::size_t cost = nurbs ? keelspan::spline_piece_cost(nurbs->curve.degree()) : 0;
  // Splines draw on two allowances, the second weighted by degree. With 500 piece tests left, 1000
  // spline tests left and a cost of 4, the limit is min(500, 250) = 250.
  const std::size_t most = nurbs ? std::min(piece_tests_left_, spline_tests_left_ / cost) : piece_tests_left_;
  auto sampled = keelspan::curve2d_tessellate(curve, step, most);
  // The counters are unsigned, so the amount taken is clamped to what is left; otherwise they
  // would wrap to a huge allowance.
  piece_tests_left_ -= std::min(sampled.piece_tests, piece_tests_left_);
  if (nurbs) spline_tests_left_ -= std::min(sampled.piece_tests * cost, spline_tests_left_);
  return sampled;
}

// Appends one edge's run and returns true, or returns false with the contents of `points` as they
// were.
bool HatchEdgeSampler::append_run(const zaruziru::HatchEdge& edge, std::vector<Vector3>& points) {
  const auto curve = hatch_edge_curve(edge);
  if (!curve) {
    if (!finite_edge(edge)) add_note(notes_, GeometryNote::NonFiniteValue);
    return false;
  }
  const std::size_t budget = budget_;
  // A polyline's points are counted before they are sampled: one of many bulges at a fine step would
  // sample millions only to be sampled again at the coarsest step.
  const auto* polyline = curve->get_if<keelspan::Curve2d::Polyline>();
  // The extra 1 is for the break before the run.
  const bool fits = coarse_ || !polyline || used_ + keelspan::polyline_sample_count(*polyline, angle_step_) + 1 <= budget;
  keelspan::SampledPoints<keelspan::Vector2> sampled;
  if (fits) {
    sampled = sample(*curve, coarse_ ? keelspan::kHalfPi : angle_step_);
    if (sampled.budget_reached) add_note(notes_, GeometryNote::PointBudget);
  }
  if (!fits || (used_ + sampled.points.size() + 1 > budget && !sampled.points.empty())) {
    add_note(notes_, GeometryNote::PointBudget);
    if (!coarse_) {
      // Stays set for later edges, which are then sampled at quarter-turn steps from the start.
      coarse_ = true;
      sampled = sample(*curve, keelspan::kHalfPi);
    }
    // A run still too long shrinks to its two ends, which are added even past the budget, so the
    // edge keeps its place in the loop. With a budget of 1000 and 990 used, 20 points would need
    // 1011 and become 2.
    if (used_ + sampled.points.size() + 1 > budget) sampled.points = {sampled.points.front(), sampled.points.back()};
  }
  if (sampled.points.size() < 2) return false;
  const std::size_t before = points.size();
  // Grown once for the run, at least doubling: a run of tens of thousands of points would otherwise
  // move the points before it several times over.
  if (const std::size_t needed = before + 1 + sampled.points.size(); points.capacity() < needed)
    points.reserve(std::max(needed, 2 * points.capacity()));
  if (before != 0) points.push_back(kBreakPoint);
  for (const auto& p : sampled.points) {
    const Vector3 w = plane_(p.x, p.y);
    if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.z)) {
      // Takes back the break and the points already written; `used_` has not been raised yet.
      points.resize(before);
      add_note(notes_, GeometryNote::NonFiniteValue);
      return false;
    }
    points.push_back(w);
  }
  // The break is counted by `used_`, not by `points`, because the fill clears its buffer between
  // edges while the outline keeps one growing list. Runs of 5 and 8 points count 14 either way.
  used_ += sampled.points.size() + (used_ == 0 ? 0 : 1);
  return true;
}

OutlineGeometry hatch_outline_geometry(const zaruziru::Hatch& hatch, double angle_step, GeometryNotes* notes) {
  OutlineGeometry out;
  HatchEdgeSampler sampler(hatch, angle_step, notes);
  const HatchPlane& plane = sampler.plane();
  for (const auto& path : hatch.boundary_paths) {
    for (const auto& edge : path.edges) {
      const std::size_t before = out.points.size();
      if (!sampler.append_run(edge, out.points)) continue;
      if (const auto* polyline = std::get_if<zaruziru::HatchPolylineEdge>(&edge)) {
        for (const auto& v : polyline->vertices) out.key_vertices.push_back(plane(v.x, v.y));
      } else {
        // For a later run, index `before` holds the break, so its first real point is one further
        // on.
        out.key_vertices.push_back(out.points[before == 0 ? 0 : before + 1]);
        out.key_vertices.push_back(out.points.back());
      }
      auto snap_centre = [&](const zaruziru::Vector2& c) {
        const Vector3 w = plane(c.x, c.y);
        out.snap_points.push_back(
            {static_cast<float>(w.x), static_cast<float>(w.y), static_cast<float>(w.z), SnapPointKind::Center});
      };
      if (const auto* arc = std::get_if<zaruziru::HatchCircularArcEdge>(&edge)) snap_centre(arc->center);
      if (const auto* ellipse = std::get_if<zaruziru::HatchEllipticArcEdge>(&edge)) snap_centre(ellipse->center);
    }
  }
  // Without a single run the outline is two points at the origin, so callers never get an empty
  // point list.
  if (out.points.empty()) out.points = {Vector3{}, Vector3{}};
  return out;
}

}  // namespace vorn::entities
