#pragma once

// The 2-D POLYLINE and the vertex-only polyline as render geometry in world coordinates.

#include "scene/geometry/geometry_notes.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::entities {

// A 2-D POLYLINE at the angle step: drawn, snapped and picked through the vertices that are not
// frame control points when it was curve- or spline-fitted; a flat one that is not tapered is one
// continuous run.
convert::EntityGeometry convert_bulged_polyline(const zaruziru::Polyline2D& polyline, double angle_step,
                                                GeometryNotes* notes = nullptr);

// The positions in order (closed: the first again at the end) as one run, and as key vertices.
convert::EntityGeometry convert_vertex_polyline(const zaruziru::Polyline& polyline);

}  // namespace vorn::entities
