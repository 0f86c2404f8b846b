#pragma once

// Sampling the bulge arcs of one entity under the entity's point budget.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "geom2d/bulge.hpp"
#include "geom2d/sampling.hpp"

namespace vorn::entities {

// The point budget of one entity: the kernel's cap on the points of one sampled curve, or the points
// the entity cannot do without (its vertices) when those are more.
inline keelspan::PointBudget entity_point_budget(std::size_t fixed_points) {
  const std::size_t total = std::max(keelspan::kMaxSamplePoints, fixed_points + 2);
  return keelspan::PointBudget(total, total);
}

// The arc's points from its start to its end at the angle step, as the kernel samples them; when the
// budget has no room for that many (`used` points are out, `pending` more must still follow), the
// arc takes as many pieces as there is room for, at least one.
std::vector<keelspan::Vector2> arc_points_within(const keelspan::BulgeArc& arc, double step,
                                                 keelspan::PointBudget& budget, std::size_t used,
                                                 std::size_t pending);

}  // namespace vorn::entities
