#pragma once

// LEADER entities: the wire drawn with the leader's dimension style and its overrides, and the
// path, arrow direction and hook decision it is built from.

#include <array>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/leaders.hpp"
#include "vorn_core/geometry/wire_model.hpp"

namespace vorn::entities {

using zaruziru::Vector3;

// Whether the leader ends in a hook line: its hook-line flag, or a text annotation whose last
// segment meets the horizontal direction at more than 15 degrees.
bool leader_has_hook(const zaruziru::Leader& leader);

// The path the leader draws: its vertices, or for a spline leader the curve through them.
std::vector<Vector3> leader_path(const zaruziru::Leader& leader);

// The direction from the first vertex along the drawn path (its first step), for the arrowhead.
Vector3 leader_start_direction(const zaruziru::Leader& leader, const std::vector<Vector3>& path);

// The leader as one wire in the colour, weight, arrowhead and hook of its dimension style, with its
// vertices as key vertices and its straight segments as tangent records (nothing of either for a
// single vertex); the colour is updated in place.
WireModel dimstyle_override_primitives(const zaruziru::Leader& leader, const zaruziru::Document& document,
                                       zaruziru::Handle handle, bool selected, std::array<float, 4>& color,
                                       float line_weight_px, float fallback_scale);

}  // namespace vorn::entities
