#pragma once

// The LWPOLYLINE as render geometry in world coordinates.

#include "scene/geometry/geometry_notes.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::entities {

// The light polyline at the angle step: its wire runs (one per segment, or one continuous run when
// PLINEGEN is set), tangents, key vertices and pick triangles of its width; with a thickness its
// side walls, or the solid of its width.
convert::EntityGeometry convert_lwpolyline(const zaruziru::LwPolyline& polyline, double angle_step,
                                           GeometryNotes* notes = nullptr);

}  // namespace vorn::entities
