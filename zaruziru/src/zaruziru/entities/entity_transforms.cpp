// Matrix transforms of the geometric kinds.

#include <algorithm>
#include <cmath>

#include "zaruziru/entities/kind_operations.hpp"
#include "zaruziru/entities/modeler_transform.hpp"
#include "zaruziru/entities/transform_rules.hpp"

namespace zaruziru::kind_ops {

using namespace transform_rules;

namespace {

// The modeler data and the display geometry kept beside it go through the same matrix, so the
// stored wires and silhouettes still agree with the body afterwards.
void transform_modeler(ModelerGeometry& g, const Matrix4& m) {
  g.wireframe_point = point(m, g.wireframe_point);
  transform_modeler_data(g.acis, m);
  for (auto& w : g.wires)
    for (auto& p : w.points) p = point(m, p);
  for (auto& s : g.silhouettes) {
    // The target is a location and takes the translation as well; the two vectors only say which
    // way to look, so they go through unit.
    s.view_target = point(m, s.view_target);
    s.view_direction = unit(m, s.view_direction);
    s.up_direction = unit(m, s.up_direction);
    for (auto& w : s.wires)
      for (auto& p : w.points) p = point(m, p);
  }
}

// The vertex lists whose locations are world points (POLYLINE, 3-D POLYLINE, the meshes).
template <class Vertices>
void transform_locations(Vertices& vertices, const Matrix4& m) {
  for (auto& v : vertices) v.location = point(m, v.location);
}

// RAY and XLINE.
template <EntityKind K, class D>
void transform_infinite_line(InfiniteLineRecord<K, D>& e, const Matrix4& m) {
  // The line has no ends and so no length to scale: the base point fixes where it lies and the
  // direction only which way it runs.
  e.base_point = point(m, e.base_point);
  e.direction = unit(m, e.direction);
}

// IMAGE and WIPEOUT: the frame's corner and its two pixel vectors.
template <EntityKind K, class D>
void transform_image_frame(ImageRecord<K, D>& e, const Matrix4& m) {
  e.insertion_point = point(m, e.insertion_point);
  // Both vectors go through direction rather than unit, because their lengths carry the size of
  // the image and must scale with the matrix.
  e.u_vector = direction(m, e.u_vector);
  e.v_vector = direction(m, e.v_vector);
}

// A 2-D point taken as (x, y, 0) through the full matrix; the new x and y.
Vector2 point_2d(const Matrix4& m, const Vector2& p) {
  // The new z is dropped, so a turn out of the xy plane flattens the point: 90 degrees about x
  // takes (1, 2) to (1, 0, 2), which is returned as (1, 0).
  const Vector3 q = point(m, {p.x, p.y, 0.0});
  return {q.x, q.y};
}

}  // namespace

void transform(Point& e, const Matrix4& m) {
  e.location = point(m, e.location);
  e.normal = unit(m, e.normal);
}

void transform(Line& e, const Matrix4& m) {
  e.start = point(m, e.start);
  e.end = point(m, e.end);
  e.normal = unit(m, e.normal);
}

void transform(Circle& e, const Matrix4& m) {
  // The centre is stored in the frame that belongs to the normal, so the map must be built from
  // the old normal before that is replaced.
  ObjectPointMap map(m, e.normal);
  e.center = map.map(e.center);
  // The record stays a circle under every matrix, so the radius takes a single factor even when
  // the stretch is uneven.
  e.radius *= length_factor(m);
  e.normal = map.new_normal();
}

// The angles are not adjusted directly. Both end points are built in world space, carried through
// the matrix and measured again in the new frame.
void transform(Arc& e, const Matrix4& m) {
  ObjectPointMap map(m, e.normal);
  const ObjectFrame& from = map.old_frame();
  const ObjectFrame& to = map.new_frame();
  const Vector3 c = from.to_world(e.center);
  const Vector3 s = c + from.x * (e.radius * std::cos(e.start_angle)) + from.y * (e.radius * std::sin(e.start_angle));
  const Vector3 en = c + from.x * (e.radius * std::cos(e.end_angle)) + from.y * (e.radius * std::sin(e.end_angle));
  const Vector3 c2 = point(m, c);
  // Taking off the new centre cancels the translation and leaves the two spokes. atan2 uses only
  // their directions, so a changed length does not matter.
  const Vector3 s2 = point(m, s) - c2;
  const Vector3 e2 = point(m, en) - c2;
  // atan2 gives values from -pi to pi, and they are stored without wrapping: an angle of 200
  // degrees turned by 90 about the normal becomes -70, not 290.
  const double alpha = std::atan2(s2.dot(to.y), s2.dot(to.x));
  const double beta = std::atan2(e2.dot(to.y), e2.dot(to.x));
  // A reversed plane would run the arc clockwise: its ends change roles.
  if (m.determinant3() < 0.0) {
    // If x is mirrored to -x and the normal stays +Z, an arc from 0 to 90 degrees gives alpha 180
    // and beta 90. Swapped, it runs from 90 to 180; unswapped, 180 to 90 would cover the other 270
    // degrees.
    e.start_angle = beta;
    e.end_angle = alpha;
  } else {
    e.start_angle = alpha;
    e.end_angle = beta;
  }
  e.center = to.to_object(c2);
  e.radius *= length_factor(m);
  e.normal = map.new_normal();
}

void transform(Ellipse& e, const Matrix4& m) {
  e.center = point(m, e.center);
  // The length of the major axis is the ellipse's size, so it must go through direction; unit
  // would lose it.
  e.major_axis = direction(m, e.major_axis);
  e.normal = unit(m, e.normal);
}

void transform(Polyline& e, const Matrix4& m) { transform_locations(e.vertices, m); }

void transform(Polyline2D& e, const Matrix4& m) {
  ObjectPointMap map(m, e.normal);
  const bool reversed = m.determinant3() < 0.0;
  for (auto& v : e.vertices) {
    v.location = map.map(v.location);
    // The sign of a bulge tells which side the arc segment curves to, and a mirror turns it over:
    // a counter-clockwise half circle of bulge 1 becomes -1.
    if (reversed) v.bulge = -v.bulge;
  }
  e.normal = map.new_normal();
}

void transform(Polyline3D& e, const Matrix4& m) { transform_locations(e.vertices, m); }

void transform(LwPolyline& e, const Matrix4& m) {
  ObjectPointMap map(m, e.normal);
  const bool reversed = m.determinant3() < 0.0;
  // This first value stands only when there are no vertices: the old elevation is then carried
  // along at the frame's origin.
  double elevation = map.map({0.0, 0.0, e.elevation}).z;
  for (std::size_t i = 0; i < e.vertices.size(); ++i) {
    e.vertices.update(i, [&](LwVertex& v) {
      const Vector3 p = map.map({v.x, v.y, e.elevation});
      v.x = p.x;
      v.y = p.y;
      // One elevation serves the whole polyline, so the last vertex decides it. The result goes to
      // a local, because the next vertices still need the old e.elevation for their own mapping.
      elevation = p.z;
      if (reversed) v.bulge = -v.bulge;
    });
  }
  e.elevation = elevation;
  e.normal = map.new_normal();
}

// The start and end tangents follow the matrix as directions, so that a fitted curve keeps its shape.
void transform(Spline& e, const Matrix4& m) {
  for (auto& p : e.control_points) p = point(m, p);
  for (auto& p : e.fit_points) p = point(m, p);
  e.normal = unit(m, e.normal);
  e.start_tangent = direction(m, e.start_tangent);
  e.end_tangent = direction(m, e.end_tangent);
}

void transform(Helix& e, const Matrix4& m) {
  // The helix holds its curve as a spline as well as by its axis and start point; both must follow
  // the same matrix to describe the same curve.
  transform(e.spline, m);
  e.axis_base_point = point(m, e.axis_base_point);
  e.start_point = point(m, e.start_point);
  e.axis_vector = unit(m, e.axis_vector);
}

void transform(Solid& e, const Matrix4& m) {
  ObjectPointMap map(m, e.normal);
  // The corners are stored in the frame of the normal, unlike those of Face3D, which are world
  // points and need no frame.
  for (auto& c : e.corners) c = map.map(c);
  e.normal = map.new_normal();
}

void transform(Face3D& e, const Matrix4& m) {
  for (auto& c : e.corners) c = point(m, c);
}

void transform(Block& e, const Matrix4& m) { e.base_point = point(m, e.base_point); }

void transform(BlockEnd&, const Matrix4&) {}

void transform(Ray& e, const Matrix4& m) { transform_infinite_line(e, m); }

void transform(XLine& e, const Matrix4& m) { transform_infinite_line(e, m); }

void transform(Viewport& e, const Matrix4& m) {
  e.center = point(m, e.center);
  e.view_target = point(m, e.view_target);
  e.ucs_origin = point(m, e.ucs_origin);
  e.view_direction = unit(m, e.view_direction);
  e.ucs_x_axis = unit(m, e.ucs_x_axis);
  e.ucs_y_axis = unit(m, e.ucs_y_axis);
  // Width and height are plain lengths without a direction, so both take the matrix's single
  // length factor and the viewport keeps its proportions.
  const double k = length_factor(m);
  e.width *= k;
  e.height *= k;
}

void transform(MLine& e, const Matrix4& m) {
  e.start_point = point(m, e.start_point);
  for (auto& v : e.vertices) {
    v.position = point(m, v.position);
    // The two vectors only give directions at the vertex and go through unit; the position alone
    // takes the translation.
    v.direction = unit(m, v.direction);
    v.miter_direction = unit(m, v.miter_direction);
  }
  e.normal = unit(m, e.normal);
}

void transform(Mesh& e, const Matrix4& m) {
  for (auto& v : e.vertices) v = point(m, v);
}

void transform(RasterImage& e, const Matrix4& m) { transform_image_frame(e, m); }

void transform(Wipeout& e, const Matrix4& m) { transform_image_frame(e, m); }

// These four kinds keep their geometry in the same modeler record, so a change to
// transform_modeler affects all of them.
void transform(Solid3D& e, const Matrix4& m) { transform_modeler(e.modeler, m); }
void transform(Region& e, const Matrix4& m) { transform_modeler(e.modeler, m); }
void transform(Body& e, const Matrix4& m) { transform_modeler(e.modeler, m); }
void transform(Surface& e, const Matrix4& m) { transform_modeler(e.modeler, m); }

void transform(PolyfaceMesh& e, const Matrix4& m) {
  transform_locations(e.vertices, m);
  e.normal = unit(m, e.normal);
}

void transform(PolygonMesh& e, const Matrix4& m) { transform_locations(e.vertices, m); }

// The rotation follows the matrix like a text's, so that a rotated underlay stays on its frame.
void transform(Underlay& e, const Matrix4& m) {
  e.insertion_point = point(m, e.insertion_point);
  e.normal = unit(m, e.normal);
  // One factor for the three scales keeps their proportions to each other.
  const double k = length_factor(m);
  e.x_scale *= k;
  e.y_scale *= k;
  e.z_scale *= k;
  e.rotation = world_angle(m, e.rotation);
}

void transform(Seqend&, const Matrix4&) {}

void transform(Ole2Frame& e, const Matrix4& m) {
  e.upper_left = point(m, e.upper_left);
  e.lower_right = point(m, e.lower_right);
}

void transform(Light& e, const Matrix4& m) {
  e.position = point(m, e.position);
  e.target = point(m, e.target);
}

void transform(SectionLine& e, const Matrix4& m) {
  for (auto& v : e.vertices) {
    const Vector3 p = point(m, v.point);
    // second_point is an offset from point, so the sum is mapped and the new point taken off
    // again. With point (1, 0, 0), offset (0, 0, 5) and a move of 10 along x, the offset stays (0,
    // 0, 5). The old point is read here, so it must be replaced afterwards.
    v.second_point = point(m, v.point + v.second_point) - p;
    v.point = p;
  }
  e.start_point = point_2d(m, e.start_point);
  e.end_point = point_2d(m, e.end_point);
}

void transform(DrawingView& e, const Matrix4& m) {
  const double x0 = e.first_corner.x, y0 = e.first_corner.y;
  const double x1 = e.second_corner.x, y1 = e.second_corner.y;
  // All four corners are needed, because after a turn the two stored ones no longer bound the
  // view. The rectangle (0, 0) to (2, 1) turned by 90 degrees about z becomes (-1, 0) to (0, 2).
  const auto corners = transform_corners({Vector3{x0, y0, 0}, Vector3{x1, y0, 0}, Vector3{x1, y1, 0}, Vector3{x0, y1, 0}}, m);
  BoundingBox3 box = BoundingBox3::empty();
  for (const auto& c : corners) box.include(c);
  // The first corner always ends up as the minimum and the second as the maximum, whatever their
  // order was before.
  e.first_corner = {box.min.x, box.min.y};
  e.second_corner = {box.max.x, box.max.y};
  e.anchor_point = point_2d(m, e.anchor_point);
}

// Carried through a matrix by its translation only.
void transform(ExtendedEntity& e, const Matrix4& m) { move(e, point(m, Vector3{})); }

void transform(UnknownEntity&, const Matrix4&) {}

}  // namespace zaruziru::kind_ops
