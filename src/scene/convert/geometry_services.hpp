#pragma once

// The geometric-rendering services the conversion uses: the element paths of multilines, the marker
// glyph of lights and the triangulation of polygons.

#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/document/document.hpp"
#include "scene/convert/mline/mline_geometry.hpp"
#include "zaruziru/entities/records/planar.hpp"
#include "zaruziru/entities/records/views.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::convert {

// One element of a multiline: its offset polyline, linetype name and colour.
using MLineElementPath = entities::MLineElementPath;


// The marker glyph of a light at that size in drawing units.
OptionalGeometry light_glyph(const zaruziru::Light& light, double size);

// Triangles of one polygon, three points each; fewer than three points give none.
std::vector<Vector3> triangulate_polygon(const std::vector<Vector3>& polygon);

}  // namespace vorn::convert

namespace zaruziru {
struct Hatch;
}

namespace vorn::convert {

// The geometry of a hatch drawn inside an arrow block, in the hatch's own coordinates: the segments
// of a pattern fill as two-point runs, and the triangles of a solid or gradient fill.
struct HatchArrowGeometry {
  std::vector<Vector3> pattern_segments;  // two points a segment
  std::vector<Vector3> triangles;         // three points a triangle
};
HatchArrowGeometry hatch_arrow_geometry(const zaruziru::Hatch& hatch);

}  // namespace vorn::convert
