/*
 * Applies one edit to one entity in place, choosing the arithmetic by the entity's kind.
 * transform_by_kind takes out the kinds that stay put or have routines of their own and sends the
 * rest to transform_plain. There a mirror in the drawing plane goes first to planar_mirror, which
 * works through PlanarMirror on the stored points, directions and angles; what it declines, and
 * other edits, end in a translate or a matrix transform. The free functions near the end supply
 * the matrix, angle and box arithmetic, and dimension edits use some of them too.
 */
#include "scene/modify/entity_transform.hpp"

#include <cmath>
#include <limits>

#include "scene/modify/grips/grip_edits.hpp"
#include "zaruziru/entities/records.hpp"

namespace vorn::modify {

namespace {

using namespace zaruziru;
using Move = EntityTransform::Move;
using Mirror = EntityTransform::Mirror;
using Scale = EntityTransform::Scale;

// Serves both as the exact mirror normal and as the fallback for vectors that have no usable
// direction.
constexpr Vector3 kPlusZ{0.0, 0.0, 1.0};

// The generic rule: a Move through the kind's translate, anything else through its matrix transform.
void generic(AnyEntity& entity, const EntityTransform& transform) {
  if (const auto* move = std::get_if<Move>(&transform.edit)) {
    entity.translate(move->displacement);
    return;
  }
  entity.apply_transform(transform_to_matrix(transform));
}

// A planar mirror done through the reflection matrix with exactly +Z as the normal.
void mirror_about_z(AnyEntity& entity, const Mirror& mirror) {
  // The mirror's own normal is not passed on: is_planar_mirror also accepts a zero normal or one
  // very slightly off +Z, and the exact axis keeps that tilt out of the matrix.
  entity.apply_transform(entities::mirror_matrix(mirror.first, mirror.second, kPlusZ));
}

template <class Points>
void reflect_all(const PlanarMirror& m, Points& points) {
  for (Vector3& p : points) m.reflect(p);
}

// Walks the nested leader data: branches, their lines, and the breaks held at both levels.
// Positions go through reflect. The dogleg, text direction and plane axis are vectors with no
// place of their own, so they take reflect_direction, which ignores where the mirror line lies.
void reflect_multileader(const PlanarMirror& m, MultiLeader& leader) {
  for (MLeaderBranch& branch : leader.context.leaders) {
    for (MLeaderLine& line : branch.lines) {
      reflect_all(m, line.vertices);
      for (BreakSegment& b : line.first_breaks) {
        m.reflect(b.start);
        m.reflect(b.end);
      }
      for (LineBreakGroup& group : line.break_groups) {
        for (BreakSegment& b : group.segments) {
          m.reflect(b.start);
          m.reflect(b.end);
        }
      }
    }
    for (BreakSegment& b : branch.breaks) {
      m.reflect(b.start);
      m.reflect(b.end);
    }
    m.reflect(branch.connection_point);
    m.reflect_direction(branch.dogleg_vector);
  }
  m.reflect(leader.context.text_location);
  m.reflect_direction(leader.context.text_direction);
  m.reflect_direction(leader.context.plane_x_axis);
}

// The reflection in the drawing plane as a matrix: T(d) R T(-d), R the reflection about the unit
// direction of the line; none for a line shorter than 1e-12.
void mirror_insert(Insert& insert, const Mirror& mirror) {
  const double ex = mirror.second.x - mirror.first.x, ey = mirror.second.y - mirror.first.y;
  const double length = std::hypot(ex, ey);
  // Written as a negated comparison so that a NaN length returns here too, before the division
  // below.
  if (!(length >= 1e-12)) return;
  const double ux = ex / length, uy = ey / length;
  Matrix4 reflection;
  // For a line along X, (ux, uy) is (1, 0) and the block becomes 1, 0, 0, -1, which flips y. For a
  // line at 45 degrees it becomes 0, 1, 1, 0, which swaps x and y.
  reflection.m[0][0] = 2.0 * ux * ux - 1.0;
  reflection.m[0][1] = 2.0 * ux * uy;
  reflection.m[1][0] = 2.0 * ux * uy;
  reflection.m[1][1] = 2.0 * uy * uy - 1.0;
  const Vector3 d{mirror.first.x, mirror.first.y, 0.0};
  insert.apply_transform(Matrix4::multiply(Matrix4::translation(d), Matrix4::multiply(reflection, Matrix4::translation(-d))));
}

// The mirror in the drawing plane of every kind that has a rule for it; false for the kinds that
// take the reflection matrix in that case too.
bool planar_mirror(AnyEntity& entity, const Mirror& mirror) {
  // Returning true tells transform_plain that the entity is finished. A case that changed the
  // entity and then returned false would have it mirrored a second time through the matrix.
  const PlanarMirror m(mirror.first, mirror.second);
  switch (entity.kind()) {
    case EntityKind::Point:
      m.reflect(entity.get_if<Point>()->location);
      return true;
    case EntityKind::Circle:
      m.reflect(entity.get_if<Circle>()->center);
      return true;
    case EntityKind::Arc: {
      auto& arc = *entity.get_if<Arc>();
      m.reflect(arc.center);
      // The ends trade places because a mirror reverses the direction of travel. About a
      // horizontal line alpha is 0, so an arc from 0 to pi/2 becomes one from -pi/2 to 0, still
      // running counter-clockwise.
      std::tie(arc.start_angle, arc.end_angle) = m.range(arc.start_angle, arc.end_angle);
      return true;
    }
    case EntityKind::Ellipse: {
      auto& ellipse = *entity.get_if<Ellipse>();
      m.reflect(ellipse.center);
      // The major axis is measured from the centre, so it is reflected as a direction; treating it
      // as a position would add the offset of the mirror line to it.
      m.reflect_direction(ellipse.major_axis);
      return true;
    }
    case EntityKind::Polyline:
      for (auto& v : entity.get_if<Polyline>()->vertices) m.reflect(v.location);
      return true;
    case EntityKind::Polyline2D:
      for (auto& v : entity.get_if<Polyline2D>()->vertices) {
        m.reflect(v.location);
        // The sign of a bulge says on which side of the chord the arc lies, and a mirror swaps the
        // sides. The test keeps a straight segment from being stored as -0.0.
        if (v.bulge != 0.0) v.bulge = -v.bulge;
      }
      return true;
    case EntityKind::Polyline3D:
      for (auto& v : entity.get_if<Polyline3D>()->vertices) m.reflect(v.location);
      return true;
    case EntityKind::LwPolyline: {
      auto& vertices = entity.get_if<LwPolyline>()->vertices;
      for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices.update(i, [&](LwVertex& v) {
          // These vertices hold plain x and y, so the point passes through a temporary Vector3.
          // Degeneracy is tested here because point(), unlike reflect(), divides by the squared
          // line length without checking it.
          if (!m.degenerate()) {
            const Vector3 p = m.point({v.x, v.y, 0.0});
            v.x = p.x;
            v.y = p.y;
          }
          if (v.bulge != 0.0) v.bulge = -v.bulge;  // a zero bulge stays as stored
        });
      }
      return true;
    }
    case EntityKind::Text: {
      auto& text = *entity.get_if<Text>();
      m.reflect(text.insertion_point);
      if (text.alignment_point) m.reflect(*text.alignment_point);
      // About a vertical line alpha is pi/2, so text at rotation 0 goes to pi. The slant changes
      // sign as well, since a mirrored lean points the other way.
      text.rotation = m.angle(text.rotation);
      text.oblique_angle = -text.oblique_angle;
      return true;
    }
    case EntityKind::MText: {
      auto& mtext = *entity.get_if<MText>();
      m.reflect(mtext.insertion_point);
      mtext.rotation = m.angle(mtext.rotation);
      return true;
    }
    case EntityKind::Spline: {
      auto& spline = *entity.get_if<Spline>();
      // A reflection is an affine map, so moving the control points moves the whole curve with
      // them, and the knots can stay as they are.
      reflect_all(m, spline.control_points);
      reflect_all(m, spline.fit_points);
      return true;
    }
    case EntityKind::Solid:
      reflect_all(m, entity.get_if<Solid>()->corners);
      return true;
    case EntityKind::Face3D:
      reflect_all(m, entity.get_if<Face3D>()->corners);
      return true;
    case EntityKind::Insert:
      mirror_insert(*entity.get_if<Insert>(), mirror);
      return true;
    case EntityKind::Ray: {
      auto& ray = *entity.get_if<Ray>();
      m.reflect(ray.base_point);
      m.reflect_direction(ray.direction);
      return true;
    }
    case EntityKind::XLine: {
      auto& line = *entity.get_if<XLine>();
      m.reflect(line.base_point);
      m.reflect_direction(line.direction);
      return true;
    }
    case EntityKind::AttributeDefinition: {
      auto& a = *entity.get_if<AttributeDefinition>();
      m.reflect(a.insertion_point);
      m.reflect(a.alignment_point);
      return true;
    }
    case EntityKind::AttributeEntity: {
      auto& a = *entity.get_if<AttributeEntity>();
      m.reflect(a.insertion_point);
      m.reflect(a.alignment_point);
      return true;
    }
    case EntityKind::Leader: {
      auto& leader = *entity.get_if<Leader>();
      reflect_all(m, leader.vertices);
      m.reflect(leader.block_offset);
      m.reflect(leader.annotation_offset);
      return true;
    }
    case EntityKind::MultiLeader:
      reflect_multileader(m, *entity.get_if<MultiLeader>());
      return true;
    case EntityKind::MLine: {
      auto& mline = *entity.get_if<MLine>();
      for (auto& v : mline.vertices) m.reflect(v.position);
      m.reflect(mline.start_point);
      return true;
    }
    case EntityKind::Mesh:
      reflect_all(m, entity.get_if<zaruziru::Mesh>()->vertices);
      return true;
    case EntityKind::PolyfaceMesh:
      for (auto& v : entity.get_if<PolyfaceMesh>()->vertices) m.reflect(v.location);
      return true;
    case EntityKind::PolygonMesh:
      for (auto& v : entity.get_if<PolygonMesh>()->vertices) m.reflect(v.location);
      return true;
    case EntityKind::RasterImage:
    case EntityKind::Wipeout: {
      // One generic lambda serves both types, because they share these three members. The two
      // vectors span the image from its insertion point, so they reflect as directions. The entity
      // holds just one of the types, so one of the get_if calls below gives null.
      auto apply = [&](auto& image) {
        m.reflect(image.insertion_point);
        m.reflect_direction(image.u_vector);
        m.reflect_direction(image.v_vector);
      };
      if (auto* image = entity.get_if<RasterImage>()) apply(*image);
      if (auto* wipeout = entity.get_if<Wipeout>()) apply(*wipeout);
      return true;
    }
    case EntityKind::TableEntity: {
      auto& table = *entity.get_if<TableEntity>();
      m.reflect(table.insertion_point);
      m.reflect_direction(table.direction);
      return true;
    }
    case EntityKind::Tolerance:
      m.reflect(entity.get_if<Tolerance>()->insertion_point);
      return true;
    case EntityKind::Shape:
      m.reflect(entity.get_if<Shape>()->insertion_point);
      return true;
    case EntityKind::Underlay: {
      auto& underlay = *entity.get_if<Underlay>();
      m.reflect(underlay.insertion_point);
      underlay.rotation = m.angle(underlay.rotation);
      return true;
    }
    case EntityKind::Light: {
      auto& light = *entity.get_if<Light>();
      m.reflect(light.position);
      m.reflect(light.target);
      return true;
    }
    // These kinds are mirrored by the matrix even in the drawing plane, but they still return
    // true, so the generic rule, which would use the mirror's stored normal, does not run after
    // it.
    case EntityKind::Hatch:
    case EntityKind::Solid3D:
    case EntityKind::Region:
    case EntityKind::Body:
    case EntityKind::Surface:
    case EntityKind::SectionLine:
    case EntityKind::DrawingView:
      mirror_about_z(entity, mirror);
      return true;
    default:
      return false;
  }
}

// A scale multiplies the three scale factors as well as moving the insertion point. With base x 2
// and factor 3, an insertion at x 4 goes to 2 + 2 * 3 = 8. Other edits take the generic rule.
void transform_underlay(Underlay& underlay, const EntityTransform& transform) {
  if (const auto* scale = std::get_if<Scale>(&transform.edit)) {
    underlay.insertion_point = scale->base + (underlay.insertion_point - scale->base) * scale->factor;
    underlay.x_scale *= scale->factor;
    underlay.y_scale *= scale->factor;
    underlay.z_scale *= scale->factor;
    return;
  }
  generic(underlay, transform);
}

// A Move shifts the three two-dimensional points directly, and the z of the displacement has
// nowhere to go. Other edits take the generic rule.
void transform_drawing_view(DrawingView& view, const EntityTransform& transform) {
  if (const auto* move = std::get_if<Move>(&transform.edit)) {
    for (Vector2* p : {&view.first_corner, &view.second_corner, &view.anchor_point}) {
      p->x += move->displacement.x;
      p->y += move->displacement.y;
    }
    return;
  }
  generic(view, transform);
}

// Every kind: its routine, or the generic rule with the planar mirror where the kind has one.
void transform_plain(AnyEntity& entity, const EntityTransform& transform) {
  // The planar mirror has to be tried before the switch, since Underlay and DrawingView have
  // mirror rules in planar_mirror that the routines below would otherwise bypass. A mirror with
  // another normal carries on to the switch.
  if (const auto* mirror = std::get_if<Mirror>(&transform.edit); mirror && is_planar_mirror(mirror->normal)) {
    if (planar_mirror(entity, *mirror)) return;
  }
  switch (entity.kind()) {
    case EntityKind::Underlay:
      transform_underlay(*entity.get_if<Underlay>(), transform);
      return;
    case EntityKind::DrawingView:
      transform_drawing_view(*entity.get_if<DrawingView>(), transform);
      return;
    default:
      generic(entity, transform);
  }
}

}  // namespace

Vector3 normalise_or_z(const Vector3& v) {
  // Testing the reciprocal covers the bad cases together: a zero length gives infinity, an
  // infinite length gives 0, and NaN fails the comparison.
  const double r = 1.0 / v.length();
  if (std::isfinite(r) && r > 0.0) return v * r;
  return kPlusZ;
}

Matrix4 transform_to_matrix(const EntityTransform& transform) {
  return std::visit(
      [](const auto& e) -> Matrix4 {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, EntityTransform::Move>) {
          return Matrix4::translation(e.displacement);
        } else if constexpr (std::is_same_v<E, EntityTransform::Rotate>) {
          const Matrix4 r = Matrix4::rotation(normalise_or_z(e.axis), e.angle);
          // The rightmost factor acts first: the base moves to the origin, the rotation acts, then
          // the base moves back. Half a turn about +Z with base (1, 0, 0) takes (2, 0, 0) to (1,
          // 0, 0), then (-1, 0, 0), then (0, 0, 0).
          return Matrix4::multiply(Matrix4::translation(e.base), Matrix4::multiply(r, Matrix4::translation(-e.base)));
        } else if constexpr (std::is_same_v<E, EntityTransform::Scale>) {
          return Matrix4::scale_about_point({e.factor, e.factor, e.factor}, e.base);
        } else if constexpr (std::is_same_v<E, EntityTransform::Mirror>) {
          return entities::mirror_matrix(e.first, e.second, e.normal);
        } else {
          return e.matrix;
        }
      },
      transform.edit);
}

bool is_planar_mirror(const Vector3& normal) {
  const double r = 1.0 / normal.length();
  // An unusable normal counts as planar because normalise_or_z would replace it with +Z. The
  // reciprocal test has to stay the same in both functions for them to agree.
  if (!(std::isfinite(r) && r > 0.0)) return true;
  // Only the direction matters: (0, 0, 5) scales to z 1 and passes, while (0, 0, -1) misses by 2
  // and fails.
  return std::fabs(normal.x * r) <= 1e-10 && std::fabs(normal.y * r) <= 1e-10 && std::fabs(normal.z * r - 1.0) <= 1e-10;
}

// Only x and y of the two points are used. Members are initialised in the order they are declared,
// and length_sq_ and alpha_ read ex_ and ey_, so the declaration must keep those two ahead of
// them.
PlanarMirror::PlanarMirror(const Vector3& p1, const Vector3& p2)
    : dx_(p1.x), dy_(p1.y), ex_(p2.x - p1.x), ey_(p2.y - p1.y), length_sq_(ex_ * ex_ + ey_ * ey_),
      alpha_(std::atan2(ey_, ex_)) {}

// Doubles the projection onto the line and subtracts the offset from p1. For the line (0, 0) to
// (2, 0) and the point (3, 4), k is 2 * 6 / 4 = 3, giving (3 * 2 - 3, 0 - 4) = (3, -4). The line
// must not be degenerate, as its squared length is the divisor.
Vector3 PlanarMirror::point(const Vector3& p) const {
  const double gx = p.x - dx_, gy = p.y - dy_;
  const double k = 2.0 * (ex_ * gx + ey_ * gy) / length_sq_;
  return {k * ex_ - gx + dx_, k * ey_ - gy + dy_, p.z};
}

// The same formula without the offset from p1, so parallel mirror lines give the same result. It
// needs a line that is not degenerate too.
Vector3 PlanarMirror::direction(const Vector3& v) const {
  const double k = 2.0 * (ex_ * v.x + ey_ * v.y) / length_sq_;
  return {k * ex_ - v.x, k * ey_ - v.y, v.z};
}

// Turns the angle into a direction vector, transforms it, and reads the angle back in the axes of
// the new plane. Stretching x by 2 takes 45 degrees to atan2(1, 2), about 26.6 degrees. The result
// lies between -pi and pi, so a larger input angle comes back wrapped.
std::pair<double, Vector3> transform_plane_angle(const Vector3& normal, double angle, const Matrix4& m) {
  auto axes = [](const Vector3& n) -> std::pair<Vector3, Vector3> {
    if (std::fabs(n.x) < 1e-10 && std::fabs(n.y) < 1e-10 && std::fabs(n.z - 1.0) < 1e-10) return {{1, 0, 0}, {0, 1, 0}};
    // The arbitrary axis rule of the DXF format: a normal close to the Z axis is crossed with Y
    // instead of Z, since a cross product with a nearly parallel vector is too short to give a
    // reliable axis.
    const Vector3 seed = (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64) ? Vector3{0, 1, 0}.cross(n)
                                                                                 : Vector3{0, 0, 1}.cross(n);
    const Vector3 ax = seed / std::max(seed.length(), 1e-12);
    return {ax, n.cross(ax)};
  };
  auto unit_or_z = [](const Vector3& v) { return v.length() > 1e-12 ? v / v.length() : kPlusZ; };
  const Vector3 n = unit_or_z(normal);
  const auto [ax, ay] = axes(n);
  const Vector3 d = ax * std::cos(angle) + ay * std::sin(angle);
  const Vector3 n2 = unit_or_z(m.transform_vector(n));
  Vector3 d2 = m.transform_vector(d);
  // A direction that the matrix flattens to zero is left as it is, and atan2 of two zeros then
  // gives the angle 0.
  if (d2.length() > 0.0) d2 = d2 / d2.length();
  const auto [ax2, ay2] = axes(n2);
  return {std::atan2(d2.dot(ay2), d2.dot(ax2)), n2};
}

std::pair<Vector3, Vector3> transform_box(const Vector3& min, const Vector3& max, const Matrix4& m) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // The limits start inside out so that the first corner replaces both.
  Vector3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  for (int corner = 0; corner < 8; ++corner) {
    // The three low bits of the counter choose max or min for x, y and z: corner 5 is binary 101,
    // so it takes max x, min y and max z. All eight corners are needed, as after a rotation the
    // extremes can come from different ones.
    const Vector3 p = m.transform_point({(corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y, (corner & 4) ? max.z : min.z});
    lo = {min_ignoring_nan(lo.x, p.x), min_ignoring_nan(lo.y, p.y), min_ignoring_nan(lo.z, p.z)};
    hi = {max_ignoring_nan(hi.x, p.x), max_ignoring_nan(hi.y, p.y), max_ignoring_nan(hi.z, p.z)};
  }
  return {lo, hi};
}

void transform_by_kind(AnyEntity& entity, const EntityTransform& transform) {
  switch (entity.kind()) {
    case EntityKind::Block:
    case EntityKind::BlockEnd:
    case EntityKind::Seqend:
    case EntityKind::UnknownEntity:
      return;
    case EntityKind::Viewport:
      entities::viewport_transform(*entity.get_if<Viewport>(), transform);
      return;
    case EntityKind::Ole2Frame:
      // The frame keeps its corners upright: it turns and reflects with nothing.
      if (std::holds_alternative<EntityTransform::Rotate>(transform.edit) ||
          std::holds_alternative<EntityTransform::Mirror>(transform.edit)) {
        return;
      }
      entities::ole_frame_transform(*entity.get_if<Ole2Frame>(), transform);
      return;
    case EntityKind::Helix:
      transform_plain(entity.get_if<Helix>()->spline, transform);
      return;
    case EntityKind::SectionLine:
      transform_plain(entity, transform);
      // Comes after transform_plain, whichever path the edit took there, so that sync works on the
      // edited entity and not on its old geometry.
      entity.get_if<SectionLine>()->sync();
      return;
    case EntityKind::Dimension:
      transform_dimension(*entity.get_if<Dimension>(), transform);
      return;
    case EntityKind::ExtendedEntity:
      transform_extended_entity(*entity.get_if<ExtendedEntity>(), transform);
      return;
    default:
      transform_plain(entity, transform);
  }
}

}  // namespace vorn::modify
