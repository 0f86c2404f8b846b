/*
 * Builds rational B-spline curves in space, evaluates them and turns them into points. create()
 * settles knots and weights once, so that point() can index them unchecked; tangent() is built
 * from two calls of point(), and nurbs3d_sample() hands both to the adaptive sampler.
 */
#include "keelspan/space/nurbs.hpp"

#include <algorithm>
#include <cmath>

#include "keelspan/geom2d/nurbs_basis.hpp"

namespace keelspan {

using namespace nurbs_detail;

std::optional<NurbsCurve3d> NurbsCurve3d::create(std::uint32_t degree, std::vector<Vector3> control_points,
                                                 std::vector<double> knots, std::optional<std::vector<double>> weights) {
  const std::size_t n = control_points.size();
  if (degree == 0 || degree >= n) return std::nullopt;
  // Replaced before the check below, so a wrong length alone does not refuse the curve: degree 2
  // with 3 control points needs 6 knots.
  if (knots.size() != n + degree + 1) knots = clamped_uniform_knots(degree, n);
  if (!knots_usable(knots)) return std::nullopt;
  std::vector<double> w = (weights && weights->size() == n) ? std::move(*weights) : std::vector<double>(n, 1.0);
  return NurbsCurve3d(std::move(knots), std::move(control_points), std::move(w), degree);
}

Vector3 NurbsCurve3d::point(double u) const {
  const double lo = domain_start(), hi = domain_end();
  const double length = hi - lo;
  // u == hi is kept out of the wrapping, since fmod would turn it into lo and the end could not be
  // asked for.
  if (periodic_ && u != hi && length > 0.0 && std::isfinite(length)) {
    u = lo + std::fmod(u - lo, length);
    // fmod keeps the sign of its first operand, so a u below lo is still negative here and needs
    // one more length.
    if (u < lo) u += length;
  } else {
    u = clamp_to_domain(u, lo, hi);
  }
  const std::size_t p = degree_, n = control_points_.size();
  const std::size_t s = find_span(knots_, p, n, u);
  const auto h = de_boor<4>(knots_, p, s, u, [&](std::size_t j) {
    const std::size_t i = s - p + j;
    const Vector3& c = control_points_[i];
    const double w = weights_[i];
    return std::array<double, 4>{w * c.x, w * c.y, w * c.z, w};
  });
  const auto xyz = from_homogeneous<4>(h);
  return {xyz[0], xyz[1], xyz[2]};
}

Vector3 NurbsCurve3d::tangent(double u) const {
  const double lo = domain_start(), hi = domain_end();
  const double length = hi - lo;
  if (length <= 0.0) return {};
  const double h = 1e-4 * length;
  // Keeps both samples inside the domain. At u = lo the lower one would be clamped to lo, and the
  // difference over 2h would come out about half.
  const double at = std::min(hi - h, std::max(lo + h, u));
  return (point(at + h) - point(at - h)) / (2.0 * h);
}

SampledPoints<Vector3> nurbs3d_sample(const NurbsCurve3d& curve, double step) {
  const double lo = curve.domain_start(), hi = curve.domain_end();
  std::vector<double> breakpoints;
  breakpoints.reserve(curve.knots().size() + 2);
  breakpoints.push_back(lo);
  for (double k : curve.knots()) {
    // Knots do not decrease, so comparing with the last one kept drops all repeats: 0, 0, 0, 1, 1,
    // 2, 2, 2 at degree 2 leaves 0, 1, 2.
    if (lo < k && k < hi && k != breakpoints.back()) breakpoints.push_back(k);
  }
  breakpoints.push_back(hi);
  auto point_at = [&](double u) { return curve.point(u); };
  auto tangent_at = [&](double u) { return curve.tangent(u); };
  return sample_adaptive<Vector3>(point_at, tangent_at, breakpoints, step, 2,
                                  spline_piece_test_allowance(breakpoints.size() - 1, 2, step, curve.degree()));
}

}  // namespace keelspan
