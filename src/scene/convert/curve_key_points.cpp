/*
 * Turns a planar curve's kernel key points into world-space points, sorting them by curve family.
 * Lines and polylines give their ends as vertex points, while other curves give snaps only and
 * leave the vertex list empty.
 */
#include "scene/convert/curve_key_points.hpp"

#include "keelspan/geom2d/key_points.hpp"
#include "vorn_core/geometry/kernel_vectors.hpp"

namespace vorn::convert {

CurvePoints curve_points_wcs(const keelspan::PlanarCurve& curve) {
  CurvePoints out;
  const bool line_like = curve.curve.get_if<keelspan::Curve2d::Line>() || curve.curve.get_if<keelspan::Curve2d::Polyline>();
  for (const auto& key : keelspan::curve2d_key_points(curve.curve)) {
    const Vector3 world = to_document(curve.frame.place(key.point));
    if (line_like) {
      if (key.kind == keelspan::KeyPointKind::EndPoint) {
        out.vertex_points.push_back(world);
      } else if (key.kind == keelspan::KeyPointKind::Quadrant) {
        out.snap_points.push_back(snap_point(world, SnapPointKind::Quadrant));
      }
      // Midpoints and centres of line-like curves end here unrecorded, so a caller wanting them
      // has to derive them from the vertex points.
      continue;
    }
    // Endpoint also stands for a kind that the switch does not list.
    SnapPointKind kind = SnapPointKind::Endpoint;
    switch (key.kind) {
      case keelspan::KeyPointKind::EndPoint: kind = SnapPointKind::Endpoint; break;
      case keelspan::KeyPointKind::MidPoint: kind = SnapPointKind::Midpoint; break;
      case keelspan::KeyPointKind::Centre: kind = SnapPointKind::Center; break;
      case keelspan::KeyPointKind::Quadrant: kind = SnapPointKind::Quadrant; break;
    }
    out.snap_points.push_back(snap_point(world, kind));
  }
  return out;
}

}  // namespace vorn::convert
