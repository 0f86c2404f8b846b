/*
 * Lists the points at which an entity can be gripped, each with its index, its position and
 * whether it is dragged by an offset. grip_points switches on the kind and either fills a Grips
 * builder or calls that kind's own function, giving positions as the entity stores them;
 * grip_points_in_world then lifts them to world coordinates where a normal calls for it. The index
 * is what move_grip in grip_edit.cpp takes back, so the order of the calls here is part of the
 * contract between the two.
 */
#include "scene/modify/grip_list.hpp"

#include <cmath>
#include <type_traits>
#include <variant>

#include "scene/modify/grips/grip_lists.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/entities/transform_rules.hpp"
#include "scene/convert/text_geometry.hpp"
#include "scene/modify/grip_edit.hpp"

namespace vorn::modify {

namespace {

using namespace zaruziru;
using entities::GripPoint;

// Grips numbered in list order: `to` grips take the point under the pointer, `by` grips offsets.
class Grips {
 public:
  Grips& to(const Vector3& p) { return add(p, false); }
  Grips& by(const Vector3& p) { return add(p, true); }
  template <class Range, class Point>
  Grips& each_to(const Range& range, Point point) {
    // The items are numbered on from whatever was added before, so ranges can be chained one after
    // another.
    for (const auto& item : range) to(point(item));
    return *this;
  }
  // Moves the list out, so this comes last in a chain and the builder is not used again.
  std::vector<GripPoint> take() { return std::move(grips_); }
  std::size_t size() const { return grips_.size(); }

 private:
  Grips& add(const Vector3& p, bool by_offset) {
    // The size is read before the element goes in, so the first grip gets index 0 and the numbers
    // have no gaps.
    grips_.push_back({grips_.size(), p, std::nullopt, by_offset, false});
    return *this;
  }
  std::vector<GripPoint> grips_;
};

Vector3 on_plane(const Vector2& p, double z = 0.0) { return {p.x, p.y, z}; }

std::vector<GripPoint> spline_grips(const Spline& spline) {
  // The same choice of list as spline_grip in grip_edit.cpp, so an index means the same point when
  // it is dragged.
  const auto& points = spline.control_points.empty() ? spline.fit_points : spline.control_points;
  return Grips().each_to(points, [](const Vector3& p) { return p; }).take();
}

// The pattern centre first (only with pattern lines), then every boundary point; all of them move
// by offsets.
std::vector<GripPoint> hatch_grips(const Hatch& hatch) {
  Grips grips;
  // hatch_move_grip counts a pattern grip under the same condition; if the two differed, every
  // boundary index would be off by one. The grip is shown at the boundary's mean and not at the
  // pattern's base point, which does no harm because an offset is dragged.
  if (!hatch.pattern_lines.empty()) grips.by(on_plane(hatch_pattern_centre(hatch), hatch.elevation));
  for (const Vector2& p : hatch_boundary_grip_points(hatch)) grips.by(on_plane(p, hatch.elevation));
  return grips.take();
}

std::vector<GripPoint> insert_grips(const Insert& insert) {
  // The point is already turned into world coordinates here. object_coordinate_normal returns none
  // for an insert, so grip_points_in_world does not turn it a second time.
  return Grips().to(transform_rules::ObjectFrame::of(insert.normal).to_world(insert.insertion_point)).take();
}

std::vector<GripPoint> multileader_grips(const MultiLeader& leader) {
  Grips grips;
  for (const MLeaderBranch& branch : leader.context.leaders) {
    // Vertices are numbered straight through all branches and lines, the order in which
    // multileader_move_grip counts them.
    for (const MLeaderLine& line : branch.lines) grips.each_to(line.vertices, [](const Vector3& v) { return v; });
  }
  if (leader.content_type == 2) {
    const Vector3& location = leader.context.text_location;
    const convert::MultileaderTextFrame frame = convert::multileader_text_placement(leader);
    // The text location and then the width grip follow the last vertex. Two lines of two vertices
    // take 0 to 3, the text 4 and the width 5.
    grips.by(location).to({frame.far_point[0], frame.far_point[1], frame.z});
  }
  return grips.take();
}

std::vector<GripPoint> light_grips(const Light& light) {
  Grips grips;
  grips.to(light.position);
  // Other light types show only the position grip, which takes the target along when it is moved.
  if (light.light_type == 3) grips.by(light.target);
  return grips.take();
}

template <class Attribute>
std::vector<GripPoint> attribute_grips(const Attribute& attribute) {
  // Nothing is listed for an attribute that attribute_move_grip would refuse to move.
  if (attribute.lock_position || attribute.flag_16) return {};
  return Grips().to(attribute.insertion_point).take();
}

template <class InfiniteLine>
std::vector<GripPoint> infinite_line_grips(const InfiniteLine& line) {
  // The second grip stands ten direction lengths from the base point, only to give the pointer
  // something to hold; the edit keeps the direction and not the distance.
  return Grips().to(line.base_point).by(line.base_point + line.direction * 10.0).take();
}

std::vector<GripPoint> extended_entity_grips(const ExtendedEntity& entity) {
  Grips grips;
  std::visit(
      [&](const auto& data) {
        using D = std::decay_t<decltype(data)>;
        if constexpr (std::is_same_v<D, SectionObjectData>) {
          grips.each_to(data.vertices, [](const Vector3& v) { return v; });
          // The back line has to come after the vertices, since extended_entity_move_grip
          // subtracts the vertex count to reach it.
          grips.each_to(data.back_line_vertices, [](const Vector3& v) { return v; });
        } else if constexpr (std::is_same_v<D, ArcAlignedTextData>) {
          grips.by(data.center);
        } else if constexpr (std::is_same_v<D, RTextData>) {
          grips.to(data.insertion_point);
        } else if constexpr (std::is_same_v<D, PositionMarkerData>) {
          grips.by(data.position);
        } else if constexpr (std::is_same_v<D, PointCloudData> || std::is_same_v<D, PointCloudExData>) {
          // The order is the one extents_box_move_grip expects: the two corners as 0 and 1, then
          // the box centre as 2.
          grips.to(data.point_11).to(data.point_12).by((data.point_11 + data.point_12) / 2.0);
        }
      },
      entity.data);
  return grips.take();
}

// A point of the object coordinate system of normal n in world coordinates (the arbitrary axis
// rule; within 1e-10 of +Z the plain tilt).
Vector3 object_to_world(const Vector3& n, const Vector3& p) {
  if (std::fabs(n.x) <= 1e-10 && std::fabs(n.y) <= 1e-10 && std::fabs(n.z - 1.0) <= 1e-10) {
    return {p.x + n.x * p.z, p.y + n.y * p.z, n.z * p.z};
  }
  // The choice of seed axis has to agree with move_grip_world, which converts the other way. For n
  // = (1, 0, 0) the seed is (0, 1, 0), the y axis becomes (0, 0, 1), and object point (2, 3, 4)
  // lands on (4, 2, 3).
  const Vector3 seed = (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64) ? Vector3{0, 1, 0}.cross(n)
                                                                               : Vector3{0, 0, 1}.cross(n);
  // The lower bound keeps a zero normal from dividing by zero; every finite point then maps to the
  // origin instead of to NaN.
  const Vector3 ax = seed / std::max(seed.length(), 1e-12);
  const Vector3 ay = n.cross(ax);
  return ax * p.x + ay * p.y + n * p.z;
}

}  // namespace

// Positions come back in the system the entity stores them in, so for a kind with a tilted normal
// they are not yet world points.
std::vector<GripPoint> grip_points(const AnyEntity& entity) {
  const auto location = [](const auto& v) { return v.location; };
  switch (entity.kind()) {
    case EntityKind::Point: return Grips().to(entity.get_if<Point>()->location).take();
    case EntityKind::Line: return entities::line_grip_points(*entity.get_if<Line>());
    case EntityKind::Circle: return entities::circle_grip_points(*entity.get_if<Circle>());
    case EntityKind::Arc: return entities::arc_grip_points(*entity.get_if<Arc>());
    case EntityKind::Ellipse: return entities::ellipse_grip_points(*entity.get_if<Ellipse>());
    case EntityKind::Polyline: return Grips().each_to(entity.get_if<Polyline>()->vertices, location).take();
    case EntityKind::Polyline2D: {
      const auto& polyline = *entity.get_if<Polyline2D>();
      // The height comes from the polyline's elevation and not from the vertex, because the
      // conversion to world multiplies it by the normal.
      return Grips()
          .each_to(polyline.vertices,
                   [&](const Vertex2D& v) { return Vector3{v.location.x, v.location.y, polyline.elevation}; })
          .take();
    }
    case EntityKind::Polyline3D: return Grips().each_to(entity.get_if<Polyline3D>()->vertices, location).take();
    case EntityKind::LwPolyline: {
      const auto& polyline = *entity.get_if<LwPolyline>();
      std::vector<GripPoint> grips = entities::lwpolyline_grip_points(polyline);
      // The elevation is written over whatever z the list came with, and has to be in place before
      // the grips are turned into world coordinates.
      for (GripPoint& g : grips) g.position.z = polyline.elevation;
      return grips;
    }
    case EntityKind::Text: return Grips().to(entity.get_if<Text>()->insertion_point).take();
    case EntityKind::MText: {
      Grips grips;
      for (const convert::MTextGrip& g : convert::mtext_grip_points(*entity.get_if<MText>())) grips.to(g.position);
      return grips.take();
    }
    case EntityKind::Spline: return spline_grips(*entity.get_if<Spline>());
    case EntityKind::Helix: return spline_grips(entity.get_if<Helix>()->spline);
    case EntityKind::Dimension: return entities::dimension_grip_points(*entity.get_if<Dimension>());
    case EntityKind::Hatch: return hatch_grips(*entity.get_if<Hatch>());
    case EntityKind::Solid: return Grips().each_to(entity.get_if<Solid>()->corners, [](const Vector3& c) { return c; }).take();
    case EntityKind::Face3D:
      return Grips().each_to(entity.get_if<Face3D>()->corners, [](const Vector3& c) { return c; }).take();
    case EntityKind::Insert: return insert_grips(*entity.get_if<Insert>());
    case EntityKind::Ray: return infinite_line_grips(*entity.get_if<Ray>());
    case EntityKind::XLine: return infinite_line_grips(*entity.get_if<XLine>());
    case EntityKind::Viewport: return entities::viewport_grip_points(*entity.get_if<Viewport>());
    case EntityKind::AttributeDefinition: return attribute_grips(*entity.get_if<AttributeDefinition>());
    case EntityKind::AttributeEntity: return attribute_grips(*entity.get_if<AttributeEntity>());
    case EntityKind::Leader: return entities::leader_grip_points(*entity.get_if<Leader>());
    case EntityKind::MultiLeader: return multileader_grips(*entity.get_if<MultiLeader>());
    case EntityKind::MLine:
      return Grips().each_to(entity.get_if<MLine>()->vertices, [](const MLineVertex& v) { return v.position; }).take();
    case EntityKind::Mesh:
      return Grips().each_to(entity.get_if<zaruziru::Mesh>()->vertices, [](const Vector3& v) { return v; }).take();
    case EntityKind::RasterImage: return entities::image_grip_points(*entity.get_if<RasterImage>());
    // Modeled kinds have a single grip at their wireframe point, dragged by an offset, as
    // move_grip accepts nothing else for them.
    case EntityKind::Solid3D: return Grips().by(entity.get_if<Solid3D>()->modeler.wireframe_point).take();
    case EntityKind::Region: return Grips().by(entity.get_if<Region>()->modeler.wireframe_point).take();
    case EntityKind::Body: return Grips().by(entity.get_if<Body>()->modeler.wireframe_point).take();
    case EntityKind::Surface: return Grips().by(entity.get_if<Surface>()->modeler.wireframe_point).take();
    case EntityKind::TableEntity: return Grips().to(entity.get_if<TableEntity>()->insertion_point).take();
    case EntityKind::Tolerance: return Grips().to(entity.get_if<Tolerance>()->insertion_point).take();
    case EntityKind::Shape: return Grips().to(entity.get_if<Shape>()->insertion_point).take();
    case EntityKind::PolyfaceMesh: return Grips().each_to(entity.get_if<PolyfaceMesh>()->vertices, location).take();
    case EntityKind::PolygonMesh: return Grips().each_to(entity.get_if<PolygonMesh>()->vertices, location).take();
    case EntityKind::Wipeout: return entities::wipeout_grip_points(*entity.get_if<Wipeout>());
    case EntityKind::Underlay: return entities::underlay_grip_points(*entity.get_if<Underlay>());
    case EntityKind::Ole2Frame: return entities::ole_frame_grip_points(*entity.get_if<Ole2Frame>());
    case EntityKind::Light: return light_grips(*entity.get_if<Light>());
    case EntityKind::SectionLine:
      return Grips()
          .each_to(entity.get_if<SectionLine>()->vertices, [](const SectionLineVertex& v) { return v.point; })
          .take();
    case EntityKind::DrawingView: {
      const auto& view = *entity.get_if<DrawingView>();
      // Corners first and the anchor last, as drawing_view_move_grip numbers them, all at z = 0.
      return Grips().to(on_plane(view.first_corner)).to(on_plane(view.second_corner)).to(on_plane(view.anchor_point)).take();
    }
    case EntityKind::ExtendedEntity: return extended_entity_grips(*entity.get_if<ExtendedEntity>());
    case EntityKind::Block:
    case EntityKind::BlockEnd:
    case EntityKind::Seqend:
    case EntityKind::UnknownEntity:
      return {};
  }
  // Reached only by a kind value that has no case above; it gets no grips.
  return {};
}

std::vector<GripPoint> grip_points_in_world(const AnyEntity& entity) {
  std::vector<GripPoint> grips = grip_points(entity);
  const Vector3* normal = object_coordinate_normal(entity);
  // The test matches the one in move_grip_world, so the list and the edit agree on which entities
  // are converted. A NaN in the normal compares unequal and goes through the conversion.
  if (!normal || *normal == Vector3{0.0, 0.0, 1.0}) return grips;
  // Only the position is rewritten; index and drag mode stay, so the result can be used with
  // move_grip_world directly.
  for (GripPoint& g : grips) g.position = object_to_world(*normal, g.position);
  return grips;
}

}  // namespace vorn::modify
