#include "keelspan/geom2d/periodic_spline.hpp"

#include <cmath>

#include "keelspan/geom2d/nurbs_basis.hpp"

namespace keelspan {

namespace {

// Whether the knots bound one period of n spans: n + 1 finite knots, never decreasing, spanning a
// positive length.
bool one_period(std::span<const double> knots, std::size_t n) {
  if (knots.size() != n + 1 || !nurbs_detail::knots_usable(knots)) return false;
  const double period = knots.back() - knots.front();
  return period > 0.0 && std::isfinite(period);
}

}  // namespace

std::optional<std::vector<double>> periodic_knot_vector(std::uint32_t degree, std::size_t control_count,
                                                        std::span<const double> knots) {
  const std::size_t n = control_count, p = degree;
  if (p == 0 || n == 0) return std::nullopt;
  if (knots.size() == n + p + 1 && nurbs_detail::knots_usable(knots)) return std::nullopt;
  std::vector<double> period;
  if (one_period(knots, n)) {
    period.assign(knots.begin(), knots.end());
  } else {
    period.reserve(n + 1);
    for (std::size_t i = 0; i <= n; ++i) period.push_back(static_cast<double>(i));
  }
  const double length = period[n] - period[0];
  // Knot j of the full list is stored knot (j - p) carried on by whole periods: the first p before
  // the period's start, the last p after its end, so that the domain k[p] .. k[n + p] is the period.
  std::vector<double> full;
  full.reserve(n + 2 * p + 1);
  for (std::size_t j = 0; j <= n + 2 * p; ++j) {
    const std::ptrdiff_t shifted = static_cast<std::ptrdiff_t>(j) - static_cast<std::ptrdiff_t>(p);
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(n);
    std::ptrdiff_t turns = shifted >= 0 ? shifted / count : -((-shifted + count - 1) / count);
    const std::size_t index = static_cast<std::size_t>(shifted - turns * count);
    // The period's end knot is its start one period on: taken as stored, it keeps the domain's end.
    if (index == 0 && turns == 1) {
      full.push_back(period[n]);
      continue;
    }
    full.push_back(period[index] + static_cast<double>(turns) * length);
  }
  return full;
}

}  // namespace keelspan
