#pragma once

#include <span>

#include "zaruziru/basic_types/geometry.hpp"

namespace vorn {

// Whether some run of the planar outline (runs are cut at points with a non-finite x or y) of at
// least three points encloses an area: a box of positive finite width and height, and a shoelace
// sum above 1e-12 of the box's area.
bool finite_point_runs(std::span<const zaruziru::Vector2> points);

}  // namespace vorn
