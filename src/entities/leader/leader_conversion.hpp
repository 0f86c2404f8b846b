#pragma once

// LEADER entities: the plain geometry of the per-kind dispatch (fixed open arrowhead and hook line),
// and the styled wire with the leader's dimension style and its overrides.

#include <array>

#include "document/document.hpp"
#include "entities/records/leaders.hpp"
#include "geometry/wire_model.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::entities {

using zaruziru::Vector3;

// Absent for a leader without vertices. Its segments and vertices are also what object snap reads
// of the styled wire.
convert::OptionalGeometry convert_leader(const zaruziru::Leader& leader);

// Whether the leader ends in a hook line: its hook-line flag, or a text annotation whose last
// segment meets the horizontal direction at more than 15 degrees.
bool leader_has_hook(const zaruziru::Leader& leader);

// The path the leader draws: its vertices, or for a spline leader the curve through them.
std::vector<Vector3> leader_path(const zaruziru::Leader& leader);

// The direction from the first vertex along the drawn path (its first step), for the arrowhead.
Vector3 leader_start_direction(const zaruziru::Leader& leader, const std::vector<Vector3>& path);

// The leader as one wire in the colour, weight, arrowhead and hook of its dimension style; the
// colour is updated in place.
WireModel dimstyle_override_primitives(const zaruziru::Leader& leader, const zaruziru::Document& document,
                                       zaruziru::Handle handle, bool selected, std::array<float, 4>& color,
                                       float line_weight_px, float fallback_scale);

}  // namespace vorn::entities
