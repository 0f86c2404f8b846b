/*
 * Samples a bulge arc at the requested angle step, or at a wider one when the entity's point
 * budget cannot cover the pieces that step needs.
 */
#include "scene/geometry/arc_sampling.hpp"

#include <cmath>

#include "keelspan/geom2d/angles.hpp"

namespace vorn::entities {

std::vector<keelspan::Vector2> arc_points_within(const keelspan::BulgeArc& arc, double step,
                                                 keelspan::PointBudget& budget, std::size_t used,
                                                 std::size_t pending) {
  // The sweep is signed by direction; counting pieces needs its size.
  const double sweep = std::abs(arc.sweep);
  const std::uint64_t wanted = keelspan::segment_count(sweep / keelspan::angle_step_rule(step));
  const std::uint64_t pieces = budget.pieces(wanted, used, std::max<std::size_t>(pending, 1));
  if (pieces >= wanted) return keelspan::arc_points_by_angle(arc, step);
  // Spreads the granted pieces evenly: a sweep of 3 radians with 4 pieces gives a step of 0.75.
  return keelspan::arc_points_by_angle(arc, sweep / static_cast<double>(pieces));
}

}  // namespace vorn::entities
