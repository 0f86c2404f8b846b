#include "scene/convert/acad_to_render.hpp"

#include <cstdint>
#include <string_view>

#include "scene/convert/extended/extended_entity.hpp"
#include "scene/convert/lwpolyline/convert_lwpolyline.hpp"
#include "scene/convert/polyline/convert_polyline.hpp"
#include "scene/convert/polyline/planar_polyline.hpp"
#include "scene/convert/shape/shape_outline.hpp"
#include "scene/convert/solid/solid_outline.hpp"
#include "scene/convert/spline/convert_spline.hpp"
#include "scene/convert/table/table_geometry_conversion.hpp"
#include "scene/convert/tolerance/tolerance_conversion.hpp"
#include "vorn_core/geometry/entity_curves.hpp"
#include "vorn_core/geometry/polyline.hpp"
#include "vorn_core/geometry/wire_points.hpp"
#include "scene/convert/curve_key_points.hpp"
#include "scene/convert/geometry_reports.hpp"
#include "scene/convert/kind_converters.hpp"
#include "scene/convert/tess_angle.hpp"
#include "scene/convert/text_geometry.hpp"

namespace vorn::convert {

using zaruziru::EntityKind;

namespace {

WireTangentGeom narrow_tangent(const TangentGeom& t) {
  WireTangentGeom out;
  out.kind = t.kind == TangentGeom::Kind::Line ? WireTangentGeom::kLine : WireTangentGeom::kCircle;
  const std::size_t n = t.kind == TangentGeom::Kind::Line ? 6 : 4;
  for (std::size_t i = 0; i < n; ++i) out.values[i] = static_cast<float>(t.values[i]);
  return out;
}

EntityGeometry polyline_wire_geometry(PolylineWire&& wire, bool wide) {
  EntityGeometry out;
  out.tangent_geoms.reserve(wire.tangent_geoms.size());
  for (const auto& t : wire.tangent_geoms) out.tangent_geoms.push_back(narrow_tangent(t));
  out.key_vertices = std::move(wire.vertex_points);
  if (wide) {
    out.shape.value = GeometryShape::WideRuns{std::move(wire.points)};
  } else {
    out.shape.value = GeometryShape::Runs{std::move(wire.points)};
  }
  return out;
}

EntityGeometry vertex_wire_geometry(VertexListWire&& wire) {
  EntityGeometry out;
  out.key_vertices = std::move(wire.vertex_points);
  out.shape.value = GeometryShape::Runs{std::move(wire.points)};
  return out;
}

template <class Record>
EntityGeometry circular_geometry(const Record& record, CircularWire&& wire) {
  EntityGeometry out;
  out.snap_points = curve_points_wcs(circular_entity_to_curve2d(record)).snap_points;
  out.tangent_geoms.push_back(circle_tangent(wire.center, wire.radius));
  out.pick_tris = std::move(wire.side_triangles);
  out.shape.value = GeometryShape::Runs{std::move(wire.points)};
  return out;
}

// The direct path of an ellipse, or none when its builder or its curve refuses it.
OptionalGeometry direct_ellipse(const zaruziru::Ellipse& ellipse) {
  auto samples = ellipse_wire_points(ellipse, tessellation_angle());
  if (!samples) return kNoGeometry;
  const auto curve = ellipse_entity_to_curve2d(ellipse);
  if (!curve) return kNoGeometry;
  EntityGeometry out;
  out.snap_points = curve_points_wcs(*curve).snap_points;
  out.shape.value = GeometryShape::Runs{std::move(samples->points)};
  return out;
}

// An empty geometry for a polyface mesh with vertices and faces.
OptionalGeometry polyface_placeholder(const zaruziru::PolyfaceMesh& mesh) {
  if (mesh.vertices.empty() || mesh.faces.empty()) return kNoGeometry;
  return empty_geometry();
}

OptionalGeometry polygon_mesh_placeholder(const zaruziru::PolygonMesh& mesh) {
  const auto m = static_cast<std::uint16_t>(mesh.m_count), n = static_cast<std::uint16_t>(mesh.n_count);
  if (m == 0 || n == 0) return kNoGeometry;
  if (mesh.vertices.size() < std::size_t{m} * n) return kNoGeometry;
  return empty_geometry();
}

// A converter that collects notes, with its notes handed on as the entity's.
template <class Convert>
EntityGeometry reporting_notes(const zaruziru::Document& document, const zaruziru::AnyEntity& entity, Convert&& convert) {
  entities::GeometryNotes notes;
  EntityGeometry out = convert(&notes);
  report_geometry_notes(document, entity.handle(), notes);
  return out;
}

// A polyline wire of the kernel, its spent point budget noted as the entity's.
PolylineWire noted_wire(const zaruziru::Document& document, const zaruziru::AnyEntity& entity, PolylineWire&& wire) {
  if (wire.budget_reached) {
    entities::GeometryNotes notes;
    notes.add(entities::GeometryNote::PointBudget);
    report_geometry_notes(document, entity.handle(), notes);
  }
  return std::move(wire);
}

}  // namespace

EntityGeometry line_geometry(const zaruziru::Line& line) {
  LineWire wire = line_wire_points(line);
  EntityGeometry out;
  if (wire.end_points.size() >= 2) out.tangent_geoms.push_back(line_tangent(wire.end_points[0], wire.end_points[1]));
  out.key_vertices = std::move(wire.end_points);
  out.pick_tris = std::move(wire.side_triangles);
  out.shape.value = GeometryShape::Runs{std::move(wire.points)};
  return out;
}

EntityGeometry circle_geometry(const zaruziru::Circle& circle) {
  return circular_geometry(circle, circle_wire_points(circle, tessellation_angle()));
}

EntityGeometry arc_geometry(const zaruziru::Arc& arc) {
  return circular_geometry(arc, arc_wire_points(arc, tessellation_angle()));
}

EntityGeometry polyline3d_geometry(const zaruziru::Polyline3D& polyline) {
  return vertex_wire_geometry(vertex_list_wire_points(polyline));
}

OptionalGeometry entity_geometry(const zaruziru::AnyEntity& entity, const zaruziru::Document& document) {
  switch (entity.kind()) {
    case EntityKind::Point: {
      const double pdsize = document.header.pdsize;
      return point_size_geometry(*entity.get_if<zaruziru::Point>(), document.header.pdmode,
                                 pdsize > 0.0 ? 0.5 * pdsize : 1.0);
    }
    case EntityKind::Line:
      return line_geometry(*entity.get_if<zaruziru::Line>());
    case EntityKind::Circle:
      return circle_geometry(*entity.get_if<zaruziru::Circle>());
    case EntityKind::Arc:
      return arc_geometry(*entity.get_if<zaruziru::Arc>());
    case EntityKind::Ellipse:
      if (auto direct = direct_ellipse(*entity.get_if<zaruziru::Ellipse>())) return direct;
      return convert_ellipse(*entity.get_if<zaruziru::Ellipse>());
    case EntityKind::Polyline3D:
      return polyline3d_geometry(*entity.get_if<zaruziru::Polyline3D>());
    case EntityKind::Text:
      return convert_text(*entity.get_if<zaruziru::Text>(), document);
    case EntityKind::MText:
      return convert_mtext(*entity.get_if<zaruziru::MText>(), document);
    case EntityKind::Face3D:
      return face3d_geometry(*entity.get_if<zaruziru::Face3D>());
    case EntityKind::Ray:
      return ray_geometry(*entity.get_if<zaruziru::Ray>());
    case EntityKind::XLine:
      return xline_geometry(*entity.get_if<zaruziru::XLine>());
    case EntityKind::AttributeDefinition:
      return convert_attribute_definition(*entity.get_if<zaruziru::AttributeDefinition>(), document);
    case EntityKind::AttributeEntity: {
      const auto& attribute = *entity.get_if<zaruziru::AttributeEntity>();
      return convert_attribute_text(attribute, attribute.value, document);
    }
    case EntityKind::Mesh:
      return convert_mesh_points(*entity.get_if<zaruziru::Mesh>());
    case EntityKind::RasterImage:
      return convert_raster_image(*entity.get_if<zaruziru::RasterImage>(), document);
    case EntityKind::TableEntity:
      return entities::convert_table_entity(*entity.get_if<zaruziru::TableEntity>(), document);
    case EntityKind::Tolerance:
      return entities::convert_tolerance(*entity.get_if<zaruziru::Tolerance>(), document);
    case EntityKind::PolyfaceMesh:
      return polyface_placeholder(*entity.get_if<zaruziru::PolyfaceMesh>());
    case EntityKind::Wipeout:
      return convert_wipeout(*entity.get_if<zaruziru::Wipeout>());
    case EntityKind::Ole2Frame:
      return convert_ole_frame(*entity.get_if<zaruziru::Ole2Frame>());
    case EntityKind::PolygonMesh:
      return polygon_mesh_placeholder(*entity.get_if<zaruziru::PolygonMesh>());
    case EntityKind::Polyline:
      return entities::convert_vertex_polyline(*entity.get_if<zaruziru::Polyline>());
    case EntityKind::Polyline2D: {
      // Values that are not numbers are refused (and noted) by the polyline's own converter.
      const auto& polyline = *entity.get_if<zaruziru::Polyline2D>();
      if (entities::has_finite_values(polyline)) {
        if (auto wire = polyline_wire_points(polyline, tessellation_angle()))
          return polyline_wire_geometry(noted_wire(document, entity, std::move(*wire)), false);
      }
      return reporting_notes(document, entity, [&](entities::GeometryNotes* notes) {
        return entities::convert_bulged_polyline(polyline, tessellation_angle(), notes);
      });
    }
    case EntityKind::LwPolyline: {
      const auto& polyline = *entity.get_if<zaruziru::LwPolyline>();
      if (entities::has_finite_values(polyline)) {
        if (auto wire = lwpolyline_wire_points(polyline, tessellation_angle())) {
          const bool plinegen = wire->plinegen;
          return polyline_wire_geometry(noted_wire(document, entity, std::move(*wire)), !plinegen);
        }
      }
      return reporting_notes(document, entity, [&](entities::GeometryNotes* notes) {
        return entities::convert_lwpolyline(polyline, tessellation_angle(), notes);
      });
    }
    case EntityKind::Spline:
      return reporting_notes(document, entity, [&](entities::GeometryNotes* notes) {
        return entities::convert_spline(*entity.get_if<zaruziru::Spline>(), tessellation_angle(), notes);
      });
    case EntityKind::Helix:
      return reporting_notes(document, entity, [&](entities::GeometryNotes* notes) {
        return entities::convert_spline(entity.get_if<zaruziru::Helix>()->spline, tessellation_angle(), notes);
      });
    case EntityKind::Solid:
      return entities::convert_solid_outline(*entity.get_if<zaruziru::Solid>());
    case EntityKind::Shape:
      return entities::convert_shape(*entity.get_if<zaruziru::Shape>(), document);
    case EntityKind::Underlay:
      return entities::convert_underlay(*entity.get_if<zaruziru::Underlay>(), document);
    case EntityKind::Light:
      return entities::convert_light_glyph(*entity.get_if<zaruziru::Light>(), 2.0);
    case EntityKind::ExtendedEntity:
      return entities::convert_extended_entity(*entity.get_if<zaruziru::ExtendedEntity>(), document);
    // Drawn by their own routes.
    case EntityKind::Dimension:
    case EntityKind::Leader:
    case EntityKind::MultiLeader:
    case EntityKind::MLine:
    case EntityKind::Hatch:
    case EntityKind::Insert:
    case EntityKind::Block:
    case EntityKind::BlockEnd:
    case EntityKind::Viewport:
    case EntityKind::Solid3D:
    case EntityKind::Region:
    case EntityKind::Body:
    case EntityKind::Surface:
    case EntityKind::Seqend:
    case EntityKind::SectionLine:
    case EntityKind::DrawingView:
    case EntityKind::UnknownEntity:
      return kNoGeometry;
  }
  return kNoGeometry;
}

}  // namespace vorn::convert
