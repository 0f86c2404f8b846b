#pragma once

// SPLINE (and the spline a HELIX carries) as render geometry: one run of world points, the snap
// points of the curve and, for splines that do not lie in a plane, their defining points as key
// vertices.

#include "scene/geometry/geometry_notes.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::entities {

// The spline at the angle step. A spline in a plane is sampled as a NURBS in that plane; one that
// is not, in space. With fewer than two control points the fit points carry the curve; with fewer
// than two of those as well the result is empty. A spline with a coordinate, knot, weight or
// tangent that is not a finite number gives the empty result and the NonFiniteValue note. A spline whose degree is above the limit of the
// hatch edges (32) is drawn as its control polygon.
convert::EntityGeometry convert_spline(const zaruziru::Spline& spline, double angle_step,
                                       GeometryNotes* notes = nullptr);

}  // namespace vorn::entities
