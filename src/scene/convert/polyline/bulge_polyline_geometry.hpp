#pragma once

// The conversion shared by the two bulge polyline kinds: the forms of a polyline (flat or extruded
// by a thickness; thin, uniformly wide or tapered; linetype generated continuously or per segment)
// and the placing of every point in the entity's plane.

#include "scene/geometry/geometry_notes.hpp"
#include "scene/convert/polyline/planar_polyline.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::entities {

using convert::EntityGeometry;

// Where the two kinds part ways.
struct BulgePolylineRules {
  // A flat polyline that is not tapered draws one continuous run through the whole curve (an
  // LWPOLYLINE with PLINEGEN set, every 2-D POLYLINE), or else one run per segment.
  bool continuous_linetype = true;
  // An extruded polyline is wide (a solid) rather than thin: decided over the entity's stored widths.
  bool extruded_wide = false;
  // A thin extruded polyline draws vertical edges at its vertices even without a segment.
  bool edges_without_segments = false;
};

// The polyline's geometry at the angle step. A polyline whose widths, bulges, thickness, elevation
// or normal are not all finite gives the empty result and the NonFiniteValue note; arcs past the
// entity's point budget are sampled coarser, with the PointBudget note.
EntityGeometry bulge_polyline_geometry(const PlanarPolyline& polyline, const BulgePolylineRules& rules,
                                       double angle_step, GeometryNotes* notes);

// Whether the widths make a polyline wide when it is extruded: a fallback width or a stored vertex
// width above 1e-9.
template <class Vertices>
bool has_stored_width(const Vertices& vertices, double fallback_start, double fallback_end) {
  if (fallback_start > 1e-9 || fallback_end > 1e-9) return true;
  for (const auto& v : vertices) {
    if (v.start_width > 1e-9 || v.end_width > 1e-9) return true;
  }
  return false;
}

}  // namespace vorn::entities
