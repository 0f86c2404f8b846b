#pragma once

// Sampling the bulge arcs of one entity under the entity's point budget.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "keelspan/geom2d/bulge.hpp"
#include "keelspan/geom2d/sampling.hpp"
#include "vorn_core/geometry/entity_point_budget.hpp"

namespace vorn::entities {

// Pieces the adaptive refinement may examine for an entity of many curves, per curve and whatever
// its size: a curve of ordinary shape needs a few dozen to a few hundred at the usual step, and the
// curves of an entity share what they leave. Past them the later curves are finished as they stand,
// so that a 200-byte entity of curves at the finest step costs some tens of milliseconds in a
// sanitizer build rather than most of a second.
inline constexpr std::size_t kEntityPieceTestsPerCurve = 256;
inline constexpr std::size_t kEntityFreePieceTests = std::size_t{1} << 13;

inline std::size_t entity_piece_test_total(std::size_t curves) {
  const std::size_t most = std::size_t{1} << 26;
  if (curves > most / kEntityPieceTestsPerCurve) return most;
  return std::max(curves * kEntityPieceTestsPerCurve, kEntityFreePieceTests);
}

// The arc's points from its start to its end at the angle step, as the kernel samples them; when the
// budget has no room for that many (`used` points are out, `pending` more must still follow), the
// arc takes as many pieces as there is room for, at least one.
std::vector<keelspan::Vector2> arc_points_within(const keelspan::BulgeArc& arc, double step,
                                                 keelspan::PointBudget& budget, std::size_t used,
                                                 std::size_t pending);

}  // namespace vorn::entities
