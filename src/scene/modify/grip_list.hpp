#pragma once

// The grips of a selected entity of any kind, numbered as `move_grip` takes them back. A grip that
// moves the whole entity (or a part of it as one) is dragged by offsets, every other one to the
// point under the pointer.

#include <vector>

#include "zaruziru/entities/any_entity.hpp"
#include "scene/modify/grips/grip_point.hpp"

namespace vorn::modify {

// In the entity's own coordinates: the object coordinate system of its normal for CIRCLE, ARC, the
// 2-D POLYLINE, LWPOLYLINE, TEXT, HATCH, SOLID, ATTDEF and SHAPE, world coordinates for the rest.
std::vector<entities::GripPoint> grip_points(const zaruziru::AnyEntity& entity);

// The same with every position in world coordinates.
std::vector<entities::GripPoint> grip_points_in_world(const zaruziru::AnyEntity& entity);

}  // namespace vorn::modify
