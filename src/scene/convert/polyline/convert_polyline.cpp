/*
 * Sets the rules under which a 2-D POLYLINE goes through the shared bulge conversion, and wraps
 * the points that polyline3d_wire_points makes of a vertex-only polyline as one shape.
 */
#include "scene/convert/polyline/convert_polyline.hpp"

#include "scene/convert/polyline/bulge_polyline_geometry.hpp"
#include "vorn_core/geometry/polyline.hpp"

namespace vorn::entities {

convert::EntityGeometry convert_bulged_polyline(const zaruziru::Polyline2D& polyline, double angle_step,
                                                GeometryNotes* notes) {
  BulgePolylineRules rules;
  rules.continuous_linetype = true;
  // Looks at every stored vertex, so the width of a frame control point that planar_polyline
  // leaves out counts too.
  rules.extruded_wide =
      has_stored_width(polyline.vertices, polyline.default_start_width, polyline.default_end_width);
  rules.edges_without_segments = true;
  return bulge_polyline_geometry(planar_polyline(polyline), rules, angle_step, notes);
}

convert::EntityGeometry convert_vertex_polyline(const zaruziru::Polyline& polyline) {
  VertexListWire wire = polyline3d_wire_points(polyline);
  convert::EntityGeometry g;
  g.key_vertices = std::move(wire.vertex_points);
  g.shape.value = convert::GeometryShape::Runs{std::move(wire.points)};
  return g;
}

}  // namespace vorn::entities
