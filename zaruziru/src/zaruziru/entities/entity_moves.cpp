/*
 * Shifts an entity in place by a world offset, with one move overload per kind that
 * AnyEntity::translate reaches by visiting the entity. Points kept in world coordinates take the
 * offset directly; points kept in the object system of a normal take it after object_offset has
 * converted it. Nested entities, such as the attributes of an insert or the spline of a helix, are
 * moved through their own overloads. Normals, angles and sizes stay as they are, since a
 * translation does not change them.
 */
#include "zaruziru/entities/kind_operations.hpp"
#include "zaruziru/entities/modeler_transform.hpp"
#include "zaruziru/entities/transform_rules.hpp"

namespace zaruziru::kind_ops {

using transform_rules::object_offset;

namespace {

// Drops the z of the offset; callers whose points share an elevation add z there themselves.
void add_2d(Vector2& p, const Vector3& v) {
  p.x += v.x;
  p.y += v.y;
}

void add_2d(Vector2& p, double dx, double dy) {
  p.x += dx;
  p.y += dy;
}

// Both ends are absolute positions, so they must move together or the break would change its
// length.
void move_break_segments(std::vector<BreakSegment>& segments, const Vector3& v) {
  for (auto& s : segments) {
    s.start += v;
    s.end += v;
  }
}

// Both points lie in the object frame of the normal.
void move_attribute(AttributeText& e, const Vector3& v) {
  // Unlike in Text, the alignment point is not optional here, so it moves without a check.
  const Vector3 d = object_offset(e.normal, v);
  e.insertion_point += d;
  e.alignment_point += d;
}

// The wires, the silhouettes and the modeler data describe the same body, so all of them must take
// the same offset. If the wires stayed behind, box_of would report the old place, because it reads
// only them.
void move_modeler(ModelerGeometry& g, const Vector3& v) {
  g.wireframe_point += v;
  for (auto& w : g.wires)
    for (auto& p : w.points) p += v;
  for (auto& s : g.silhouettes) {
    s.view_target += v;
    for (auto& w : s.wires)
      for (auto& p : w.points) p += v;
  }
  // The modeler data is not a list of points that could be shifted one by one, so it takes the
  // same offset as a translation matrix.
  transform_modeler_data(g.acis, Matrix4::translation(v));
}

}  // namespace

void move(Point& e, const Vector3& v) { e.location += v; }

void move(Line& e, const Vector3& v) {
  e.start += v;
  e.end += v;
}

// The centre is stored in the object system, so adding the world offset unconverted would go wrong
// for a tilted or reversed normal. With the normal (0, 0, -1), a world shift of (5, 0, 0) is (-5,
// 0, 0) in that system.
void move(Circle& e, const Vector3& v) { e.center += object_offset(e.normal, v); }

void move(Arc& e, const Vector3& v) { e.center += object_offset(e.normal, v); }

// The centre is in world coordinates, and the major axis is relative to it, so the axis stays.
void move(Ellipse& e, const Vector3& v) { e.center += v; }

void move(Polyline& e, const Vector3& v) {
  for (auto& vertex : e.vertices) vertex.location += v;
}

void move(Polyline2D& e, const Vector3& v) {
  const Vector3 d = object_offset(e.normal, v);
  for (auto& vertex : e.vertices) vertex.location += d;
}

void move(Polyline3D& e, const Vector3& v) {
  for (auto& vertex : e.vertices) vertex.location += v;
}

void move(LwPolyline& e, const Vector3& v) {
  const Vector3 d = object_offset(e.normal, v);
  for (std::size_t i = 0; i < e.vertices.size(); ++i) {
    e.vertices.update(i, [&](LwVertex& vertex) {
      vertex.x += d.x;
      vertex.y += d.y;
    });
  }
  // The vertices hold only x and y, so the z part of the converted offset goes into the elevation
  // they share. Leaving it out would lose any shift along the normal.
  e.elevation += d.z;
}

void move(Text& e, const Vector3& v) {
  const Vector3 d = object_offset(e.normal, v);
  e.insertion_point += d;
  if (e.alignment_point) *e.alignment_point += d;
}

void move(MText& e, const Vector3& v) { e.insertion_point += v; }

// Both lists move, even though the box reads the fit points only when there are no control points.
void move(Spline& e, const Vector3& v) {
  for (auto& p : e.control_points) p += v;
  for (auto& p : e.fit_points) p += v;
}

void move(Helix& e, const Vector3& v) {
  // The spline holds the curve, while the axis base and start points are stored separately; all
  // must move to stay consistent.
  move(e.spline, v);
  e.axis_base_point += v;
  e.start_point += v;
}

void move(Hatch& e, const Vector3& v) {
  const Vector3 d = object_offset(e.normal, v);
  for (auto& path : e.boundary_paths)
    for (auto& edge : path.edges) {
      if (auto* line = std::get_if<HatchLineEdge>(&edge)) {
        add_2d(line->start, d);
        add_2d(line->end, d);
      } else if (auto* arc = std::get_if<HatchCircularArcEdge>(&edge)) {
        // Only the centre is a position; the radius, and for elliptic arcs the axis, are relative
        // to it.
        add_2d(arc->center, d);
      } else if (auto* ell = std::get_if<HatchEllipticArcEdge>(&edge)) {
        add_2d(ell->center, d);
      } else if (auto* spline = std::get_if<HatchSplineEdge>(&edge)) {
        for (auto& cp : spline->control_points) {
          cp.x += d.x;
          cp.y += d.y;
        }
        for (auto& fp : spline->fit_points) add_2d(fp, d);
      } else if (auto* poly = std::get_if<HatchPolylineEdge>(&edge)) {
        for (auto& vertex : poly->vertices) {
          vertex.x += d.x;
          vertex.y += d.y;
        }
      }
    }
  // Seed points lie in the same plane as the edges and must follow them to keep their place
  // relative to the boundaries.
  for (auto& seed : e.seed_points) add_2d(seed, d);
  // Added once for the whole hatch, not per edge, as all edges share it.
  e.elevation += d.z;
}

void move(Solid& e, const Vector3& v) {
  const Vector3 d = object_offset(e.normal, v);
  for (auto& c : e.corners) c += d;
}

void move(Face3D& e, const Vector3& v) {
  for (auto& c : e.corners) c += v;
}

void move(Insert& e, const Vector3& v) {
  e.insertion_point += object_offset(e.normal, v);
  // The attributes get the world offset v, not the converted one: each converts it with its own
  // normal, so passing the insert's result would convert twice.
  for (auto& a : e.attributes) move(a, v);
}

void move(Block& e, const Vector3& v) { e.base_point += v; }

void move(BlockEnd&, const Vector3&) {}

void move(Ray& e, const Vector3& v) { e.base_point += v; }

void move(XLine& e, const Vector3& v) { e.base_point += v; }

void move(Viewport& e, const Vector3& v) { e.center += v; }

void move(AttributeDefinition& e, const Vector3& v) { move_attribute(e, v); }

void move(AttributeEntity& e, const Vector3& v) { move_attribute(e, v); }

void move(Leader& e, const Vector3& v) {
  for (auto& p : e.vertices) p += v;
  // An origin of exactly (0, 0, 0) stays at zero; any other value moves with the leader.
  if (e.plane_origin != Vector3{}) e.plane_origin += v;
  e.block_offset += v;
  e.annotation_offset += v;
}

void move(MultiLeader& e, const Vector3& v) {
  auto& c = e.context;
  c.content_base_point += v;
  c.text_location += v;
  c.block_position += v;
  c.plane_origin += v;
  // Connection points, vertices and breaks are absolute positions, so every level of the tree is
  // walked. A level left out would tear its lines away from the content.
  for (auto& root : c.leaders) {
    root.connection_point += v;
    move_break_segments(root.breaks, v);
    for (auto& line : root.lines) {
      for (auto& p : line.vertices) p += v;
      move_break_segments(line.first_breaks, v);
      for (auto& group : line.break_groups) move_break_segments(group.segments, v);
    }
  }
}

void move(MLine& e, const Vector3& v) {
  // The start point is stored apart from the vertices and is not part of the box, so a missed
  // shift here would not show in box_of.
  e.start_point += v;
  for (auto& vertex : e.vertices) vertex.position += v;
}

void move(Mesh& e, const Vector3& v) {
  for (auto& p : e.vertices) p += v;
}

void move(RasterImage& e, const Vector3& v) { e.insertion_point += v; }

void move(Solid3D& e, const Vector3& v) { move_modeler(e.modeler, v); }
void move(Region& e, const Vector3& v) { move_modeler(e.modeler, v); }
void move(Body& e, const Vector3& v) { move_modeler(e.modeler, v); }
void move(Surface& e, const Vector3& v) { move_modeler(e.modeler, v); }

void move(TableEntity& e, const Vector3& v) { e.insertion_point += v; }

void move(Tolerance& e, const Vector3& v) { e.insertion_point += v; }

void move(PolyfaceMesh& e, const Vector3& v) {
  for (auto& vertex : e.vertices) vertex.location += v;
}

// The two edge vectors start at the insertion point, so the whole frame follows this one shift.
void move(Wipeout& e, const Vector3& v) { e.insertion_point += v; }

void move(Shape& e, const Vector3& v) { e.insertion_point += object_offset(e.normal, v); }

void move(Underlay& e, const Vector3& v) { e.insertion_point += v; }

void move(Seqend&, const Vector3&) {}

void move(Ole2Frame& e, const Vector3& v) {
  e.upper_left += v;
  e.lower_right += v;
}

void move(PolygonMesh& e, const Vector3& v) {
  for (auto& vertex : e.vertices) vertex.location += v;
}

void move(Light& e, const Vector3& v) {
  e.position += v;
  // The target moves too, which keeps the direction and distance of the light, although the box
  // uses the position alone.
  e.target += v;
}

void move(SectionLine& e, const Vector3& v) {
  for (auto& vertex : e.vertices) vertex.point += v;
  add_2d(e.start_point, v);
  add_2d(e.end_point, v);
}

void move(DrawingView& e, const Vector3& v) {
  add_2d(e.first_corner, v.x, v.y);
  add_2d(e.second_corner, v.x, v.y);
  add_2d(e.anchor_point, v.x, v.y);
}

void move(ExtendedEntity& e, const Vector3& v) {
  std::visit(
      [&](auto& d) {
        using D = std::decay_t<decltype(d)>;
        // Data types without a branch stay unchanged. The types listed here are the ones to which
        // box_of gives a position, so a new type with points needs a branch in both.
        if constexpr (std::is_same_v<D, SectionObjectData>) {
          for (auto& p : d.vertices) p += v;
          for (auto& p : d.back_line_vertices) p += v;
        } else if constexpr (std::is_same_v<D, ArcAlignedTextData>) {
          d.center += v;
        } else if constexpr (std::is_same_v<D, RTextData>) {
          d.insertion_point += v;
        } else if constexpr (std::is_same_v<D, PositionMarkerData>) {
          d.position += v;
        } else if constexpr (std::is_same_v<D, PointCloudData>) {
          d.location += v;
          d.point_11 += v;
          d.point_12 += v;
          d.point_13 += v;
        } else if constexpr (std::is_same_v<D, PointCloudExData>) {
          d.location += v;
          d.point_11 += v;
          d.point_12 += v;
        }
      },
      e.data);
}

void move(UnknownEntity&, const Vector3&) {}

}  // namespace zaruziru::kind_ops
