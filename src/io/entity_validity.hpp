#pragma once

// Entities whose numbers cannot be drawn (infinite or astronomically large coordinates, arcs
// without length, ellipses without axes, splines whose knots do not fit their control points)
// would poison boxes, extents, tessellation and picking for the whole drawing: one test finds them,
// the conversion leaves them out of the picture, and the purge of every freshly read drawing notes
// each of them and takes out of the document only those whose values are not numbers (a save could
// not write those back). The others stay in the document, so that a save keeps them.

#include <cstdint>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/any_entity.hpp"

namespace vorn::io {

// A coordinate is usable below this magnitude; a polyline or spline with this many vertices or more
// is not.
inline constexpr double kUsableCoordinateLimit = 1e12;
inline constexpr std::size_t kVertexLimit = 100'000;

// False when the entity's geometry cannot be drawn; kinds without tested geometry always pass.
bool entity_geometry_is_drawable(const zaruziru::AnyEntity& entity);

// Notes every entity (BLOCK and ENDBLK markers excepted) whose geometry is unusable, testing on the
// pool; removes, in one order-keeping pass afterwards, those among them that hold a value that is
// not a finite number, and returns how many it removed.
std::uint64_t purge_invalid_entities(zaruziru::Document& document);

}  // namespace vorn::io
