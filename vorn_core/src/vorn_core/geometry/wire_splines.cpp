#include "vorn_core/geometry/wire_splines.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorn {

namespace {

// How far a point lies from the segment a-b.
double distance_to_segment(const keelspan::Vector2& p, const keelspan::Vector2& a, const keelspan::Vector2& b) {
  const keelspan::Vector2 d = b - a;
  const double length_squared = d.length_squared();
  const double s = length_squared > 0.0 ? std::clamp((p - a).dot(d) / length_squared, 0.0, 1.0) : 0.0;
  return (p - (a + d * s)).length();
}

}  // namespace

std::array<double, 3> WireSpline::point_at(double t) const {
  const keelspan::Vector3 p = frame.place(keelspan::curve2d_point_at(samples->curve, t));
  return {p.x, p.y, p.z};
}

std::optional<WireSpline> sampled_spline(const keelspan::PlanarCurve& curve, std::vector<double> params) {
  if (params.size() < 2 || !curve.curve.get_if<keelspan::Curve2d::Nurbs>()) return std::nullopt;
  for (std::size_t k = 0; k + 1 < params.size(); ++k)
    if (!(params[k] <= params[k + 1])) return std::nullopt;
  auto samples = std::make_shared<SplineSamples>();
  samples->curve = curve.curve;
  samples->chord_gaps.resize(params.size() - 1);
  // A chord's farthest point from the curve, found at the quarters of its parameter span: the chords
  // turn by at most the angle step, so that the curve bends about one way along each.
  keelspan::Vector2 a = keelspan::curve2d_point_at(curve.curve, params[0]);
  for (std::size_t k = 0; k + 1 < params.size(); ++k) {
    const keelspan::Vector2 b = keelspan::curve2d_point_at(curve.curve, params[k + 1]);
    double gap = 0.0;
    for (const double part : {0.25, 0.5, 0.75}) {
      const double t = params[k] + (params[k + 1] - params[k]) * part;
      gap = std::max(gap, distance_to_segment(keelspan::curve2d_point_at(curve.curve, t), a, b));
    }
    // Rounded up, so that the single-precision value never says less than the curve does.
    const auto stored = static_cast<float>(gap * (1.0 + 1e-6));
    samples->chord_gaps[k] = std::isfinite(stored) ? stored : std::numeric_limits<float>::max();
    samples->widest_gap = std::max(samples->widest_gap, samples->chord_gaps[k]);
    a = b;
  }
  samples->params = std::move(params);
  WireSpline spline;
  spline.frame = curve.frame;
  spline.samples = std::move(samples);
  return spline;
}

WireSpline placed_spline(const WireSpline& spline, const std::array<std::array<double, 4>, 3>& map, std::uint32_t first) {
  const auto linear = [&](const keelspan::Vector3& v) {
    return keelspan::Vector3{map[0][0] * v.x + map[0][1] * v.y + map[0][2] * v.z,
                             map[1][0] * v.x + map[1][1] * v.y + map[1][2] * v.z,
                             map[2][0] * v.x + map[2][1] * v.y + map[2][2] * v.z};
  };
  WireSpline out = spline;
  out.first = first;
  out.frame.origin = linear(spline.frame.origin) + keelspan::Vector3{map[0][3], map[1][3], map[2][3]};
  out.frame.x_axis = linear(spline.frame.x_axis);
  out.frame.y_axis = linear(spline.frame.y_axis);
  return out;
}

}  // namespace vorn
