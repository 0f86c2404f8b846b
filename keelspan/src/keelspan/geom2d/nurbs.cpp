/*
 * Builds, evaluates and searches rational B-spline curves in the plane. Evaluation lifts the
 * control points to homogeneous coordinates, runs de Boor's algorithm there and divides by the
 * weight at the end; the derivative does the same on the derivative's control points and then
 * applies the quotient rule. closest_param works only through repeated point evaluation.
 * nurbs_interpolate goes the other way, from points to a cubic, by solving for the derivative at
 * each point and writing every piece as a Bezier segment.
 */
#include "keelspan/geom2d/nurbs.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "keelspan/geom2d/nurbs_basis.hpp"

namespace keelspan {

using namespace nurbs_detail;

std::vector<double> clamped_uniform_knot_vector(std::uint32_t degree, std::size_t control_count) {
  return clamped_uniform_knots(degree, control_count);
}

// Only an unusable degree makes this fail; knots and weights that do not fit are replaced without
// notice, so the curve may differ from the input.
std::optional<NurbsCurve2d> NurbsCurve2d::create(std::uint32_t degree, std::vector<Vector2> control_points,
                                                 std::vector<double> knots, std::optional<std::vector<double>> weights) {
  const std::size_t n = control_points.size();
  if (degree == 0 || degree >= n) return std::nullopt;
  // A cubic with four control points needs 4 + 3 + 1 = 8 knots.
  if (knots.size() != n + degree + 1 || !knots_usable(knots)) knots = clamped_uniform_knots(degree, n);
  // One weight that is zero, negative or NaN discards the whole set, and all weights become 1.
  const bool weights_usable = weights && weights->size() == n &&
                              std::all_of(weights->begin(), weights->end(), [](double w) { return w > 0.0; });
  std::vector<double> w = weights_usable ? std::move(*weights) : std::vector<double>(n, 1.0);
  return NurbsCurve2d(std::move(knots), std::move(control_points), std::move(w), degree);
}

namespace {

using Homogeneous2 = std::array<double, 3>;

Homogeneous2 homogeneous_point(const NurbsCurve2d& c, double u) {
  const std::size_t p = c.degree(), n = c.control_points().size();
  const std::span<const double> k = c.knots();
  const std::size_t s = find_span(k, p, n, u);
  const auto& cp = c.control_points();
  const auto& w = c.weights();
  // Only the p + 1 control points from s - p to s influence the curve at u. Multiplying the
  // coordinates by the weight lets the blend stay linear until the final division.
  return de_boor<3>(k, p, s, u, [&](std::size_t j) {
    const std::size_t i = s - p + j;
    return Homogeneous2{w[i] * cp[i].x, w[i] * cp[i].y, w[i]};
  });
}

Vector2 to_point(const Homogeneous2& h) {
  auto xy = from_homogeneous<3>(h);
  return {xy[0], xy[1]};
}

// Control point i of the derivative curve: p / (k[i + p + 1] - k[i + 1]) times the difference of the
// homogeneous control points i + 1 and i.
Homogeneous2 derivative_control_point(const NurbsCurve2d& c, std::size_t i) {
  const std::size_t p = c.degree();
  const auto& k = c.knots();
  const auto& cp = c.control_points();
  const auto& w = c.weights();
  const double span = k[i + p + 1] - k[i + 1];
  // Repeated knots can make the span vanish; the factor is then 0 instead of a division by zero.
  // For a quadratic with knots 0 0 0 1 1 1 and i = 0 the span is 1 and the factor 2.
  const double f = std::abs(span) < kZeroKnotSpan ? 0.0 : static_cast<double>(p) / span;
  return {f * (w[i + 1] * cp[i + 1].x - w[i] * cp[i].x), f * (w[i + 1] * cp[i + 1].y - w[i] * cp[i].y),
          f * (w[i + 1] - w[i])};
}

}  // namespace

Vector2 NurbsCurve2d::point(double u) const {
  return to_point(homogeneous_point(*this, clamp_to_domain(u, domain_start(), domain_end())));
}

Vector2 NurbsCurve2d::derivative(double u) const {
  u = clamp_to_domain(u, domain_start(), domain_end());
  const Homogeneous2 a = homogeneous_point(*this, u);
  const std::size_t p = degree_, n = control_points_.size();
  Homogeneous2 da;
  // The derivative of a degree 1 curve is constant on each piece in homogeneous form, so its
  // control point is picked directly.
  if (p == 1) {
    // The largest m in [1, n] with k[m] <= u; the knots are sorted, so the first knot above u bounds it.
    auto above = std::upper_bound(knots_.begin() + 1, knots_.begin() + static_cast<std::ptrdiff_t>(n) + 1, u);
    const std::size_t m = static_cast<std::size_t>(above - knots_.begin()) - 1;
    const std::size_t s = m >= 1 ? m - 1 : 0;
    // With knots 0 0 1 2 2 and three control points, u = 1 gives m = 2 and the second piece. At u
    // = 2, m is 3 and s is 2, which the limit n - 2 brings back to the last piece.
    da = derivative_control_point(*this, std::min(n - 2, s));
  } else {
    // The derivative curve has degree p - 1 and n - 1 control points, and its knots begin one
    // place later, so the span is searched in this shifted view.
    const std::span<const double> inner = std::span<const double>(knots_).subspan(1);
    const std::size_t s = find_span(inner, p - 1, n - 1, u);
    da = de_boor<3>(inner, p - 1, s, u, [&](std::size_t j) { return derivative_control_point(*this, s - (p - 1) + j); });
  }
  const double w = a[2];
  if (std::abs(w) < kZeroKnotSpan) return {da[0], da[1]};
  // With C = A / w, the quotient rule gives C' = (A' - w' C) / w; a holds A and w, da holds their
  // derivatives.
  return {(da[0] - da[2] * a[0] / w) / w, (da[1] - da[2] * a[1] / w) / w};
}

// Compares only the positions of the two ends, not their tangents.
bool NurbsCurve2d::is_closed() const { return (point(domain_start()) - point(domain_end())).length() < 1e-9; }

// Returns the position as a fraction of the knot domain, from 0 to 1, not as a knot value. That is
// the normalised parameter curve2d_closest_param hands on.
double NurbsCurve2d::closest_param(const Vector2& q) const {
  const double lo = domain_start(), hi = domain_end();
  auto distance2 = [&](double tau) { return (point(lo + tau * (hi - lo)) - q).length_squared(); };
  // Sampling first finds the right region on curves that approach q more than once, and the
  // density grows with the control points: ten of them give 80 intervals.
  const std::size_t samples = std::max<std::size_t>(64, 8 * control_points_.size());
  const double nd = static_cast<double>(samples);
  double best = std::numeric_limits<double>::infinity();
  double best_tau = 0.0;
  for (std::size_t i = 0; i <= samples; ++i) {
    const double tau = std::min(static_cast<double>(i) / nd, 1.0);
    const double d = distance2(tau);
    if (d < best) {
      best = d;
      best_tau = tau;
    }
  }
  // The minimum is sought between the neighbours of the best sample. With 64 intervals and a best
  // sample at 0.5 this is 0.484375 to 0.515625.
  double a = std::max(best_tau - 1.0 / nd, 0.0);
  double b = std::min(best_tau + 1.0 / nd, 1.0);
  if (b - a < 1e-15) return best_tau;
  auto clamp01 = [](double t) { return std::clamp(t, 0.0, 1.0); };
  // A ternary search that keeps two thirds of the interval per pass, assuming a single minimum
  // inside it. From a width of 2 / 64, sixty passes leave about 1e-12.
  for (int iteration = 0; iteration < 60; ++iteration) {
    const double w = b - a;
    const double m1 = a + w / 3.0;
    const double m2 = b - w / 3.0;
    if (distance2(clamp01(m1)) < distance2(clamp01(m2))) {
      b = m2;
    } else {
      a = m1;
    }
    if (b - a < 1e-15) break;
  }
  return clamp01((a + b) / 2.0);
}

std::optional<NurbsCurve2d> nurbs_interpolate(std::span<const Vector2> points, std::optional<Vector2> start_tangent,
                                              std::optional<Vector2> end_tangent,
                                              KnotParameterization parameterization) {
  const std::size_t n = points.size();
  if (n < 2) return std::nullopt;

  std::vector<double> t(n);
  t[0] = 0.0;
  for (std::size_t i = 1; i < n; ++i) {
    double c = (points[i] - points[i - 1]).length();
    // Repeated points still get a small step, so the parameter advances between them; the negated
    // test also catches NaN.
    if (!(c >= 1e-9)) c = 1e-9;
    double increment = c;
    if (parameterization == KnotParameterization::Uniform) {
      increment = 1.0;
    } else if (parameterization == KnotParameterization::Centripetal) {
      increment = std::sqrt(c);
    }
    t[i] = t[i - 1] + increment;
  }
  std::vector<double> h(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    h[i] = t[i + 1] - t[i];
    // Next to a large t, a tiny increment can be lost in rounding, so the difference is bounded
    // again before it is used as a divisor.
    if (!(h[i] >= 1e-9)) h[i] = 1e-9;
  }
  // A tangent no longer than 1e-9 is treated as not given.
  auto usable = [](const std::optional<Vector2>& v) { return v && v->length_squared() > 1e-18; };
  const bool has_start = usable(start_tangent), has_end = usable(end_tangent);

  // Derivatives of the C2 cubic through the points, one coordinate at a time: a tridiagonal system
  // solved by one forward and one backward sweep (no pivoting: it is diagonally dominant).
  std::vector<Vector2> derivatives(n);
  std::vector<double> c_prime(n), d_prime(n);
  auto solve = [&](double Vector2::*coord) {
    auto value = [&](std::size_t i) { return points[i].*coord; };
    auto row = [&](std::size_t i, double& a, double& b, double& c, double& d) {
      a = 0.0, c = 0.0;
      if (i == 0) {
        if (has_start) {
          // The tangent is used with its full length as the derivative by the chosen parameter, so
          // its size shapes the curve as well as its direction.
          b = 1.0, d = (*start_tangent).*coord;
        } else {
          // Without a tangent the second derivative is zero at this end. Two points with no
          // tangents then give both derivatives equal to the chord slope, a straight line.
          b = 2.0, c = 1.0, d = 3.0 * (value(1) - value(0)) / h[0];
        }
      } else if (i == n - 1) {
        if (has_end) {
          b = 1.0, d = (*end_tangent).*coord;
        } else {
          a = 1.0, b = 2.0, d = 3.0 * (value(n - 1) - value(n - 2)) / h[n - 2];
        }
      } else {
        // Makes the second derivatives of the two pieces agree at point i. With unit steps the row
        // reads 1, 4, 1 and the right side is 3 times the difference of the neighbouring points.
        a = h[i], b = 2.0 * (h[i - 1] + h[i]), c = h[i - 1];
        d = 3.0 * (h[i] * (value(i) - value(i - 1)) / h[i - 1] + h[i - 1] * (value(i + 1) - value(i)) / h[i]);
      }
    };
    double a, b, c, d;
    row(0, a, b, c, d);
    c_prime[0] = c / b;
    d_prime[0] = d / b;
    for (std::size_t i = 1; i < n; ++i) {
      row(i, a, b, c, d);
      const double m = b - a * c_prime[i - 1];
      c_prime[i] = c / m;
      d_prime[i] = (d - a * d_prime[i - 1]) / m;
    }
    derivatives[n - 1].*coord = d_prime[n - 1];
    // Counts down from n - 2 to 0; testing before the decrement keeps the unsigned index from
    // wrapping.
    for (std::size_t i = n - 1; i-- > 0;) derivatives[i].*coord = d_prime[i] - c_prime[i] * (derivatives[i + 1].*coord);
  };
  solve(&Vector2::x);
  solve(&Vector2::y);

  std::vector<Vector2> control;
  control.reserve(3 * n - 2);
  control.push_back(points[0]);
  // Each piece becomes a cubic Bezier segment whose inner control points lie a third of the step
  // along the end derivatives. Neighbours share a data point, so there are 3n - 2 control points.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Vector2 d0 = derivatives[i], d1 = derivatives[i + 1];
    control.push_back({points[i].x + d0.x * h[i] / 3.0, points[i].y + d0.y * h[i] / 3.0});
    control.push_back({points[i + 1].x - d1.x * h[i] / 3.0, points[i + 1].y - d1.y * h[i] / 3.0});
    control.push_back(points[i + 1]);
  }
  std::vector<double> knots;
  knots.reserve(3 * n + 2);
  // Fourfold end knots and threefold inner knots make the curve pass through every data point.
  // Three points give 4 + 3 + 4 = 11 knots for 7 control points, matching 7 + 3 + 1; the
  // constructor is called directly, so these counts must stay in step.
  knots.insert(knots.end(), 4, t[0]);
  for (std::size_t i = 1; i + 1 < n; ++i) knots.insert(knots.end(), 3, t[i]);
  knots.insert(knots.end(), 4, t[n - 1]);
  std::vector<double> weights(3 * n - 2, 1.0);
  return NurbsCurve2d(std::move(knots), std::move(control), std::move(weights), 3);
}

}  // namespace keelspan
