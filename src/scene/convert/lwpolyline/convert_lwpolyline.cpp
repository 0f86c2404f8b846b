/*
 * Turns a light polyline into geometry by choosing the rules for the shared bulge-polyline builder
 * and handing it the planar form of the record, with the angle step and notes passed through.
 */
#include "scene/convert/lwpolyline/convert_lwpolyline.hpp"

#include "scene/convert/polyline/bulge_polyline_geometry.hpp"

namespace vorn::entities {

convert::EntityGeometry convert_lwpolyline(const zaruziru::LwPolyline& polyline, double angle_step,
                                           GeometryNotes* notes) {
  BulgePolylineRules rules;
  rules.continuous_linetype = polyline.plinegen;
  rules.extruded_wide = has_stored_width(polyline.vertices, polyline.constant_width, polyline.constant_width);
  rules.edges_without_segments = false;
  return bulge_polyline_geometry(planar_polyline(polyline), rules, angle_step, notes);
}

}  // namespace vorn::entities
