/*
 * Turns a SOLID's four corners into outline runs, two fill triangles and snap data. The corners
 * are first brought into world coordinates, then their order is chosen by which edges cross in the
 * corners' own plane. Edges and fill follow that order, while snap points and key vertices keep
 * the stored one.
 */
#include "entities/solid/solid_outline.hpp"

#include <cmath>

#include "entities/ocs.hpp"
#include "geometry/wire_points.hpp"

namespace vorn::entities {

namespace {

struct PlanePoint {
  double x, y;
};

// Twice the signed area of abc: positive when c lies left of the line from a to b, zero when the
// three are in line.
double orientation(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Whether segments ab and cd cross at a point inside both.
bool properly_cross(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c, const PlanePoint& d) {
  const double o1 = orientation(a, b, c), o2 = orientation(a, b, d);
  const double o3 = orientation(c, d, a), o4 = orientation(c, d, b);
  return ((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0));
}

}  // namespace

std::array<Vector3, 4> solid_world_corners(const zaruziru::Solid& solid) {
  const Vector3& n = solid.normal;
  if (std::abs(n.x) < 1e-10 && std::abs(n.y) < 1e-10 && std::abs(n.z - 1.0) < 1e-10) return solid.corners;
  const zaruziru::Matrix3 frame = zaruziru::arbitrary_axis_matrix(n);
  std::array<Vector3, 4> out;
  for (std::size_t i = 0; i < 4; ++i) out[i] = frame.transform_vector(solid.corners[i]);
  return out;
}

std::array<int, 4> solid_outline_order(const std::array<Vector3, 4>& c) {
  constexpr std::array<int, 4> kCrossing = {0, 1, 3, 2}, kStored = {0, 1, 2, 3};
  Vector3 normal = (c[1] - c[0]).cross(c[2] - c[0]);
  // Corner 2 may coincide with corner 0 or lie in line with 0 and 1; corner 3 then supplies the
  // plane.
  if (normal.length_squared() < 1e-20) normal = (c[1] - c[0]).cross(c[3] - c[0]);
  if (!(normal.length_squared() >= 1e-20)) return kCrossing;
  normal = normal / normal.length();
  // The reference axis must not be parallel to the normal, or the cross product below would vanish
  // and the division fail.
  const Vector3 reference = std::abs(normal.x) < 0.9 ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
  const Vector3 u = reference.cross(normal) / reference.cross(normal).length();
  const Vector3 v = normal.cross(u);
  std::array<PlanePoint, 4> p;
  for (std::size_t i = 0; i < 4; ++i) p[i] = {c[i].dot(u), c[i].dot(v)};
  // Opposite edges are tested, as neighbours share a corner. For corners stored round a square,
  // the order 0, 1, 3, 2 makes both diagonals edges; they cross, so the stored order wins.
  const bool crossing_order_crosses = properly_cross(p[0], p[1], p[3], p[2]) || properly_cross(p[1], p[3], p[2], p[0]);
  const bool stored_order_crosses = properly_cross(p[0], p[1], p[2], p[3]) || properly_cross(p[1], p[2], p[3], p[0]);
  return crossing_order_crosses && !stored_order_crosses ? kStored : kCrossing;
}

convert::EntityGeometry convert_solid_outline(const zaruziru::Solid& solid) {
  const std::array<Vector3, 4> c = solid_world_corners(solid);
  const std::array<int, 4> order = solid_outline_order(c);
  const Vector3 &p0 = c[order[0]], &p1 = c[order[1]], &p2 = c[order[2]], &p3 = c[order[3]];
  convert::EntityGeometry g;
  g.shape.value = convert::GeometryShape::Runs{
      {p0, p1, kBreakPoint, p1, p2, kBreakPoint, p2, p3, kBreakPoint, p3, p0}};
  // When corners 2 and 3 coincide, the second triangle has no area and the fill is a plain
  // triangle.
  g.fill_tris = {p0, p1, p2, p0, p2, p3};
  for (const Vector3& corner : c) {
    g.snap_points.push_back(convert::snap_point(corner, SnapPointKind::Node));
    g.key_vertices.push_back(corner);
  }
  return g;
}

}  // namespace vorn::entities
