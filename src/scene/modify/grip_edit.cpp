/*
 * Applies one grip drag to an entity in place, the target being either a point to land on or an
 * offset to add. move_grip_world turns that target into object coordinates when the entity's kind
 * stores its points that way, then move_grip switches on the kind and edits the fields itself or
 * hands them to a helper. The index counts grips in the order grip_points in grip_list.cpp lists
 * them, so a change to the numbering has to be made on both sides. Nothing is reported back when a
 * drag changes nothing.
 */
#include "scene/modify/grip_edit.hpp"

#include <algorithm>
#include <cmath>

#include "scene/modify/grips/grip_edits.hpp"
#include "zaruziru/entities/transform_rules.hpp"
#include "scene/convert/text_geometry.hpp"

namespace vorn::modify {

namespace {

using namespace zaruziru;

bool is_to(const GripTarget& t) { return !t.relative; }

// Set or add, in x, y and z.
void apply(Vector3& p, const GripTarget& t) { p = t.applied_to(p); }
// Set or add, in x and y only.
void apply_xy(double& x, double& y, const GripTarget& t) {
  // The target's z is dropped: a drag to (3, 4, 9) writes 3 and 4 and leaves any height the caller
  // keeps.
  if (t.relative) {
    x += t.value.x;
    y += t.value.y;
  } else {
    x = t.value.x;
    y = t.value.y;
  }
}
void apply_xy(Vector2& p, const GripTarget& t) { apply_xy(p.x, p.y, t); }

// The point callable picks the Vector3 inside a vertex and has to return a reference, since apply
// writes through it. An index past the end does nothing.
template <class Vertices, class Point>
void vertex(Vertices& vertices, std::uint64_t index, const GripTarget& t, Point point) {
  if (index < vertices.size()) apply(point(vertices[index]), t);
}

void spline_grip(Spline& spline, std::uint64_t index, const GripTarget& t) {
  // Control points win whenever there are any. spline_grips in grip_list.cpp makes the same
  // choice, otherwise an index would name a point in the other list.
  auto& points = spline.control_points.empty() ? spline.fit_points : spline.control_points;
  if (index < points.size()) apply(points[index], t);
}

// The boundary grip points of a hatch, in list order, each reached for change.
template <class F>
void each_hatch_boundary_point(Hatch& hatch, const F& f) {
  // This walk defines the numbering of hatch boundary grips. Listing, averaging and moving all go
  // through it, so a change of order here reaches all three together. The callback gets references
  // to the stored x and y, so whatever it assigns lands in the hatch.
  for (HatchBoundaryPath& path : hatch.boundary_paths) {
    for (HatchEdge& edge : path.edges) {
      std::visit(
          [&](auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, HatchLineEdge>) {
              f(e.start.x, e.start.y);
              f(e.end.x, e.end.y);
            } else if constexpr (std::is_same_v<E, HatchCircularArcEdge> || std::is_same_v<E, HatchEllipticArcEdge>) {
              f(e.center.x, e.center.y);
            } else if constexpr (std::is_same_v<E, HatchSplineEdge>) {
              // A spline drawn through fit points is gripped at them; its control points follow a refit.
              if (!e.fit_points.empty()) {
                for (auto& p : e.fit_points) f(p.x, p.y);
              } else {
                for (auto& c : e.control_points) f(c.x, c.y);
              }
            } else {
              for (auto& v : e.vertices) f(v.x, v.y);
            }
          },
          edge);
    }
  }
}

void light_move_grip(Light& light, std::uint64_t index, const GripTarget& t) {
  if (index == 0) {
    // The change is taken before position is written, and the target gets the same one, so the
    // light keeps its direction and distance. With position (0, 0, 5) and target (0, 0, 0), a drag
    // to (2, 0, 5) puts the target at (2, 0, 0).
    const Vector3 change = t.relative ? t.value : t.value - light.position;
    light.position += change;
    light.target += change;
  } else if (index == 1) {
    apply(light.target, t);
  }
}

void drawing_view_move_grip(DrawingView& view, std::uint64_t index, const GripTarget& t) {
  if (index == 0) {
    apply_xy(view.first_corner, t);
  } else if (index == 1) {
    apply_xy(view.second_corner, t);
  } else if (index == 2) {
    // Grip 2 shifts the whole view: a target point is first turned into an offset from the stored
    // anchor, and both corners then take that offset, which keeps the size.
    const double dx = t.relative ? t.value.x : t.value.x - view.anchor_point.x;
    const double dy = t.relative ? t.value.y : t.value.y - view.anchor_point.y;
    for (Vector2* c : {&view.first_corner, &view.second_corner}) {
      c->x += dx;
      c->y += dy;
    }
  } else {
    return;
  }
  // The anchor is derived from the corners after every accepted grip, so it stays halfway between
  // them. Corners (0, 0) and (10, 4) give (5, 2).
  view.anchor_point = {(view.first_corner.x + view.second_corner.x) / 2, (view.first_corner.y + view.second_corner.y) / 2};
}

void ole_frame_move_grip(Ole2Frame& frame, std::uint64_t index, const GripTarget& t) {
  // The two corners take only a target point and the whole frame only an offset; other
  // combinations change nothing. The z of both corners is kept.
  if (index == 0 && is_to(t)) {
    frame.upper_left.x = t.value.x;
    frame.upper_left.y = t.value.y;
  } else if (index == 1 && is_to(t)) {
    frame.lower_right.x = t.value.x;
    frame.lower_right.y = t.value.y;
  } else if (index == 2 && t.relative) {
    for (Vector3* c : {&frame.upper_left, &frame.lower_right}) {
      c->x += t.value.x;
      c->y += t.value.y;
    }
  }
}

template <class Attribute>
void attribute_move_grip(Attribute& a, std::uint64_t index, const GripTarget& t) {
  // attribute_grips in grip_list.cpp offers no grip under the same two flags, so a locked
  // attribute can neither show a grip nor be moved through one.
  if (index != 0 || a.flag_16 || a.lock_position) return;
  if (t.relative) {
    // An offset moves both points alike and keeps the gap between them, while a target point puts
    // both on the same spot.
    a.insertion_point += t.value;
    a.alignment_point += t.value;
  } else {
    a.insertion_point = t.value;
    a.alignment_point = t.value;
  }
}

template <class Line>
void infinite_line_move_grip(Line& line, std::uint64_t index, const GripTarget& t) {
  if (index == 0) {
    apply(line.base_point, t);
  } else if (index == 1 && is_to(t)) {
    // The second grip only turns the line about its base point. The distance is divided out, so
    // from base (0, 0, 0) a drag to (3, 4, 0) gives the direction (0.6, 0.8, 0).
    const Vector3 d = t.value - line.base_point;
    const double length = d.length();
    // A target on the base point gives no direction, so the old one is kept instead of dividing by
    // almost zero.
    if (length > 1e-9) line.direction = d / length;
  }
}

}  // namespace

// The pointer leads into the entity itself, so it is good only while the entity lives and stays in
// place. Insert is left to the default because insert_move_grip converts its own point; listing it
// here would convert the target twice.
const Vector3* object_coordinate_normal(const AnyEntity& entity) {
  switch (entity.kind()) {
    case EntityKind::Circle: return &entity.get_if<Circle>()->normal;
    case EntityKind::Arc: return &entity.get_if<Arc>()->normal;
    case EntityKind::Polyline2D: return &entity.get_if<Polyline2D>()->normal;
    case EntityKind::LwPolyline: return &entity.get_if<LwPolyline>()->normal;
    case EntityKind::Text: return &entity.get_if<Text>()->normal;
    case EntityKind::Hatch: return &entity.get_if<Hatch>()->normal;
    case EntityKind::Solid: return &entity.get_if<Solid>()->normal;
    case EntityKind::AttributeDefinition: return &entity.get_if<AttributeDefinition>()->normal;
    case EntityKind::Shape: return &entity.get_if<Shape>()->normal;
    default: return nullptr;
  }
}

void ellipse_move_grip(Ellipse& ellipse, std::uint64_t index, const GripTarget& t) {
  if (index == 0) {
    apply(ellipse.center, t);
    return;
  }
  // The axis grips need the point itself, so an offset is ignored from here on.
  if (t.relative) return;
  if (index == 1) {
    // The ratio is not touched, so the minor axis grows or shrinks along with the major one.
    ellipse.major_axis = t.value - ellipse.center;
    return;
  }
  if (index != 2) return;
  const double ax = ellipse.major_axis.x, ay = ellipse.major_axis.y;
  const double major = std::hypot(ax, ay);
  // Written as a negated comparison so that a NaN length returns here too, before it is divided
  // by.
  if (!(major > 1e-10)) return;
  const double ux = ax / major, uy = ay / major;
  const double vx = t.value.x - ellipse.center.x, vy = t.value.y - ellipse.center.y;
  // The offset from the centre is split, in x and y, into its parts along the major axis and
  // across it. Signs are dropped because the ellipse is symmetric about its centre.
  const double along = std::fabs(ux * vx + uy * vy);
  const double across = std::fabs(ux * vy - uy * vx);
  double major_half = major, minor_half = major * ellipse.minor_axis_ratio;
  // The larger part decides which half-axis is dragged; a tie goes to the minor one. A target on
  // the centre gives 0 for both, so the minor half becomes 0 and the ratio ends at its floor of
  // 0.001.
  if (across >= along) {
    minor_half = across;
  } else {
    major_half = along;
    if (!(minor_half > 1e-10)) return;
  }
  // The longer half-axis becomes the major one, along u or along its perpendicular.
  const bool major_longer = major_half >= minor_half;
  const double longer = major_longer ? major_half : minor_half;
  const double shorter = major_longer ? minor_half : major_half;
  // With axis (4, 0), ratio 0.5 and a drag to (1, 6) from the centre, the halves are 4 and 6. The
  // minor one is now longer, so the axis turns a quarter to (0, 6) and the ratio becomes 4 / 6.
  const double dx = major_longer ? ux : -uy, dy = major_longer ? uy : ux;
  ellipse.major_axis.x = dx * longer;
  ellipse.major_axis.y = dy * longer;
  const double ratio = shorter / longer;
  // clamp would hand a NaN straight back, so it is caught first. The ratio stays within 0.001 and
  // 1.
  ellipse.minor_axis_ratio = std::isnan(ratio) ? 0.001 : std::clamp(ratio, 0.001, 1.0);
}

void insert_move_grip(Insert& insert, std::uint64_t, const GripTarget& t) {
  // The insertion point is stored in the frame of the normal while the target is in world
  // coordinates, so the move is worked out in world and converted back. The index is not looked
  // at: any grip moves the whole insert.
  const auto frame = transform_rules::ObjectFrame::of(insert.normal);
  const Vector3 world = frame.to_world(insert.insertion_point);
  const Vector3 target = t.relative ? world + t.value : t.value;
  insert.insertion_point = frame.to_object(target);
  // The attributes travel by the same world displacement, taken from the position held before the
  // insertion point was overwritten.
  for (AttributeEntity& attribute : insert.attributes) attribute.translate(target - world);
}

std::vector<Vector2> hatch_boundary_grip_points(const Hatch& hatch) {
  std::vector<Vector2> points;
  // The const_cast only lets the shared walk accept a const hatch; the callback reads and never
  // writes. The same holds in hatch_pattern_centre.
  each_hatch_boundary_point(const_cast<Hatch&>(hatch), [&](double& x, double& y) { points.push_back({x, y}); });
  return points;
}

Vector2 hatch_pattern_centre(const Hatch& hatch) {
  double sx = 0.0, sy = 0.0;
  std::size_t n = 0;
  each_hatch_boundary_point(const_cast<Hatch&>(hatch), [&](double& x, double& y) {
    sx += x;
    sy += y;
    ++n;
  });
  // Without boundary points there is nothing to average, and returning here also avoids dividing
  // by zero. With no pattern lines either, the result is the origin.
  if (n == 0) return hatch.pattern_lines.empty() ? Vector2{} : hatch.pattern_lines.front().base_point;
  return {sx / static_cast<double>(n), sy / static_cast<double>(n)};
}

void hatch_move_grip(Hatch& hatch, std::uint64_t index, const GripTarget& t) {
  const bool has_centre = !hatch.pattern_lines.empty();
  if (has_centre && index == 0) {
    const Vector2 origin = hatch.pattern_lines.front().base_point;
    // The offset is fixed from the first line's base point before the loop changes it. Adding it
    // to every line keeps their spacing, and the boundary stays where it is.
    const double dx = t.relative ? t.value.x : t.value.x - origin.x;
    const double dy = t.relative ? t.value.y : t.value.y - origin.y;
    for (HatchPatternLine& line : hatch.pattern_lines) {
      line.base_point.x += dx;
      line.base_point.y += dy;
    }
    return;
  }
  // Index 0 has already returned when a pattern grip exists, so the subtraction cannot wrap. With
  // pattern lines, index 3 means boundary point 2, counted from 0; without them it means point 3.
  std::uint64_t wanted = has_centre ? index - 1 : index, k = 0;
  each_hatch_boundary_point(hatch, [&](double& x, double& y) {
    if (k++ == wanted) apply_xy(x, y, t);
  });
}

void multileader_move_grip(MultiLeader& leader, std::uint64_t index, const GripTarget& t) {
  auto& context = leader.context;
  if (index == kWholeEntityGrip) {
    // A target point is read as the new text location, and every vertex and connection point
    // follows by the same difference, so the leader keeps its shape.
    const Vector3 d = t.relative ? t.value : t.value - context.text_location;
    for (MLeaderBranch& branch : context.leaders) {
      for (MLeaderLine& line : branch.lines) {
        for (Vector3& v : line.vertices) v += d;
      }
      branch.connection_point += d;
    }
    context.text_location += d;
    return;
  }
  // If no vertex matches, the loops run to their end and k holds the total number of vertices. The
  // text grips are numbered from that total, so the count has to cover every line of every branch.
  std::uint64_t k = 0;
  for (MLeaderBranch& branch : context.leaders) {
    for (MLeaderLine& line : branch.lines) {
      for (Vector3& v : line.vertices) {
        if (k++ == index) {
          apply(v, t);
          return;
        }
      }
    }
  }
  if (leader.content_type != 2) return;
  if (index == k) {
    apply(context.text_location, t);
  } else if (index == k + 1) {
    const convert::MultileaderTextFrame frame = convert::multileader_text_placement(leader);
    const double tx = t.relative ? frame.far_point[0] + t.value.x : t.value.x;
    const double ty = t.relative ? frame.far_point[1] + t.value.y : t.value.y;
    const double dx = frame.direction[0], dy = frame.direction[1];
    // The pull is projected onto the text direction, so movement across it does not count. With
    // the text at (0, 0), direction (1, 0) and a drag to (12, 5), the width is 12. The lower bound
    // on the divisor covers a direction of zero length.
    const double w = ((tx - context.text_location.x) * dx + (ty - context.text_location.y) * dy) /
                     std::max(dx * dx + dy * dy, 1e-12);
    const double least = std::max(context.text_height, 1.0) / 2.0;
    // Half the text height, and at least 0.5, is the smallest width. A NaN fails the comparison
    // and takes that minimum too.
    context.text_width = w > least ? w : least;
  }
}

Vector3 extents_box_move_grip(Vector3& first, Vector3& second, std::uint64_t index, const GripTarget& t) {
  // The centre is needed before any edit, both as the reference for a whole-box target and for the
  // move that is returned.
  const Vector3 centre = (first + second) / 2.0;
  if (index == 0) {
    apply(first, t);
  } else if (index == 1) {
    apply(second, t);
  } else if (index == 2) {
    const Vector3 d = t.relative ? t.value : t.value - centre;
    first += d;
    second += d;
  }
  // Dragging one corner moves the centre by half as much: a corner offset of (2, 0, 0) gives (1,
  // 0, 0). Callers must therefore check for grip 2 before passing the result on to other points.
  return (first + second) / 2.0 - centre;
}

void extended_entity_move_grip(ExtendedEntity& entity, std::uint64_t index, const GripTarget& t) {
  std::visit(
      [&](auto& data) {
        using D = std::decay_t<decltype(data)>;
        if constexpr (std::is_same_v<D, SectionObjectData>) {
          if (index < data.vertices.size()) {
            // The back line continues the numbering of the vertices. With 3 vertices, index 4 is
            // back line vertex 1, and the subtraction below cannot wrap because the index is at
            // least the vertex count there.
            apply(data.vertices[index], t);
          } else if (index - data.vertices.size() < data.back_line_vertices.size()) {
            apply(data.back_line_vertices[index - data.vertices.size()], t);
          }
        } else if constexpr (std::is_same_v<D, ArcAlignedTextData>) {
          if (index == 0) apply(data.center, t);
        } else if constexpr (std::is_same_v<D, RTextData>) {
          if (index == 0) apply(data.insertion_point, t);
        } else if constexpr (std::is_same_v<D, PositionMarkerData>) {
          if (index != 0) return;
          // The old position is kept so that the label can follow by the real displacement,
          // whether the target was a point or an offset.
          const Vector3 before = data.position;
          apply(data.position, t);
          if (MText* label = data.label.get()) label->insertion_point += data.position - before;
        } else if constexpr (std::is_same_v<D, PointCloudData>) {
          const Vector3 moved = extents_box_move_grip(data.point_11, data.point_12, index, t);
          // Only the whole-box grip carries the location along; a corner drag resizes the box and
          // leaves the rest.
          if (index == 2) {
            data.location += moved;
            data.point_13 += moved;
          }
        } else if constexpr (std::is_same_v<D, PointCloudExData>) {
          const Vector3 moved = extents_box_move_grip(data.point_11, data.point_12, index, t);
          // This leaves the visitor after a corner drag, before the location and crop boundaries
          // would be shifted by half the corner's move.
          if (index != 2) return;
          data.location += moved;
          for (PointCloudCropBoundary& boundary : data.cropping_boundaries) {
            boundary.origin += moved;
            for (Vector3& p : boundary.vertices) p += moved;
          }
        }
      },
      entity.data);
}

void move_grip(AnyEntity& entity, std::uint64_t index, const GripTarget& t) {
  // There is no default case, so a compiler that checks enum switches can point out a kind that
  // was added without one.
  switch (entity.kind()) {
    case EntityKind::Point:
      apply(entity.get_if<Point>()->location, t);
      return;
    case EntityKind::Line: {
      auto& line = *entity.get_if<Line>();
      // End points take only a target point and the middle grip only an offset, which shifts both
      // ends and keeps length and direction.
      if (index == 0 && is_to(t)) line.start = t.value;
      if (index == 1 && is_to(t)) line.end = t.value;
      if (index == 2 && t.relative) {
        line.start += t.value;
        line.end += t.value;
      }
      return;
    }
    case EntityKind::Circle: {
      auto& circle = *entity.get_if<Circle>();
      if (index == 0) apply(circle.center, t);
      // Grips 1 to 4 all set the radius to the distance from the centre in x and y. With the
      // centre at (0, 0), a drag to (3, 4) gives 5.
      if (index >= 1 && index <= 4 && is_to(t)) circle.radius = std::hypot(t.value.x - circle.center.x, t.value.y - circle.center.y);
      return;
    }
    case EntityKind::Arc:
      entities::arc_move_grip(*entity.get_if<Arc>(), index, t);
      return;
    case EntityKind::Ellipse:
      ellipse_move_grip(*entity.get_if<Ellipse>(), index, t);
      return;
    case EntityKind::Polyline:
      // The return type is spelled out because a lambda would otherwise return a copy, which apply
      // cannot bind to.
      vertex(entity.get_if<Polyline>()->vertices, index, t, [](auto& v) -> Vector3& { return v.location; });
      return;
    case EntityKind::Polyline2D: {
      auto& vertices = entity.get_if<Polyline2D>()->vertices;
      if (index < vertices.size()) apply_xy(vertices[index].location.x, vertices[index].location.y, t);
      return;
    }
    case EntityKind::Polyline3D:
      vertex(entity.get_if<Polyline3D>()->vertices, index, t, [](auto& v) -> Vector3& { return v.location; });
      return;
    case EntityKind::LwPolyline:
      entities::lwpolyline_move_grip(*entity.get_if<LwPolyline>(), index, t);
      return;
    case EntityKind::Text:
      apply(entity.get_if<Text>()->insertion_point, t);
      return;
    case EntityKind::MText:
      // The index is capped while still 64 bits wide, so narrowing it to size_t cannot turn a huge
      // value into a small valid one. Everything above 2 acts as grip 2.
      convert::mtext_move_grip(*entity.get_if<MText>(), static_cast<std::size_t>(std::min<std::uint64_t>(index, 2)),
                               t.relative, t.value);
      return;
    case EntityKind::Spline:
      spline_grip(*entity.get_if<Spline>(), index, t);
      return;
    case EntityKind::Helix:
      spline_grip(entity.get_if<Helix>()->spline, index, t);
      return;
    case EntityKind::Dimension:
      entities::dimension_move_grip(*entity.get_if<Dimension>(), index, t);
      return;
    case EntityKind::Hatch:
      hatch_move_grip(*entity.get_if<Hatch>(), index, t);
      return;
    case EntityKind::Solid:
      if (index < 4) apply(entity.get_if<Solid>()->corners[index], t);
      return;
    case EntityKind::Face3D:
      if (index < 4) apply(entity.get_if<Face3D>()->corners[index], t);
      return;
    case EntityKind::Insert:
      insert_move_grip(*entity.get_if<Insert>(), index, t);
      return;
    case EntityKind::Ray:
      infinite_line_move_grip(*entity.get_if<Ray>(), index, t);
      return;
    case EntityKind::XLine:
      infinite_line_move_grip(*entity.get_if<XLine>(), index, t);
      return;
    case EntityKind::Viewport:
      entities::viewport_move_grip(*entity.get_if<Viewport>(), index, t);
      return;
    case EntityKind::AttributeDefinition:
      attribute_move_grip(*entity.get_if<AttributeDefinition>(), index, t);
      return;
    case EntityKind::AttributeEntity:
      attribute_move_grip(*entity.get_if<AttributeEntity>(), index, t);
      return;
    case EntityKind::Leader: {
      auto& leader = *entity.get_if<Leader>();
      if (index < leader.vertices.size()) {
        apply(leader.vertices[index], t);
      } else if (t.relative) {
        // Any index past the vertices moves the whole leader, but only by an offset.
        leader.translate(t.value);
      }
      return;
    }
    case EntityKind::MultiLeader:
      multileader_move_grip(*entity.get_if<MultiLeader>(), index, t);
      return;
    case EntityKind::MLine:
      vertex(entity.get_if<MLine>()->vertices, index, t, [](auto& v) -> Vector3& { return v.position; });
      return;
    case EntityKind::Mesh: {
      auto& vertices = entity.get_if<zaruziru::Mesh>()->vertices;
      if (index < vertices.size()) apply(vertices[index], t);
      return;
    }
    case EntityKind::RasterImage:
      if (index == 0) apply(entity.get_if<RasterImage>()->insertion_point, t);
      return;
    case EntityKind::Solid3D:
    case EntityKind::Region:
    case EntityKind::Body:
      if (index == 0 && t.relative) entity.translate(t.value);
      return;
    case EntityKind::Surface: {
      if (index != 0 || !t.relative) return;
      auto& surface = *entity.get_if<Surface>();
      // The wireframe point is remembered to find out whether translate moved it. It is added to
      // below only if it is unchanged, so the grip is shifted once and not twice.
      const Vector3 shown = surface.modeler.wireframe_point;
      surface.translate(t.value);
      if (surface.modeler.wireframe_point == shown) surface.modeler.wireframe_point += t.value;
      return;
    }
    case EntityKind::TableEntity:
      if (index == 0) apply(entity.get_if<TableEntity>()->insertion_point, t);
      return;
    case EntityKind::Tolerance:
      if (index == 0) apply(entity.get_if<Tolerance>()->insertion_point, t);
      return;
    case EntityKind::Shape:
      if (index == 0) apply(entity.get_if<Shape>()->insertion_point, t);
      return;
    case EntityKind::PolyfaceMesh:
      vertex(entity.get_if<PolyfaceMesh>()->vertices, index, t, [](auto& v) -> Vector3& { return v.location; });
      return;
    case EntityKind::PolygonMesh:
      vertex(entity.get_if<PolygonMesh>()->vertices, index, t, [](auto& v) -> Vector3& { return v.location; });
      return;
    case EntityKind::Wipeout:
      entities::wipeout_move_grip(*entity.get_if<Wipeout>(), index, t);
      return;
    case EntityKind::Underlay:
      entities::underlay_move_grip(*entity.get_if<Underlay>(), index, t);
      return;
    case EntityKind::Ole2Frame:
      ole_frame_move_grip(*entity.get_if<Ole2Frame>(), index, t);
      return;
    case EntityKind::Light:
      light_move_grip(*entity.get_if<Light>(), index, t);
      return;
    case EntityKind::SectionLine: {
      auto& section = *entity.get_if<SectionLine>();
      if (index >= section.vertices.size()) return;
      apply(section.vertices[index].point, t);
      // sync has to come after the vertex is written, so that it works from the new point.
      section.sync();
      return;
    }
    case EntityKind::DrawingView:
      drawing_view_move_grip(*entity.get_if<DrawingView>(), index, t);
      return;
    case EntityKind::ExtendedEntity:
      extended_entity_move_grip(*entity.get_if<ExtendedEntity>(), index, t);
      return;
    case EntityKind::Block:
    case EntityKind::BlockEnd:
    case EntityKind::Seqend:
    case EntityKind::UnknownEntity:
      return;
  }
}

void move_grip_world(AnyEntity& entity, std::uint64_t index, const GripTarget& target) {
  const Vector3* normal = object_coordinate_normal(entity);
  // Exactly +Z needs no conversion; a NaN component never compares equal, so it is converted.
  if (!normal || *normal == Vector3{0.0, 0.0, 1.0}) {
    move_grip(entity, index, target);
    return;
  }
  const Vector3 n = *normal;
  // Within 1e-10 of +Z the world x and y axes serve as the object axes; only the third coordinate
  // still uses the normal itself.
  Vector3 ax{1, 0, 0}, ay{0, 1, 0};
  if (!(std::fabs(n.x) < 1e-10 && std::fabs(n.y) < 1e-10 && std::fabs(n.z - 1.0) < 1e-10)) {
    // This is the arbitrary axis rule: the x axis is Z cross n, or Y cross n when n lies within
    // 1/64 of the Z axis in both x and y. object_to_world in grip_list.cpp uses the same limit; if
    // the two differed, a dragged grip would move in another direction than the pointer.
    if (std::fabs(n.x) >= 1.0 / 64 || std::fabs(n.y) >= 1.0 / 64) {
      ax = Vector3{-n.y, n.x, 0.0} / std::max(std::sqrt(n.x * n.x + n.y * n.y), 1e-12);
    } else {
      ax = Vector3{n.z, 0.0, -n.x} / std::max(std::sqrt(n.x * n.x + n.z * n.z), 1e-12);
    }
    ay = n.cross(ax);
  }
  const Vector3& w = target.value;
  // Dot products with the three axes undo object_to_world. Both systems share their origin, so
  // points and offsets convert alike. For normal (0, 0, -1) the axes are (-1, 0, 0) and (0, 1, 0),
  // and world (3, 2, 0) becomes (-3, 2, 0).
  move_grip(entity, index, GripTarget{target.relative, {ax.dot(w), ay.dot(w), n.dot(w)}});
}

}  // namespace vorn::modify
