/*
 * Splits an outline at its non-finite points and tests each run of three or more as a closed
 * polygon, stopping at the first that encloses an area.
 */
#include "vorn_core/geometry/visibility.hpp"

#include <cmath>
#include <limits>

namespace vorn {

namespace {

bool run_encloses_area(std::span<const zaruziru::Vector2> run) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double min_x = kInf, min_y = kInf, max_x = -kInf, max_y = -kInf;
  for (const auto& p : run) {
    min_x = std::fmin(min_x, p.x);
    min_y = std::fmin(min_y, p.y);
    max_x = std::fmax(max_x, p.x);
    max_y = std::fmax(max_y, p.y);
  }
  const zaruziru::Vector2 first = run.front();
  zaruziru::Vector2 previous = run.back();
  double sum = 0.0;
  for (const auto& p : run) {
    // Offsets from the first point keep rounding from swamping the sum when the outline lies far
    // from the origin.
    const zaruziru::Vector2 u = previous - first, v = p - first;
    sum += u.x * v.y - u.y * v.x;
    previous = p;
  }
  const double width = max_x - min_x, height = max_y - min_y;
  if (!(width > 0.0 && height > 0.0 && std::isfinite(width) && std::isfinite(height))) return false;
  // The sum is twice the signed area (2 for a unit square); abs accepts either winding.
  return std::abs(sum) > std::fmax(height * width * 1e-12, 2.2250738585072014e-308);
}

}  // namespace

bool finite_point_runs(std::span<const zaruziru::Vector2> points) {
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= points.size(); ++i) {
    // The step past the end closes the last run, and is tested before points[i] is read.
    const bool cut = i == points.size() || !std::isfinite(points[i].x) || !std::isfinite(points[i].y);
    if (!cut) continue;
    if (i - begin >= 3 && run_encloses_area(points.subspan(begin, i - begin))) return true;
    begin = i + 1;
  }
  return false;
}

}  // namespace vorn
