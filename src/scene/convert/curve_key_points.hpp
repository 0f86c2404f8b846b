#pragma once

// The snap and vertex points of planar entity curves in world coordinates.

#include <vector>

#include "keelspan/geom2d/curve.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::convert {

struct CurvePoints {
  std::vector<SnapPoint> snap_points;
  std::vector<Vector3> vertex_points;
};

// The curve's key points in world coordinates: for line and polyline curves the end points as vertex
// points and the quadrants as snaps; for every other curve every key point as a snap of its kind.
CurvePoints curve_points_wcs(const keelspan::PlanarCurve& curve);

}  // namespace vorn::convert
