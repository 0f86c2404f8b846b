/*
 * Builds a SOLID's edges and fill from its world corners taken in outline order, so both stages of
 * solid_corners must run first.
 */
#include "scene/convert/solid/solid_outline.hpp"

#include "vorn_core/geometry/wire_points.hpp"
#include "scene/convert/solid/solid_corners.hpp"

namespace vorn::entities {

convert::EntityGeometry convert_solid_outline(const zaruziru::Solid& solid) {
  const std::array<Vector3, 4> c = scene::solid_corners_world(solid);
  const std::array<int, 4> order = scene::solid_corner_order(c);
  const Vector3 &p0 = c[order[0]], &p1 = c[order[1]], &p2 = c[order[2]], &p3 = c[order[3]];
  convert::EntityGeometry g;
  g.shape.value = convert::GeometryShape::Runs{
      {p0, p1, kBreakPoint, p1, p2, kBreakPoint, p2, p3, kBreakPoint, p3, p0}};
  // Both triangles share the diagonal p0-p2. When corners 2 and 3 coincide, the second has no area
  // and the first covers the whole shape.
  g.fill_tris = {p0, p1, p2, p0, p2, p3};
  for (const Vector3& corner : c) {
    g.snap_points.push_back(convert::snap_point(corner, SnapPointKind::Node));
    g.key_vertices.push_back(corner);
  }
  return g;
}

}  // namespace vorn::entities
