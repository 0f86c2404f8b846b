#pragma once

#include <vector>

#include "zaruziru/basic_types/geometry.hpp"

namespace vorn::scene {

// The location symbol (82 points): outer and inner circle, twelve ticks and the north needle.
std::vector<zaruziru::Vector3> geographic_marker_shape(const zaruziru::Vector3& centre, const zaruziru::Vector2& north,
                                                       double size);
// The camera symbol (65 points): a box body of twelve edges, the lens rim and four spokes.
std::vector<zaruziru::Vector3> camera_marker_shape(const zaruziru::Vector3& position, const zaruziru::Vector3& look,
                                                   double size);

}  // namespace vorn::scene
