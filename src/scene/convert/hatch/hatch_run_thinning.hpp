#pragma once

// The thinning of the dense point runs of a fill's boundary, so that very dense splines, arcs and
// polylines stay cheap on the GPU.

#include <cstddef>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"

namespace vorn::scene {

using Point2d = zaruziru::Vector2;

// Runs of more than this many points are thinned.
inline constexpr std::size_t kHatchRunPoints = 1024;

// Douglas-Peucker thinning of a dense run, the tolerance growing fourfold up to 1e-4 of its extent
// until at most 1,024 points remain (or the ceiling is reached): the indices of the points kept, in
// order (every point of a run that is not dense or holds a non-finite point). The work is about
// linear in the run's length whatever its shape; a run whose thinning at one tolerance would search
// past its budget keeps whole the parts still to be searched.
std::vector<std::size_t> thinned_point_indices(const std::vector<Point2d>& run);

}  // namespace vorn::scene
