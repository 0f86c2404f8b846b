/*
 * Turns splines into document points at a given angle step. A spline with usable control points
 * goes to the kernel whole, as a NURBS, while a spline given by fit points is cut into cubic
 * pieces between neighbouring points. The open form first solves for a derivative at every fit
 * point and then samples Hermite pieces; the closed form needs no solving, since a Catmull-Rom
 * piece takes its shape from four neighbouring points. Both forms feed their pieces in order to a
 * PieceChain, which joins them and holds the allowance they share. Reaching a budget adds a note
 * and gives a coarser curve.
 */
#include "scene/convert/spline/fit_splines.hpp"

#include <algorithm>
#include <cmath>

#include "keelspan/geom2d/angles.hpp"
#include "keelspan/geom2d/periodic_spline.hpp"
#include "keelspan/geom2d/sampling.hpp"
#include "vorn_core/geometry/kernel_vectors.hpp"
#include "keelspan/space/nurbs.hpp"

namespace vorn::entities {

namespace {

// Refinement below this depth happens whatever the curve does.
constexpr unsigned kMinDepth = 2;

keelspan::Vector3 kv(const Vector3& v) { return to_kernel(v); }

// Samples one curve over t from 0 to 1 and converts the result to document points. Without a
// shared counter the piece has no limit on its tests from the spline.
template <class PointAt, class TangentAt>
std::vector<Vector3> sample_piece(const PointAt& point_at, const TangentAt& tangent_at, double step,
                                  GeometryNotes* notes, std::size_t* tests_left) {
  const double seeds[2] = {0.0, 1.0};
  auto sampled = keelspan::sample_adaptive<keelspan::Vector3>(point_at, tangent_at, seeds, step, kMinDepth,
                                                              tests_left ? *tests_left : keelspan::kAnyPieceTests);
  // The counter is unsigned, so the amount taken is capped at what is left: 130 tests reported
  // with 100 left leave 0, where a plain subtraction would wrap to a huge allowance.
  if (tests_left) *tests_left -= std::min(sampled.piece_tests, *tests_left);
  if (sampled.budget_reached) add_note(notes, GeometryNote::PointBudget);
  std::vector<Vector3> out;
  out.reserve(sampled.points.size());
  for (const auto& p : sampled.points) out.push_back(to_document(p));
  return out;
}

// Joins the pieces' points, each piece after the first without its first point, within the
// entity's point budget: once a further piece could pass it, pieces add only their end point. The
// pieces share one spline's allowance of piece tests, so that a spline of many fit points costs no
// more than one of as many knot spans.
class PieceChain {
 public:
  PieceChain(std::size_t pieces, double step, GeometryNotes* notes)
      : piece_limit_(keelspan::interval_point_allowance(step) + 1),
        tests_left_(keelspan::spline_piece_test_allowance(pieces, kMinDepth, step)),
        notes_(notes) {}

  std::size_t* tests_left() { return &tests_left_; }

  // Takes callables, not points, so that a piece past the budget is never sampled. The points held
  // only grow, so after one piece has been cut to its end point the later ones are too, and the
  // chain still reaches the last point.
  template <class Sample, class EndPoint>
  void add(const Sample& sample, const EndPoint& end_point) {
    if (!points_.empty() && points_.size() + piece_limit_ > keelspan::kMaxSamplePoints) {
      add_note(notes_, GeometryNote::PointBudget);
      points_.push_back(end_point());
      return;
    }
    const std::vector<Vector3> piece = sample();
    // An empty piece has no first point to leave out, and begin() + 1 would lie past its end.
    if (piece.empty()) return;
    // The first point of a later piece repeats the end already stored: pieces of 5 and 4 points
    // join to 8.
    points_.insert(points_.end(), piece.begin() + (points_.empty() ? 0 : 1), piece.end());
  }

  // Moves the points out, so it is the last call on a chain.
  std::vector<Vector3> take() { return std::move(points_); }

 private:
  std::vector<Vector3> points_;
  // Most points the kernel's sampler gives one piece.
  std::size_t piece_limit_;
  std::size_t tests_left_;
  GeometryNotes* notes_;
};

}  // namespace

std::vector<Vector3> hermite_segment_points(const HermiteSegment& s, double step, GeometryNotes* notes,
                                            std::size_t* tests_left) {
  const keelspan::Vector3 p0 = kv(s.p0), p1 = kv(s.p1), m0 = kv(s.m0), m1 = kv(s.m1);
  // The derivatives are per unit of the spline parameter while t runs from 0 to 1, so both are
  // multiplied by the span. A derivative of 3 over a span of 2 gives a tangent of 6 in t.
  const double h = s.span;
  auto point_at = [&](double t) {
    const double t2 = t * t, t3 = t2 * t;
    const double h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = 3 * t2 - 2 * t3, h11 = t3 - t2;
    return p0 * h00 + m0 * (h10 * h) + p1 * h01 + m1 * (h11 * h);
  };
  auto tangent_at = [&](double t) {
    const double t2 = t * t;
    const double d00 = 6 * t2 - 6 * t, d10 = 3 * t2 - 4 * t + 1, d01 = 6 * t - 6 * t2, d11 = 3 * t2 - 2 * t;
    return p0 * d00 + m0 * (d10 * h) + p1 * d01 + m1 * (d11 * h);
  };
  return sample_piece(point_at, tangent_at, step, notes, tests_left);
}

std::vector<Vector3> catmull_rom_segment_points(const CatmullRomSegment& s, double step, GeometryNotes* notes,
                                                std::size_t* tests_left) {
  const keelspan::Vector3 q0 = kv(s.q0), q1 = kv(s.q1), q2 = kv(s.q2), q3 = kv(s.q3);
  // Coefficients of 1, t, t² and t³, all doubled; the factor 0.5 below takes that out. At t = 0
  // the point is q1 with tangent (q2 - q0) / 2, at t = 1 it is q2 with (q3 - q1) / 2, so
  // neighbouring pieces meet with equal tangents.
  const keelspan::Vector3 a = q1 * 2.0, b = q2 - q0, c = q0 * 2.0 - q1 * 5.0 + q2 * 4.0 - q3,
                          d = q1 * 3.0 - q0 - q2 * 3.0 + q3;
  auto point_at = [&](double t) { return (a + b * t + c * (t * t) + d * (t * t * t)) * 0.5; };
  auto tangent_at = [&](double t) { return (b + c * (2 * t) + d * (3 * t * t)) * 0.5; };
  return sample_piece(point_at, tangent_at, step, notes, tests_left);
}

std::vector<Vector3> spline_points_3d(const zaruziru::Spline& spline, double step, GeometryNotes* notes) {
  const std::size_t n = spline.control_points.size();
  if (spline.degree >= 1 && static_cast<std::size_t>(spline.degree) < n) {
    std::optional<std::vector<double>> weights;
    if (spline.weights.size() == n) {
      weights = spline.weights;
      for (double& w : *weights) {
        if (std::abs(w) < 1e-12) w = 1.0;
      }
    }
    std::vector<keelspan::Vector3> control;
    control.reserve(n);
    for (const Vector3& p : spline.control_points) control.push_back(kv(p));
    const auto degree = static_cast<std::uint32_t>(spline.degree);
    std::vector<double> knots = spline.knots;
    // Works on the copies made above, since control points, knots and weights have to be unwrapped
    // together and the spline itself stays as it is.
    if (spline.periodic) keelspan::unwrap_periodic_spline(degree, control, knots, weights);
    if (auto nurbs = keelspan::NurbsCurve3d::create(degree, std::move(control), std::move(knots), std::move(weights))) {
      auto sampled = keelspan::nurbs3d_sample(*nurbs, step);
      if (sampled.budget_reached) add_note(notes, GeometryNote::PointBudget);
      std::vector<Vector3> out;
      out.reserve(sampled.points.size());
      for (const auto& p : sampled.points) out.push_back(to_document(p));
      return out;
    }
  }
  // Also reached when the kernel refuses the curve. By then the local control points have been
  // moved from, so the polygon comes from the spline.
  return spline.control_points;
}

// Finds the derivatives that make the second derivatives of neighbouring pieces agree at the inner
// fit points, then samples one Hermite piece per span. Fewer than two fit points give no points.
std::vector<Vector3> fit_spline_points_open(const zaruziru::Spline& spline, double step, GeometryNotes* notes) {
  const std::vector<Vector3>& p = spline.fit_points;
  const std::size_t f = p.size();
  if (f < 2) return {};
  // Parameters grow by the chord lengths, their square roots, or 1; the spans between them are at
  // least 1e-9.
  std::vector<double> u(f, 0.0), h(f - 1);
  for (std::size_t i = 1; i < f; ++i) {
    const double chord = std::max((p[i] - p[i - 1]).length(), 1e-9);
    double growth = chord;
    if (spline.knot_parameterization == 1) growth = std::sqrt(chord);
    if (spline.knot_parameterization == 2) growth = 1.0;
    u[i] = u[i - 1] + growth;
  }
  // The floor is applied again because a tiny growth can be lost when added to a large parameter,
  // and the spans are divisors below.
  for (std::size_t i = 0; i + 1 < f; ++i) h[i] = std::max(u[i + 1] - u[i], 1e-9);
  const bool start_given = spline.start_tangent.length_squared() > 1e-18;
  const bool end_given = spline.end_tangent.length_squared() > 1e-18;

  // The derivatives solve a tridiagonal system, one coordinate at a time; rows (below, diagonal,
  // above) = right-hand side.
  std::vector<double> below(f, 0.0), diagonal(f, 0.0), above(f, 0.0);
  std::vector<Vector3> rhs(f);
  if (start_given) {
    diagonal[0] = 1.0;
    rhs[0] = spline.start_tangent;
  } else {
    // Without a given tangent the row 2·m0 + m1 = 3·(p1 - p0) / h makes the second derivative zero
    // at this end. Two points without tangents then give a straight line.
    diagonal[0] = 2.0;
    above[0] = 1.0;
    rhs[0] = (p[1] - p[0]) * (3.0 / h[0]);
  }
  for (std::size_t i = 1; i + 1 < f; ++i) {
    below[i] = h[i];
    diagonal[i] = 2.0 * (h[i - 1] + h[i]);
    above[i] = h[i - 1];
    // With equal spans of 1 the row reads m[i-1] + 4·m[i] + m[i+1] = 3·(p[i+1] - p[i-1]).
    rhs[i] = ((p[i + 1] - p[i]) * (h[i - 1] / h[i]) + (p[i] - p[i - 1]) * (h[i] / h[i - 1])) * 3.0;
  }
  if (end_given) {
    below[f - 1] = 0.0;
    diagonal[f - 1] = 1.0;
    rhs[f - 1] = spline.end_tangent;
  } else {
    below[f - 1] = 1.0;
    diagonal[f - 1] = 2.0;
    rhs[f - 1] = (p[f - 1] - p[f - 2]) * (3.0 / h[f - 2]);
  }
  // Forward elimination without exchanging rows. In each row the diagonal outweighs its neighbours
  // together, which keeps the divisors away from zero.
  for (std::size_t i = 1; i < f; ++i) {
    const double w = below[i] / diagonal[i - 1];
    diagonal[i] -= w * above[i - 1];
    rhs[i] -= rhs[i - 1] * w;
  }
  std::vector<Vector3> m(f);
  m[f - 1] = rhs[f - 1] / diagonal[f - 1];
  // Back substitution from the last row but one down to 0; testing before the decrement keeps the
  // unsigned index from wrapping.
  for (std::size_t i = f - 1; i-- > 0;) m[i] = (rhs[i] - m[i + 1] * above[i]) / diagonal[i];

  PieceChain chain(f - 1, step, notes);
  for (std::size_t k = 0; k + 1 < f; ++k) {
    // The fields are filled in their declared order, which alternates point and derivative.
    const HermiteSegment segment{p[k], m[k], p[k + 1], m[k + 1], h[k]};
    chain.add([&] { return hermite_segment_points(segment, step, notes, chain.tests_left()); }, [&] { return p[k + 1]; });
  }
  return chain.take();
}

std::vector<Vector3> fit_spline_points_closed(const zaruziru::Spline& spline, double step, GeometryNotes* notes) {
  const std::vector<Vector3>& p = spline.fit_points;
  const std::size_t f = p.size();
  if (f < 2) return {};
  PieceChain chain(f, step, notes);
  for (std::size_t i = 0; i < f; ++i) {
    // Adding f before taking 1 avoids an unsigned wrap at i = 0. With four points the first piece
    // uses 3, 0, 1, 2 and the last 2, 3, 0, 1, which closes the loop.
    const CatmullRomSegment segment{p[(i + f - 1) % f], p[i], p[(i + 1) % f], p[(i + 2) % f]};
    chain.add([&] { return catmull_rom_segment_points(segment, step, notes, chain.tests_left()); },
              [&] { return p[(i + 1) % f]; });
  }
  return chain.take();
}

}  // namespace vorn::entities
