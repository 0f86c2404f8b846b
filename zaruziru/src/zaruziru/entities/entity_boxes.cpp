/*
 * Computes the axis-aligned box of the entity kinds other than dimensions, with one box_of
 * overload per kind that AnyEntity::bounding_box reaches by visiting the entity. Kinds made of
 * points feed them to points_box, kinds stored in an object coordinate system build a box there
 * and pass it with their normal to object_box_to_world, and modeler kinds use the points of their
 * wires. The overloads only read the entity, keep no shared state and need no call order. Several
 * boxes are estimates from stored sizes or byte counts, not drawn outlines.
 */
#include <cmath>
#include <limits>

#include "zaruziru/entities/kind_operations.hpp"
#include "zaruziru/entities/ocs.hpp"

namespace zaruziru::kind_ops {

namespace {

// Starting value for boxes that grow point by point: with min at +kMax and max at -kMax, the first
// included point sets both corners.
constexpr double kMax = std::numeric_limits<double>::max();

// Box of the points a callback yields; the zero box when it yields none.
template <class F>
BoundingBox3 points_box(F&& each_point) {
  BoundingBox3 box = BoundingBox3::empty();
  // The flag keeps the empty box, which is only a starting value, from reaching the caller when no
  // point arrives.
  bool any = false;
  // The callback receives this adder and calls it once per point, so each kind loops over its own
  // container without copying points into a common list. Points (1, 5, 0) and (3, 2, 0) give the
  // box (1, 2, 0) to (3, 5, 0).
  each_point([&](const Vector3& p) {
    box.include(p);
    any = true;
  });
  return any ? box : BoundingBox3::zero();
}

// Besides serving kinds with a single position, this is the seed to which other overloads add
// points, so they need no check for an empty box.
BoundingBox3 point_box(const Vector3& p) { return {p, p}; }

// A text-like box: from `origin` by (width, height, 0), as stored (not sorted), in the object
// coordinate system of the normal.
BoundingBox3 text_box(const Vector3& origin, double width, double height, const Vector3& normal) {
  return object_box_to_world({origin, origin + Vector3{width, height, 0.0}}, normal);
}

// Corners 1 to 3, and the fourth unless it lies within 1e-10 of the third.
BoundingBox3 corners_box(const std::array<Vector3, 4>& c) {
  BoundingBox3 box = BoundingBox3::empty();
  box.include(c[0]);
  box.include(c[1]);
  box.include(c[2]);
  // A triangle that repeats its third corner as the fourth adds nothing here.
  if ((c[3] - c[2]).length() > 1e-10) box.include(c[3]);
  return box;
}

// A flat square of side 2r around the centre, built in the object system and then converted.
// Centre (5, 5, 0) with radius 2 gives (3, 3, 0) to (7, 7, 0) before the conversion.
BoundingBox3 circle_box(const Vector3& c, double r, const Vector3& normal) {
  return object_box_to_world({{c.x - r, c.y - r, c.z}, {c.x + r, c.y + r, c.z}}, normal);
}

BoundingBox3 spline_box(const Spline& s) {
  // Fit points count only when there are no control points. With positive weights the curve stays
  // inside the hull of its control points, so that box may be larger than the curve; fit points
  // lie on the curve, which can bulge past them.
  const auto& pts = s.control_points.empty() ? s.fit_points : s.control_points;
  return points_box([&](auto&& add) {
    for (const auto& p : pts) add(p);
  });
}

// Wires of the modeler data: the zero box without wires, otherwise the box of every wire point
// from a start of +-MAX (which stays when no wire has a point).
BoundingBox3 wires_box(const ModelerGeometry& g) {
  if (g.wires.empty()) return BoundingBox3::zero();
  BoundingBox3 box{{kMax, kMax, kMax}, {-kMax, -kMax, -kMax}};
  for (const auto& w : g.wires)
    for (const auto& p : w.points) box.include(p);
  return box;
}

}  // namespace

BoundingBox3 box_of(const Point& e) { return point_box(e.location); }

BoundingBox3 box_of(const Line& e) {
  BoundingBox3 box = point_box(e.start);
  box.include(e.end);
  return box;
}

BoundingBox3 box_of(const Circle& e) { return circle_box(e.center, e.radius, e.normal); }

// An arc gets the box of its whole circle.
BoundingBox3 box_of(const Arc& e) { return circle_box(e.center, e.radius, e.normal); }

BoundingBox3 box_of(const Ellipse& e) {
  const double major = e.major_axis.length();
  // The ratio may exceed 1, so the longer half axis is chosen: a major axis of length 4 gives r =
  // 4 with ratio 0.5 and r = 6 with ratio 1.5. A square of that half side holds the ellipse
  // however its axes are turned in the XY plane.
  const double r = std::max(major, major * e.minor_axis_ratio);
  const Vector3& c = e.center;
  return {{c.x - r, c.y - r, c.z}, {c.x + r, c.y + r, c.z}};
}

BoundingBox3 box_of(const Polyline& e) {
  return points_box([&](auto&& add) {
    for (const auto& v : e.vertices) add(v.location);
  });
}

BoundingBox3 box_of(const Polyline2D& e) {
  if (e.vertices.empty()) return BoundingBox3::zero();
  return object_box_to_world(points_box([&](auto&& add) {
                               for (const auto& v : e.vertices) add(v.location);
                             }),
                             e.normal);
}

BoundingBox3 box_of(const Polyline3D& e) {
  return points_box([&](auto&& add) {
    for (const auto& v : e.vertices) add(v.location);
  });
}

BoundingBox3 box_of(const LwPolyline& e) {
  if (e.vertices.empty()) return BoundingBox3::zero();
  return object_box_to_world(points_box([&](auto&& add) {
                               // The vertices are two-dimensional; the shared elevation supplies
                               // their z in the object system.
                               for (const auto& v : e.vertices) add({v.x, v.y, e.elevation});
                             }),
                             e.normal);
}

BoundingBox3 box_of(const Text& e) {
  // The width is estimated from the byte count, so a character of several bytes counts several
  // times. Five bytes at height 2 and width factor 1 give 5 * 2 * 0.6 = 6. Rotation does not enter
  // the box.
  const auto bytes = static_cast<double>(e.value.size());
  return text_box(e.insertion_point, bytes * e.height * 0.6 * e.width_factor, e.height, e.normal);
}

BoundingBox3 box_of(const MText& e) {
  // Without a defined height the box is two text heights tall.
  const double h = e.defined_height ? *e.defined_height : 2.0 * e.height;
  return {e.insertion_point, e.insertion_point + Vector3{e.rectangle_width, h, 0.0}};
}

BoundingBox3 box_of(const Spline& e) { return spline_box(e); }

// Only the spline counts; the axis base point and the start point are not included.
BoundingBox3 box_of(const Helix& e) { return spline_box(e.spline); }

BoundingBox3 box_of(const Hatch& e) {
  BoundingBox3 box = BoundingBox3::empty();
  bool any = false;
  // Edges are stored in the plane of the hatch; this lifts each point to the elevation, and the
  // conversion by the normal happens once, after all paths.
  auto add = [&](double x, double y) {
    box.include({x, y, e.elevation});
    any = true;
  };
  for (const auto& path : e.boundary_paths)
    for (const auto& edge : path.edges) {
      if (const auto* line = std::get_if<HatchLineEdge>(&edge)) {
        add(line->start.x, line->start.y);
        add(line->end.x, line->end.y);
      } else if (const auto* arc = std::get_if<HatchCircularArcEdge>(&edge)) {
        // Two opposite corners of the square around the centre are enough, and they cover the full
        // circle even when the edge is a partial arc.
        add(arc->center.x - arc->radius, arc->center.y - arc->radius);
        add(arc->center.x + arc->radius, arc->center.y + arc->radius);
      } else if (const auto* ell = std::get_if<HatchEllipticArcEdge>(&edge)) {
        // The length of the major axis serves as half side in both directions, so the turn of the
        // ellipse need not be worked out.
        const double l = std::sqrt(ell->major_axis.x * ell->major_axis.x + ell->major_axis.y * ell->major_axis.y);
        add(ell->center.x - l, ell->center.y - l);
        add(ell->center.x + l, ell->center.y + l);
      } else if (const auto* spline = std::get_if<HatchSplineEdge>(&edge)) {
        // Fit points of the edge are not read here, although move shifts them too.
        for (const auto& cp : spline->control_points) add(cp.x, cp.y);
      } else if (const auto* poly = std::get_if<HatchPolylineEdge>(&edge)) {
        for (const auto& v : poly->vertices) add(v.x, v.y);
      }
    }
  if (!any) return BoundingBox3::zero();
  return object_box_to_world(box, e.normal);
}

// Solid corners are stored in the object system of the normal and Face3D corners in world
// coordinates, so only this overload converts.
BoundingBox3 box_of(const Solid& e) { return object_box_to_world(corners_box(e.corners), e.normal); }

BoundingBox3 box_of(const Face3D& e) { return corners_box(e.corners); }

// The block's contents are not part of the box.
BoundingBox3 box_of(const Insert& e) { return point_box(e.insertion_point); }

BoundingBox3 box_of(const Block& e) { return point_box(e.base_point); }

BoundingBox3 box_of(const BlockEnd&) { return BoundingBox3::zero(); }

BoundingBox3 box_of(const Ray& e) {
  BoundingBox3 box = point_box(e.base_point);
  // The endless ray is cut at 1e10 times its direction vector to keep the box finite. A zero
  // direction leaves just the base point.
  box.include(e.base_point + e.direction * 1e10);
  return box;
}

BoundingBox3 box_of(const XLine& e) {
  BoundingBox3 box = point_box(e.base_point - e.direction * 1e10);
  box.include(e.base_point + e.direction * 1e10);
  return box;
}

// The viewport's box lies in the paper plane whatever the centre's z.
BoundingBox3 box_of(const Viewport& e) {
  return {{e.center.x - e.width / 2.0, e.center.y - e.height / 2.0, 0.0},
          {e.center.x + e.width / 2.0, e.center.y + e.height / 2.0, 0.0}};
}

BoundingBox3 box_of(const AttributeDefinition& e) {
  const auto bytes = static_cast<double>(e.default_value.size());
  // The factors are grouped differently from the AttributeEntity overload. Regrouping
  // floating-point products can change the last bit of the result, so keep the brackets where
  // exact values matter.
  return text_box(e.insertion_point, bytes * (0.6 * e.height * e.width_factor), e.height, e.normal);
}

BoundingBox3 box_of(const AttributeEntity& e) {
  const auto bytes = static_cast<double>(e.value.size());
  return text_box(e.insertion_point, bytes * 0.6 * e.height * e.width_factor, e.height, e.normal);
}

BoundingBox3 box_of(const Leader& e) {
  return points_box([&](auto&& add) {
    for (const auto& v : e.vertices) add(v);
  });
}

BoundingBox3 box_of(const MultiLeader& e) {
  const Vector3& base = e.context.content_base_point;
  // An axis whose base coordinate is NaN starts inverted, so the leader vertices alone decide it;
  // a NaN start would spoil the comparisons. Base (NaN, 2, 0) with one vertex (5, 7, 0) gives (5,
  // 2, 0) to (5, 7, 0).
  BoundingBox3 box{{std::isnan(base.x) ? kMax : base.x, std::isnan(base.y) ? kMax : base.y,
                    std::isnan(base.z) ? kMax : base.z},
                   {std::isnan(base.x) ? -kMax : base.x, std::isnan(base.y) ? -kMax : base.y,
                    std::isnan(base.z) ? -kMax : base.z}};
  for (const auto& root : e.context.leaders)
    for (const auto& line : root.lines)
      for (const auto& v : line.vertices) box.include(v);
  return box;
}

BoundingBox3 box_of(const MLine& e) {
  // The separate start_point is not read, only the vertex positions.
  return points_box([&](auto&& add) {
    for (const auto& v : e.vertices) add(v.position);
  });
}

BoundingBox3 box_of(const Mesh& e) {
  return points_box([&](auto&& add) {
    for (const auto& v : e.vertices) add(v);
  });
}

BoundingBox3 box_of(const RasterImage& e) { return e.frame_extents(); }

// Every point of every wire; the zero box when no wire has a point.
BoundingBox3 box_of(const Solid3D& e) {
  BoundingBox3 box{{kMax, kMax, kMax}, {-kMax, -kMax, -kMax}};
  // Differs from wires_box in one case: wires that all lack points give the zero box here, but the
  // inverted start box there.
  bool any = false;
  for (const auto& w : e.modeler.wires)
    for (const auto& p : w.points) {
      box.include(p);
      any = true;
    }
  return any ? box : BoundingBox3::zero();
}

BoundingBox3 box_of(const Region& e) { return wires_box(e.modeler); }
BoundingBox3 box_of(const Body& e) { return wires_box(e.modeler); }
BoundingBox3 box_of(const Surface& e) { return wires_box(e.modeler); }

BoundingBox3 box_of(const TableEntity& e) {
  return {e.insertion_point, e.insertion_point + Vector3{e.column_widths_total(), e.row_heights_total(), 0.0}};
}

BoundingBox3 box_of(const Tolerance& e) {
  const auto bytes = static_cast<double>(e.text.size());
  const auto lines = static_cast<double>(e.line_count());
  const double t = e.text_height;
  const Vector3& p = e.insertion_point;
  // The box reaches a tenth as far to the left of the insertion point as to the right and is
  // centred on it in y. Ten bytes in two lines at height 1, placed at the origin, give x from -0.6
  // to 6 and y from -1 to 1.
  return {{p.x - 0.06 * bytes * t, p.y - 0.5 * lines * t, p.z}, {p.x + 0.6 * bytes * t, p.y + 0.5 * lines * t, p.z}};
}

BoundingBox3 box_of(const PolyfaceMesh& e) {
  return points_box([&](auto&& add) {
    for (const auto& v : e.vertices) add(v.location);
  });
}

BoundingBox3 box_of(const Wipeout& e) {
  const Vector3& p = e.insertion_point;
  BoundingBox3 box = point_box(p);
  // All four corners of the parallelogram are needed because the two vectors may point any way.
  // From the origin, u = (4, 0, 0) and v = (-1, 3, 0) give (-1, 0, 0) to (4, 3, 0).
  box.include(p + e.u_vector);
  box.include(p + e.u_vector + e.v_vector);
  box.include(p + e.v_vector);
  return box;
}

BoundingBox3 box_of(const Shape& e) {
  const double s = e.size;
  // Half the width; the shape is centred on its insertion point in x and y, while the thickness
  // extends from p.z in one direction. Size 4 with x scale 0.5 gives h = 1, so x spans 2 and y
  // spans 4.
  const double h = s * e.relative_x_scale / 2.0;
  const Vector3& p = e.insertion_point;
  return object_box_to_world({{p.x - h, p.y - s / 2.0, p.z}, {p.x + h, p.y + s / 2.0, p.z + e.thickness}}, e.normal);
}

BoundingBox3 box_of(const Underlay& e) {
  // Without a clip boundary only the insertion point is known; with one, the box comes from the
  // boundary points alone.
  if (e.clip_boundary.empty()) return point_box(e.insertion_point);
  const auto points = e.clip_boundary_points();
  return points_box([&](auto&& add) {
    for (const auto& p : points) add(p);
  });
}

BoundingBox3 box_of(const Seqend&) { return BoundingBox3::zero(); }

BoundingBox3 box_of(const Ole2Frame& e) {
  // The upper left corner normally has the larger y, so the two corners cannot be used directly as
  // min and max; including the second one sorts each axis.
  BoundingBox3 box = point_box(e.upper_left);
  box.include(e.lower_right);
  return box;
}

BoundingBox3 box_of(const PolygonMesh& e) {
  return points_box([&](auto&& add) {
    for (const auto& v : e.vertices) add(v.location);
  });
}

// The target is not part of the box.
BoundingBox3 box_of(const Light& e) { return point_box(e.position); }

BoundingBox3 box_of(const SectionLine& e) {
  // Without vertices the two-dimensional end points stand in, placed at z = 0.
  if (e.vertices.empty()) {
    BoundingBox3 box = point_box({e.start_point.x, e.start_point.y, 0.0});
    box.include({e.end_point.x, e.end_point.y, 0.0});
    return box;
  }
  return points_box([&](auto&& add) {
    for (const auto& v : e.vertices) add(v.point);
  });
}

// The corners as stored, not sorted.
BoundingBox3 box_of(const DrawingView& e) {
  return {{e.first_corner.x, e.first_corner.y, 0.0}, {e.second_corner.x, e.second_corner.y, 0.0}};
}

BoundingBox3 box_of(const ExtendedEntity& e) {
  return std::visit(
      [](const auto& d) -> BoundingBox3 {
        using D = std::decay_t<decltype(d)>;
        // The branches must be resolved at compile time, since each names members that only its
        // own data type has.
        if constexpr (std::is_same_v<D, SectionObjectData>) {
          return points_box([&](auto&& add) {
            for (const auto& p : d.vertices) add(p);
            for (const auto& p : d.back_line_vertices) add(p);
          });
        } else if constexpr (std::is_same_v<D, ArcAlignedTextData>) {
          return point_box(d.center);
        } else if constexpr (std::is_same_v<D, RTextData>) {
          return point_box(d.insertion_point);
        } else if constexpr (std::is_same_v<D, PositionMarkerData>) {
          return point_box(d.position);
        } else if constexpr (std::is_same_v<D, PointCloudData> || std::is_same_v<D, PointCloudExData>) {
          // The two points may come in either order, as include sorts them. The location is not
          // part of the box.
          BoundingBox3 box = point_box(d.point_11);
          box.include(d.point_12);
          return box;
        } else {
          // Data types without a branch above land here, so a newly added one compiles and gets
          // the zero box until it has its own branch.
          return BoundingBox3::zero();
        }
      },
      e.data);
}

BoundingBox3 box_of(const UnknownEntity&) { return BoundingBox3::zero(); }

}  // namespace zaruziru::kind_ops
