/*
 * Turns drawing entities into renderable geometry through a table with one row per entity kind.
 * The table is built at compile time: each row starts with a converter that gives no geometry,
 * single rows then receive a converter or a wire route of their own, and the loops at the end set
 * options shared by several kinds. entity_geometry looks up the row and calls its function. Simple
 * curves take their points from the kernel's wire builders, while ellipses and planar polylines
 * try such a builder first and fall back to a converter of their own. Notes gathered on the way
 * are reported under the entity's handle.
 */
#include "scene/convert/acad_to_render.hpp"

#include <cstdint>
#include <string_view>

#include "scene/convert/extended/extended_entity.hpp"
#include "scene/convert/leader/leader_conversion.hpp"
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
#include "scene/convert/annotation_scales.hpp"
#include "scene/convert/curve_key_points.hpp"
#include "scene/convert/dash_patterns.hpp"
#include "scene/convert/font_services.hpp"
#include "scene/convert/geometry_reports.hpp"
#include "scene/convert/kind_converters.hpp"
#include "scene/convert/tess_angle.hpp"
#include "scene/convert/text_geometry.hpp"

namespace vorn::convert {

using zaruziru::EntityKind;

namespace {

// A line carries six numbers, its two points, and a circle four, its centre and radius. Whoever
// reads the result has to look at kind before using a value past the fourth.
WireTangentGeom narrow_tangent(const TangentGeom& t) {
  WireTangentGeom out;
  out.kind = t.kind == TangentGeom::Kind::Line ? WireTangentGeom::kLine : WireTangentGeom::kCircle;
  const std::size_t n = t.kind == TangentGeom::Kind::Line ? 6 : 4;
  for (std::size_t i = 0; i < n; ++i) out.values[i] = static_cast<float>(t.values[i]);
  return out;
}

// Consumes the wire: the tangents are narrowed to float one by one, while the vertex and run
// points are moved out and not copied. The flag changes only the type that wraps the runs, not the
// points in them.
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

// Fills only the vertices and the runs. Tangents and snap points stay empty, so an entity
// converted this way offers its vertices alone as key points.
EntityGeometry vertex_wire_geometry(VertexListWire&& wire) {
  EntityGeometry out;
  out.key_vertices = std::move(wire.vertex_points);
  out.shape.value = GeometryShape::Runs{std::move(wire.points)};
  return out;
}

// Shared by circles and arcs. The snap points come from the record's own curve, so an arc gets
// those of an arc, but the tangent entry is built from centre and radius alone and therefore
// describes the full circle for both.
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
  // The samples draw the ellipse and the curve supplies its snap points, so both are needed. If
  // either is refused, the result is none and the Ellipse row goes on to convert_ellipse.
  const auto curve = ellipse_entity_to_curve2d(ellipse);
  if (!curve) return kNoGeometry;
  EntityGeometry out;
  out.snap_points = curve_points_wcs(*curve).snap_points;
  out.shape.value = GeometryShape::Runs{std::move(samples->points)};
  return out;
}

// An empty geometry for a polyface mesh with vertices and faces.
OptionalGeometry polyface_placeholder(const zaruziru::PolyfaceMesh& mesh) {
  // The caller can tell the two results apart: none means that the mesh has nothing to show, an
  // empty geometry that it is a usable mesh without runs of its own here.
  if (mesh.vertices.empty() || mesh.faces.empty()) return kNoGeometry;
  return empty_geometry();
}

OptionalGeometry polygon_mesh_placeholder(const zaruziru::PolygonMesh& mesh) {
  // The cast makes a negative count large: -1 becomes 65535, and the mesh is then refused below
  // unless it really has that many vertices.
  const auto m = static_cast<std::uint16_t>(mesh.m_count), n = static_cast<std::uint16_t>(mesh.n_count);
  if (m == 0 || n == 0) return kNoGeometry;
  // A 4 by 3 mesh needs at least 12 vertices, and surplus ones are accepted. The product is
  // widened first because two 16-bit counts multiplied as int can overflow.
  if (mesh.vertices.size() < std::size_t{m} * n) return kNoGeometry;
  return empty_geometry();
}

// A converter that collects notes, with its notes handed on as the entity's.
template <class Convert>
EntityGeometry reporting_notes(const zaruziru::Document& document, const zaruziru::AnyEntity& entity, Convert&& convert) {
  // The notes live on this stack frame, so the converter must not keep the pointer. They are
  // reported only after it returns, when the list is complete.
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
  // A named rvalue reference is an lvalue inside the function; the move hands the point lists on
  // without a copy.
  return std::move(wire);
}

}  // namespace

EntityGeometry line_geometry(const zaruziru::Line& line) {
  LineWire wire = line_wire_points(line);
  EntityGeometry out;
  // Has to run before end_points is moved away below. A wire with fewer than two end points gets
  // no tangent but is still drawn from its runs.
  if (wire.end_points.size() >= 2) out.tangent_geoms.push_back(line_tangent(wire.end_points[0], wire.end_points[1]));
  out.key_vertices = std::move(wire.end_points);
  out.pick_tris = std::move(wire.side_triangles);
  out.shape.value = GeometryShape::Runs{std::move(wire.points)};
  return out;
}

// The tessellation angle is asked for at each conversion and not stored, so a changed setting
// takes effect with the next entity converted.
EntityGeometry circle_geometry(const zaruziru::Circle& circle) {
  return circular_geometry(circle, circle_wire_points(circle, tessellation_angle()));
}

EntityGeometry arc_geometry(const zaruziru::Arc& arc) {
  return circular_geometry(arc, arc_wire_points(arc, tessellation_angle()));
}

EntityGeometry polyline3d_geometry(const zaruziru::Polyline3D& polyline) {
  return vertex_wire_geometry(vertex_list_wire_points(polyline));
}

namespace {

using zaruziru::AnyEntity;
using zaruziru::Document;

// The enum's value is the row index, here and in kind_route. The kinds therefore have to lie
// between 0 and kEntityKindCount - 1; an index outside that range stops the compile, since the
// table is evaluated as a constant.
constexpr std::size_t row(EntityKind kind) { return static_cast<std::size_t>(kind); }

// The rows of the kinds the conversion treats alike are left at their defaults: no geometry of their
// own (Block, BlockEnd, Seqend, Insert, Viewport, Dimension, Solid3D, Region, Body, Surface,
// SectionLine, DrawingView, UnknownEntity are drawn by other routes or not at all).
constexpr std::array<KindRoute, zaruziru::kEntityKindCount> make_kind_routes() {
  std::array<KindRoute, zaruziru::kEntityKindCount> routes{};
  // Giving each row a function that returns none lets entity_geometry call the pointer without a
  // null test. own_wires has no such filler: it stays null for kinds without a wire route and must
  // be tested before a call.
  for (KindRoute& route : routes)
    route.geometry = [](const AnyEntity&, const Document&) -> OptionalGeometry { return kNoGeometry; };

  routes[row(EntityKind::Point)].geometry = [](const AnyEntity& entity, const Document& document) -> OptionalGeometry {
    const double pdsize = document.header.pdsize;
    // A positive PDSIZE is a full size in drawing units, so 3 is passed on as 1.5. Zero and
    // negative values, which AutoCAD takes as relative to the screen, are passed as 1.0.
    return point_size_geometry(*entity.get_if<zaruziru::Point>(), document.header.pdmode,
                               pdsize > 0.0 ? 0.5 * pdsize : 1.0);
  };
  routes[row(EntityKind::Line)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    // The typed pointer is used without a null test, here and in the other rows, because the row
    // is picked by the entity's own kind. Calling a row's function with an entity of another kind
    // breaks that precondition.
    return line_geometry(*entity.get_if<zaruziru::Line>());
  };
  routes[row(EntityKind::Circle)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    return circle_geometry(*entity.get_if<zaruziru::Circle>());
  };
  routes[row(EntityKind::Arc)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    return arc_geometry(*entity.get_if<zaruziru::Arc>());
  };
  routes[row(EntityKind::Ellipse)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    // The wire builder's result wins when there is one; the ellipse's own converter runs only
    // after a refusal.
    if (auto direct = direct_ellipse(*entity.get_if<zaruziru::Ellipse>())) return direct;
    return convert_ellipse(*entity.get_if<zaruziru::Ellipse>());
  };
  routes[row(EntityKind::Polyline3D)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    return polyline3d_geometry(*entity.get_if<zaruziru::Polyline3D>());
  };
  routes[row(EntityKind::Text)].geometry = [](const AnyEntity& entity, const Document& document) -> OptionalGeometry {
    return convert_text(*entity.get_if<zaruziru::Text>(), document);
  };
  routes[row(EntityKind::MText)].geometry = [](const AnyEntity& entity, const Document& document) -> OptionalGeometry {
    return convert_mtext(*entity.get_if<zaruziru::MText>(), document);
  };
  routes[row(EntityKind::Face3D)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    return face3d_geometry(*entity.get_if<zaruziru::Face3D>());
  };
  routes[row(EntityKind::Ray)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    return ray_geometry(*entity.get_if<zaruziru::Ray>());
  };
  routes[row(EntityKind::XLine)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    return xline_geometry(*entity.get_if<zaruziru::XLine>());
  };
  routes[row(EntityKind::AttributeDefinition)].geometry = [](const AnyEntity& entity,
                                                             const Document& document) -> OptionalGeometry {
    return convert_attribute_definition(*entity.get_if<zaruziru::AttributeDefinition>(), document);
  };
  routes[row(EntityKind::AttributeEntity)].geometry = [](const AnyEntity& entity,
                                                         const Document& document) -> OptionalGeometry {
    const auto& attribute = *entity.get_if<zaruziru::AttributeEntity>();
    // The attribute's own value is the text to show, and it is passed as a separate argument
    // beside the record that gives its placement.
    return convert_attribute_text(attribute, attribute.value, document);
  };
  routes[row(EntityKind::Mesh)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    return convert_mesh_points(*entity.get_if<zaruziru::Mesh>());
  };
  routes[row(EntityKind::RasterImage)].geometry = [](const AnyEntity& entity, const Document& document) -> OptionalGeometry {
    return convert_raster_image(*entity.get_if<zaruziru::RasterImage>(), document);
  };
  routes[row(EntityKind::TableEntity)].geometry = [](const AnyEntity& entity, const Document& document) -> OptionalGeometry {
    return entities::convert_table_entity(*entity.get_if<zaruziru::TableEntity>(), document);
  };
  routes[row(EntityKind::Tolerance)].geometry = [](const AnyEntity& entity, const Document& document) -> OptionalGeometry {
    return entities::convert_tolerance(*entity.get_if<zaruziru::Tolerance>(), document);
  };
  routes[row(EntityKind::PolyfaceMesh)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    return polyface_placeholder(*entity.get_if<zaruziru::PolyfaceMesh>());
  };
  routes[row(EntityKind::Wipeout)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    return convert_wipeout(*entity.get_if<zaruziru::Wipeout>());
  };
  routes[row(EntityKind::Ole2Frame)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    return convert_ole_frame(*entity.get_if<zaruziru::Ole2Frame>());
  };
  routes[row(EntityKind::PolygonMesh)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    return polygon_mesh_placeholder(*entity.get_if<zaruziru::PolygonMesh>());
  };
  routes[row(EntityKind::Polyline)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    return entities::convert_vertex_polyline(*entity.get_if<zaruziru::Polyline>());
  };
  routes[row(EntityKind::Polyline2D)].geometry = [](const AnyEntity& entity, const Document& document) -> OptionalGeometry {
    // Values that are not numbers are refused (and noted) by the polyline's own converter.
    const auto& polyline = *entity.get_if<zaruziru::Polyline2D>();
    if (entities::has_finite_values(polyline)) {
      // A builder may still refuse a polyline whose values are all finite. Both refusals fall
      // through to the converter below, so each polyline ends in exactly one of the two paths.
      if (auto wire = polyline_wire_points(polyline, tessellation_angle()))
        return polyline_wire_geometry(noted_wire(document, entity, std::move(*wire)), false);
    }
    // The lambda may capture locals by reference because reporting_notes calls it before
    // returning.
    return reporting_notes(document, entity, [&](entities::GeometryNotes* notes) {
      return entities::convert_bulged_polyline(polyline, tessellation_angle(), notes);
    });
  };
  routes[row(EntityKind::LwPolyline)].geometry = [](const AnyEntity& entity, const Document& document) -> OptionalGeometry {
    const auto& polyline = *entity.get_if<zaruziru::LwPolyline>();
    if (entities::has_finite_values(polyline)) {
      if (auto wire = lwpolyline_wire_points(polyline, tessellation_angle())) {
        // Read ahead of the call below, which moves the wire away in one argument and needs the
        // flag in another; C++ does not fix the order in which arguments are evaluated.
        const bool plinegen = wire->plinegen;
        return polyline_wire_geometry(noted_wire(document, entity, std::move(*wire)), !plinegen);
      }
    }
    return reporting_notes(document, entity, [&](entities::GeometryNotes* notes) {
      return entities::convert_lwpolyline(polyline, tessellation_angle(), notes);
    });
  };
  routes[row(EntityKind::Spline)].geometry = [](const AnyEntity& entity, const Document& document) -> OptionalGeometry {
    // Splines have no direct path: each one goes through its converter, with notes collected
    // whether or not the values are finite.
    return reporting_notes(document, entity, [&](entities::GeometryNotes* notes) {
      return entities::convert_spline(*entity.get_if<zaruziru::Spline>(), tessellation_angle(), notes);
    });
  };
  routes[row(EntityKind::Helix)].geometry = [](const AnyEntity& entity, const Document& document) -> OptionalGeometry {
    return reporting_notes(document, entity, [&](entities::GeometryNotes* notes) {
      // A helix is drawn from the spline stored inside it, so editing its other parameters alone
      // does not change the curve shown.
      return entities::convert_spline(entity.get_if<zaruziru::Helix>()->spline, tessellation_angle(), notes);
    });
  };
  routes[row(EntityKind::Solid)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    return entities::convert_solid_outline(*entity.get_if<zaruziru::Solid>());
  };
  routes[row(EntityKind::Shape)].geometry = [](const AnyEntity& entity, const Document& document) -> OptionalGeometry {
    return entities::convert_shape(*entity.get_if<zaruziru::Shape>(), document);
  };
  routes[row(EntityKind::Underlay)].geometry = [](const AnyEntity& entity, const Document& document) -> OptionalGeometry {
    return entities::convert_underlay(*entity.get_if<zaruziru::Underlay>(), document);
  };
  routes[row(EntityKind::Light)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    return entities::convert_light_glyph(*entity.get_if<zaruziru::Light>(), 2.0);
  };
  routes[row(EntityKind::ExtendedEntity)].geometry = [](const AnyEntity& entity,
                                                        const Document& document) -> OptionalGeometry {
    return entities::convert_extended_entity(*entity.get_if<zaruziru::ExtendedEntity>(), document);
  };

  // This row and the three after it keep the default geometry function and so give none through
  // entity_geometry. Their wires come only through own_wires, which receives the whole request
  // because colour, selection and line weight go straight into the wires.
  routes[row(EntityKind::Hatch)].own_wires = [](const TessellateRequest& request, const std::string& name) -> std::vector<WireModel> {
    return hatch_wires(request, *request.entity->get_if<zaruziru::Hatch>(), name);
  };
  routes[row(EntityKind::Leader)].own_wires = [](const TessellateRequest& request, const std::string& name) -> std::vector<WireModel> {
    (void)name;
    Rgba color = request.color;
    // The document pointer in the parameters is dereferenced here and for multileaders, so a
    // request for these kinds must carry one. The annotation factor is worked out now, from the
    // entity's own scale data, and passed in as a plain number.
    return one_wire_list(entities::dimstyle_override_primitives(
        *request.entity->get_if<zaruziru::Leader>(), *request.params.document, request.handle, request.selected, color,
        request.line_weight_px,
        annotation_scale_factor(*request.params.document, *request.entity, request.annotation_factor, request.params.scale)));
  };
  routes[row(EntityKind::MLine)].own_wires = [](const TessellateRequest& request, const std::string& name) -> std::vector<WireModel> {
    return mline_wires(request, *request.entity->get_if<zaruziru::MLine>(), name);
  };
  routes[row(EntityKind::MultiLeader)].own_wires = [](const TessellateRequest& request, const std::string& name) -> std::vector<WireModel> {
    (void)name;
    return convert_multileader_content(
        *request.entity->get_if<zaruziru::MultiLeader>(), *request.params.document, request.handle, request.selected,
        request.color, request.line_weight_px,
        annotation_scale_factor(*request.params.document, *request.entity, request.annotation_factor, request.params.scale),
        request.params.cull_small, request.params.pixel_size, request.params.background, request.multileader_depth);
  };

  // The three cull choices exclude one another: a kind named neither here nor in the next loop
  // keeps Segment.
  for (EntityKind kind : {EntityKind::Text, EntityKind::MText, EntityKind::Face3D, EntityKind::AttributeDefinition,
                          EntityKind::AttributeEntity, EntityKind::Tolerance})
    routes[row(kind)].small_cull = SmallCull::Kept;
  // Some of these kinds have no geometry converter in this table. The options are read
  // independently of the converter, so they are set for kinds drawn by other routes as well.
  for (EntityKind kind : {EntityKind::Mesh, EntityKind::Solid3D, EntityKind::Region, EntityKind::Body,
                          EntityKind::Surface, EntityKind::PolyfaceMesh, EntityKind::PolygonMesh})
    routes[row(kind)].small_cull = SmallCull::Box;
  for (EntityKind kind : {EntityKind::Viewport, EntityKind::Insert}) routes[row(kind)].view_culled = false;
  for (EntityKind kind : {EntityKind::Text, EntityKind::MText, EntityKind::AttributeDefinition, EntityKind::Dimension,
                          EntityKind::MultiLeader})
    routes[row(kind)].annotation_scaled = true;
  // A table has both a geometry converter and this mark, so walking the block that owns it must
  // not expand its block a second time.
  for (EntityKind kind : {EntityKind::Dimension, EntityKind::MultiLeader, EntityKind::TableEntity})
    routes[row(kind)].draws_own_block = true;
  // Splines and helices are curves too but are not in this list, so their runs do not keep the
  // requested pattern.
  for (EntityKind kind : {EntityKind::Line, EntityKind::Circle, EntityKind::Arc, EntityKind::Ellipse, EntityKind::Polyline,
                          EntityKind::Polyline2D, EntityKind::Polyline3D, EntityKind::LwPolyline})
    routes[row(kind)].runs_keep_pattern = true;
  return routes;
}

}  // namespace

// constinit makes the compiler reject a table that needs work at start-up, so static initialisers
// in other files can use it whatever order they run in.
constinit const std::array<KindRoute, zaruziru::kEntityKindCount> kKindRoutes = make_kind_routes();

// None is a normal answer here, not an error. For hatches, leaders, multilines and multileaders it
// is the only one, and the caller has to use the row's own_wires.
OptionalGeometry entity_geometry(const zaruziru::AnyEntity& entity, const zaruziru::Document& document) {
  return kind_route(entity.kind()).geometry(entity, document);
}

}  // namespace vorn::convert
