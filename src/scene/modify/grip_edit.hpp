#pragma once

// Dragging one grip of an entity: a target point (To) or a delta (By) for a grip index, in the
// numbering of the entity's grip list. An index a kind does not have, or a variant a grip does not
// take, leaves the entity as it was.

#include <cstdint>
#include <limits>

#include "zaruziru/entities/any_entity.hpp"
#include "scene/modify/grips/grip_point.hpp"
#include "zaruziru/entities/records.hpp"

namespace vorn::modify {

using entities::GripTarget;

// The grip index that moves a whole MULTILEADER.
inline constexpr std::uint64_t kWholeEntityGrip = std::numeric_limits<std::uint64_t>::max();

void move_grip(zaruziru::AnyEntity& entity, std::uint64_t index, const GripTarget& target);

// The same with the target in world coordinates: for the kinds that store their points in the
// object coordinate system of a normal other than exactly +Z, the point (or delta) is taken there
// first.
void move_grip_world(zaruziru::AnyEntity& entity, std::uint64_t index, const GripTarget& target);

// The normal of the kinds that store their points in its object coordinate system (CIRCLE, ARC,
// the 2-D POLYLINE, LWPOLYLINE, TEXT, HATCH, SOLID, ATTDEF, SHAPE); none for the others.
const zaruziru::Vector3* object_coordinate_normal(const zaruziru::AnyEntity& entity);

void ellipse_move_grip(zaruziru::Ellipse& ellipse, std::uint64_t index, const GripTarget& target);
void insert_move_grip(zaruziru::Insert& insert, std::uint64_t index, const GripTarget& target);
// Grip 0 is the pattern origin when the hatch has pattern lines (To moves the pattern by the target
// minus the first pattern line's base point); the boundary's points follow.
void hatch_move_grip(zaruziru::Hatch& hatch, std::uint64_t index, const GripTarget& target);
void multileader_move_grip(zaruziru::MultiLeader& leader, std::uint64_t index, const GripTarget& target);
void extended_entity_move_grip(zaruziru::ExtendedEntity& entity, std::uint64_t index, const GripTarget& target);
// Grip 0 and 1 the corners of a point cloud's box, 2 the whole box; gives the move of the box centre.
zaruziru::Vector3 extents_box_move_grip(zaruziru::Vector3& first, zaruziru::Vector3& second, std::uint64_t index,
                                        const GripTarget& target);

// The boundary points a hatch's grips stand on, edge by edge in stored order: a line's two ends, an
// arc's centre, a spline's fit points (its control points when it has none), a polyline's vertices.
std::vector<zaruziru::Vector2> hatch_boundary_grip_points(const zaruziru::Hatch& hatch);

// The shown centre of a hatch's pattern grip: the mean of its boundary's grip points, or the first
// pattern line's base point when the boundary has none.
zaruziru::Vector2 hatch_pattern_centre(const zaruziru::Hatch& hatch);

}  // namespace vorn::modify
