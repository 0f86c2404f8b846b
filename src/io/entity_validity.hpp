#pragma once

// Entities whose numbers cannot be drawn (infinite or astronomically large coordinates, arcs
// without length, ellipses without axes, splines whose knots do not fit their control points)
// would poison boxes, extents, tessellation and picking for the whole drawing: they are found by one
// test and purged from every freshly read drawing.

#include <cstdint>

#include "document/document.hpp"
#include "entities/any_entity.hpp"

namespace vorn::io {

// A coordinate is usable below this magnitude; a polyline or spline with this many vertices or more
// is not.
inline constexpr double kUsableCoordinateLimit = 1e12;
inline constexpr std::size_t kVertexLimit = 100'000;

// False when the entity's geometry cannot be drawn; kinds without tested geometry always pass.
bool entity_geometry_is_finite(const zaruziru::AnyEntity& entity);

// Removes every entity (BLOCK and ENDBLK markers excepted) whose geometry is unusable, testing on
// the pool and removing in entity order afterwards; returns how many it removed.
std::uint64_t purge_invalid_entities(zaruziru::Document& document);

}  // namespace vorn::io
