#pragma once

// Which converter draws each entity kind: the simple curve kinds straight from the kernel's wire
// builders, every other kind through its own converter, and the absent marker for kinds drawn by
// other routes (block references, dimensions, leaders, multileaders, multilines, hatches,
// viewports, solids of modeler data, section lines, drawing views).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "scene/convert/entity_geometry.hpp"
#include "scene/convert/tessellate.hpp"

namespace vorn::convert {

// What an entity of a kind smaller than a few pixels on screen becomes.
enum class SmallCull : std::uint8_t {
  Kept,     // drawn whole: texts and faces, which a reader would miss
  Segment,  // the diagonal of its box
  Box,      // the edges of its box in three dimensions: meshes and modeller bodies
};

// Every choice the conversion makes by an entity's kind, one row per kind: the converter of its
// geometry, the wire route of kinds that draw their own wires, and what the route asks of the kind.
struct KindRoute {
  // The kind's geometry on the general route; none for kinds drawn by their own routes.
  OptionalGeometry (*geometry)(const zaruziru::AnyEntity& entity, const zaruziru::Document& document);
  // The wires of a kind the tessellation draws by its own route (no geometry of its own to run).
  std::vector<WireModel> (*own_wires)(const TessellateRequest& request, const std::string& name) = nullptr;
  SmallCull small_cull = SmallCull::Segment;
  // Whether an entity outside the visible rectangle, or too small to see, is left out; viewports and
  // block references decide for themselves.
  bool view_culled = true;
  // Converted with its own annotation scale factor.
  bool annotation_scaled = false;
  // The entity's conversion draws its own block (the walk of an owner's block must not expand it).
  bool draws_own_block = false;
  // Its runs keep the requested dash pattern: curves and polylines (without thickness).
  bool runs_keep_pattern = false;
};

extern const std::array<KindRoute, zaruziru::kEntityKindCount> kKindRoutes;

inline const KindRoute& kind_route(zaruziru::EntityKind kind) { return kKindRoutes[static_cast<std::size_t>(kind)]; }

// The geometry of one entity by its kind; a curve kind whose wire builder refuses it (values that are
// not numbers, say) goes to its kind's own converter, which notes why.
OptionalGeometry entity_geometry(const zaruziru::AnyEntity& entity, const zaruziru::Document& document);

// The direct conversions of the simple curve kinds.
EntityGeometry line_geometry(const zaruziru::Line& line);
EntityGeometry circle_geometry(const zaruziru::Circle& circle);
EntityGeometry arc_geometry(const zaruziru::Arc& arc);
EntityGeometry polyline3d_geometry(const zaruziru::Polyline3D& polyline);

}  // namespace vorn::convert
