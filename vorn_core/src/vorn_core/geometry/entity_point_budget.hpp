#pragma once

// The point budget of one entity: how many points the sampling of all its curves together may take.

#include <algorithm>
#include <cstddef>

#include "keelspan/geom2d/sampling.hpp"

namespace vorn::entities {

// Points an entity may sample per vertex it holds: a full turn at an angle step of 2 pi / 1024,
// twenty times the pieces of the usual step, so that only steps finer than a third of a degree ever
// meet the budget. A vertex costs three to six bytes of a file: at four times this, a 300-byte hatch
// or polyline of near full turns at the finest step sampled 400,000 to 640,000 points, 130-230 ms
// in a sanitizer build.
inline constexpr std::size_t kEntityPointsPerVertex = 1024;
// Points any entity may sample whatever its size: two full turns at the finest step. Every entity
// of up to 128 vertices has these.
inline constexpr std::size_t kEntityFreePoints = std::size_t{1} << 17;

// The points one entity may sample: points in proportion to its vertices, at least the free points
// and at most the kernel's cap on the points of one sampled curve, or the points the entity cannot
// do without (its vertices) when those are more. A few bytes of vertices with bulges at the finest
// step would otherwise sample millions of points.
inline std::size_t entity_point_total(std::size_t fixed_points) {
  const std::size_t by_size =
      fixed_points > keelspan::kMaxSamplePoints / kEntityPointsPerVertex ? keelspan::kMaxSamplePoints
                                                                          : fixed_points * kEntityPointsPerVertex;
  return std::max(std::clamp(by_size, kEntityFreePoints, keelspan::kMaxSamplePoints), fixed_points + 2);
}

// The budget of an entity that draws each sampled point `copies` times (an extruded polyline: its
// bottom, its top and the side triangles between them) is that share of the points, so that its
// drawing, not only its sampling, stays within what any entity may cost.
inline keelspan::PointBudget entity_point_budget(std::size_t fixed_points, std::size_t copies = 1) {
  const std::size_t total = std::max(entity_point_total(fixed_points) / std::max<std::size_t>(copies, 1), fixed_points + 2);
  return keelspan::PointBudget(total, total);
}

}  // namespace vorn::entities
