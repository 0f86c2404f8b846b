#pragma once

// A periodic spline may be stored by one period: its n distinct control points (and weights) and the
// n + 1 knots that bound the period's n spans. Evaluated as an ordinary B-spline it needs n + p control
// points and n + 2p + 1 knots: the first p control points again after the last, and the knots carried
// on by the period on both sides. Clamped uniform knots in their place would draw an open curve with
// a chord across the gap.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace keelspan {

// The knots that evaluate a periodic spline of `control_count` control points from the stored ones,
// whose domain is the stored period: none when the stored list already evaluates as it is (exactly
// control_count + degree + 1 knots that never decrease) or when degree or control_count is 0. Stored
// knots that are not one period (control_count + 1 finite knots, never decreasing, of a positive
// length) give the period 0, 1, ..., control_count.
std::optional<std::vector<double>> periodic_knot_vector(std::uint32_t degree, std::size_t control_count,
                                                        std::span<const double> knots);

// The values followed by the first `degree` of them again (taken round more than once when there are
// fewer values than the degree): a periodic spline's control points or weights as its knots of
// periodic_knot_vector evaluate them.
template <class T>
std::vector<T> periodic_wrap(std::span<const T> values, std::uint32_t degree) {
  std::vector<T> out;
  if (values.empty()) return out;
  out.reserve(values.size() + degree);
  out.insert(out.end(), values.begin(), values.end());
  for (std::size_t i = 0; i < degree; ++i) out.push_back(values[i % values.size()]);
  return out;
}

// The three lists of a spline flagged periodic made evaluable in place, when periodic_knot_vector
// says they must be: the knots replaced and the control points wrapped, and the weights wrapped when
// there is one per control point. Gives whether it changed them.
template <class Point>
bool unwrap_periodic_spline(std::uint32_t degree, std::vector<Point>& control_points, std::vector<double>& knots,
                            std::optional<std::vector<double>>& weights) {
  std::optional<std::vector<double>> full = periodic_knot_vector(degree, control_points.size(), knots);
  if (!full) return false;
  const std::size_t n = control_points.size();
  if (weights && weights->size() == n) weights = periodic_wrap<double>(*weights, degree);
  control_points = periodic_wrap<Point>(control_points, degree);
  knots = std::move(*full);
  return true;
}

}  // namespace keelspan
