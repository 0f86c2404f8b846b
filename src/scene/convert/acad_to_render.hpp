#pragma once

// Which converter draws each entity kind: the simple curve kinds straight from the kernel's wire
// builders, every other kind through its own converter, and the absent marker for kinds drawn by
// other routes (block references, dimensions, leaders, multileaders, multilines, hatches,
// viewports, solids of modeler data, section lines, drawing views).

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::convert {

// The geometry of one entity by its kind; a curve kind whose wire builder refuses it (values that are
// not numbers, say) goes to its kind's own converter, which notes why.
OptionalGeometry entity_geometry(const zaruziru::AnyEntity& entity, const zaruziru::Document& document);

// The direct conversions of the simple curve kinds.
EntityGeometry line_geometry(const zaruziru::Line& line);
EntityGeometry circle_geometry(const zaruziru::Circle& circle);
EntityGeometry arc_geometry(const zaruziru::Arc& arc);
EntityGeometry polyline3d_geometry(const zaruziru::Polyline3D& polyline);

}  // namespace vorn::convert
