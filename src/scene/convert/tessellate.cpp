/*
 * Turns one drawing entity into the wires that are drawn for it, in the colour, selection state
 * and line weight of the request. tessellate_entity looks up the entity's kind in a constant table
 * of routes: a kind with its own wire builder goes straight to it, and the others are first
 * converted to double-precision geometry. That geometry is checked against the single-precision
 * range, then split into high and low float parts by the builder that fits its shape: point, text,
 * runs, wide runs or tapered runs. An entity without geometry gets fallback wires, while one whose
 * coordinates do not fit is left out and noted.
 */
#include "scene/convert/tessellate.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "scene/convert/annotation_scales.hpp"
#include "scene/convert/convert_entity.hpp"
#include "scene/convert/curve_key_points.hpp"
#include "scene/convert/dash_patterns.hpp"
#include "scene/convert/entity_outline.hpp"
#include "scene/convert/extended/extended_entity.hpp"
#include "scene/convert/font_services.hpp"
#include "scene/convert/geometry_reports.hpp"
#include "scene/convert/geometry_services.hpp"
#include "scene/convert/hatch/hatch_outline.hpp"
#include "scene/convert/kind_converters.hpp"
#include "scene/convert/leader/leader_conversion.hpp"
#include "scene/convert/lwpolyline/convert_lwpolyline.hpp"
#include "scene/convert/polyline/convert_polyline.hpp"
#include "scene/convert/polyline/planar_polyline.hpp"
#include "scene/convert/shape/shape_outline.hpp"
#include "scene/convert/solid/solid_outline.hpp"
#include "scene/convert/spline/convert_spline.hpp"
#include "scene/convert/style_resolution.hpp"
#include "scene/convert/table/table_geometry_conversion.hpp"
#include "scene/convert/tess_angle.hpp"
#include "scene/convert/text_geometry.hpp"
#include "scene/convert/tolerance/tolerance_conversion.hpp"
#include "vorn_core/geometry/entity_curves.hpp"
#include "vorn_core/geometry/polyline.hpp"
#include "vorn_core/geometry/wire_points.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/layout_objects.hpp"

namespace vorn::convert {

using zaruziru::EntityKind;

namespace {

// The kind decides how many of the values count, so kind and values have to be written together.
// Values past that count are left as the new WireTangentGeom holds them.
WireTangentGeom narrow_tangent(const TangentGeom& t) {
  WireTangentGeom out;
  out.kind = t.kind == TangentGeom::Kind::Line ? WireTangentGeom::kLine : WireTangentGeom::kCircle;
  // Six values are the two end points given to line_tangent, four are the centre and radius given
  // to circle_tangent.
  const std::size_t n = t.kind == TangentGeom::Kind::Line ? 6 : 4;
  for (std::size_t i = 0; i < n; ++i) out.values[i] = static_cast<float>(t.values[i]);
  return out;
}

// Takes the wire's lists by move, so the caller must not read the wire afterwards. No fill
// triangles are set here, which means filled_wide_band refuses this geometry: a wide polyline that
// comes this way is drawn as a line with a world width, not as a filled band.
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

// Fills in just the key vertices and the runs; no snap points, tangents or pick triangles are set
// for such an entity.
EntityGeometry vertex_wire_geometry(VertexListWire&& wire) {
  EntityGeometry out;
  out.key_vertices = std::move(wire.vertex_points);
  out.shape.value = GeometryShape::Runs{std::move(wire.points)};
  return out;
}

// The snap points come from the record's exact curve and not from the sampled wire, so they do not
// shift with the tessellation angle. The tangent is the whole circle for an arc too, since it is
// built from centre and radius alone.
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
  // Both steps have to succeed. The samples give the drawn run and the curve gives the snap
  // points; when either is refused, the result is none and the ellipse's route goes on to
  // convert_ellipse.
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
  // The difference between none and empty matters to tessellate_entity: none leads to
  // fallback_wires, whose default case draws a short segment across the origin, while an empty
  // geometry is accepted as the entity's own.
  if (mesh.vertices.empty() || mesh.faces.empty()) return kNoGeometry;
  return empty_geometry();
}

OptionalGeometry polygon_mesh_placeholder(const zaruziru::PolygonMesh& mesh) {
  // The counts are read as unsigned 16-bit values, so a stored -1 becomes 65535 and then normally
  // fails the vertex count test below. That test multiplies as std::size_t because 65535 * 65535
  // does not fit a 32-bit int.
  const auto m = static_cast<std::uint16_t>(mesh.m_count), n = static_cast<std::uint16_t>(mesh.n_count);
  if (m == 0 || n == 0) return kNoGeometry;
  if (mesh.vertices.size() < std::size_t{m} * n) return kNoGeometry;
  return empty_geometry();
}

// A converter that collects notes, with its notes handed on as the entity's.
template <class Convert>
EntityGeometry reporting_notes(const zaruziru::Document& document, const zaruziru::AnyEntity& entity, Convert&& convert) {
  // The notes live on this stack frame, so convert may use the pointer only during the call. They
  // are reported after the conversion has finished, under the entity's own handle.
  entities::GeometryNotes notes;
  EntityGeometry out = convert(&notes);
  report_geometry_notes(document, entity.handle(), notes);
  return out;
}

// A polyline wire of the kernel, its spent point budget noted as the entity's.
PolylineWire noted_wire(const zaruziru::Document& document, const zaruziru::AnyEntity& entity, PolylineWire&& wire) {
  // A wire that used up its budget is still returned and drawn with the points it has; the note is
  // the only trace of it.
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
  // The tangent has to be taken before end_points is moved into key_vertices on the next line. A
  // wire with fewer than two end points gets no tangent, which also keeps the two index reads in
  // range.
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

namespace {

using zaruziru::AnyEntity;
using zaruziru::Document;

// The enumerator's value is the index into the route table, so each kind used with it must lie
// below kEntityKindCount.
constexpr std::size_t row(EntityKind kind) { return static_cast<std::size_t>(kind); }

// The rows of the kinds the conversion treats alike are left at their defaults: no geometry of their
// own (Block, BlockEnd, Seqend, Insert, Viewport, Dimension, Solid3D, Region, Body, Surface,
// SectionLine, DrawingView, UnknownEntity are drawn by other routes or not at all).
constexpr std::array<KindRoute, zaruziru::kEntityKindCount> make_kind_routes() {
  // Value-initialised, so own_wires and whole stay unset for the kinds that get none below;
  // tessellate_entity tests own_wires before calling it. The lambdas capture nothing, which lets
  // them be stored in a constant table.
  std::array<KindRoute, zaruziru::kEntityKindCount> routes{};
  // Each row gets a callable geometry entry first, so entity_geometry can call it without a test.
  // The entries set below dereference get_if unchecked: they rely on being reached through the row
  // of entity.kind(), and calling one with an entity of another kind would dereference null.
  for (KindRoute& route : routes)
    route.geometry = [](const AnyEntity&, const Document&) -> OptionalGeometry { return kNoGeometry; };

  // The size used when no view is known: a pdsize of 3 gives a half size of 1.5, while 0 or a
  // negative value gives 1.0. point_geometry steps in before this entry when the size is relative
  // to the screen and the request has a pixel size.
  routes[row(EntityKind::Point)].geometry = [](const AnyEntity& entity, const Document& document) -> OptionalGeometry {
    const double pdsize = document.header.pdsize;
    return point_size_geometry(*entity.get_if<zaruziru::Point>(), document.header.pdmode,
                               pdsize > 0.0 ? 0.5 * pdsize : 1.0);
  };
  routes[row(EntityKind::Line)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    return line_geometry(*entity.get_if<zaruziru::Line>());
  };
  routes[row(EntityKind::Circle)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    return circle_geometry(*entity.get_if<zaruziru::Circle>());
  };
  routes[row(EntityKind::Arc)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    return arc_geometry(*entity.get_if<zaruziru::Arc>());
  };
  routes[row(EntityKind::Ellipse)].geometry = [](const AnyEntity& entity, const Document&) -> OptionalGeometry {
    // convert_ellipse is the second choice, reached only when direct_ellipse returns none.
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
    // The kernel's wire is tried first, and only with finite values. A finite polyline for which
    // it returns none also ends at the converter below, so the route has a result either way.
    if (entities::has_finite_values(polyline)) {
      // Passing false does not lose a width: runs_wires reads polyline_world_width from the entity
      // itself and puts it on the wire.
      if (auto wire = polyline_wire_points(polyline, tessellation_angle()))
        return polyline_wire_geometry(noted_wire(document, entity, std::move(*wire)), false);
    }
    return reporting_notes(document, entity, [&](entities::GeometryNotes* notes) {
      return entities::convert_bulged_polyline(polyline, tessellation_angle(), notes);
    });
  };
  routes[row(EntityKind::LwPolyline)].geometry = [](const AnyEntity& entity, const Document& document) -> OptionalGeometry {
    const auto& polyline = *entity.get_if<zaruziru::LwPolyline>();
    if (entities::has_finite_values(polyline)) {
      if (auto wire = lwpolyline_wire_points(polyline, tessellation_angle())) {
        // Copied out first, because noted_wire moves the wire away within the same call expression
        // and the order in which arguments are evaluated is not fixed.
        const bool plinegen = wire->plinegen;
        return polyline_wire_geometry(noted_wire(document, entity, std::move(*wire)), !plinegen);
      }
    }
    return reporting_notes(document, entity, [&](entities::GeometryNotes* notes) {
      return entities::convert_lwpolyline(polyline, tessellation_angle(), notes);
    });
  };
  routes[row(EntityKind::Spline)].geometry = [](const AnyEntity& entity, const Document& document) -> OptionalGeometry {
    return reporting_notes(document, entity, [&](entities::GeometryNotes* notes) {
      return entities::convert_spline(*entity.get_if<zaruziru::Spline>(), tessellation_angle(), notes);
    });
  };
  routes[row(EntityKind::Helix)].geometry = [](const AnyEntity& entity, const Document& document) -> OptionalGeometry {
    return reporting_notes(document, entity, [&](entities::GeometryNotes* notes) {
      // A helix is drawn by its stored spline alone, through the same converter and with the same
      // angle step as a Spline entity.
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
    // The fixed size of 2.0 serves when no view is known; tessellate_entity first tries a glyph
    // sized in pixels.
    return entities::convert_light_glyph(*entity.get_if<zaruziru::Light>(), 2.0);
  };
  routes[row(EntityKind::ExtendedEntity)].geometry = [](const AnyEntity& entity,
                                                        const Document& document) -> OptionalGeometry {
    return entities::convert_extended_entity(*entity.get_if<zaruziru::ExtendedEntity>(), document);
  };

  // The four kinds with own_wires (Hatch, Leader, MLine, MultiLeader) keep the default geometry
  // entry. entity_geometry therefore returns none for them, and they can be drawn only through a
  // full TessellateRequest.
  routes[row(EntityKind::Hatch)].own_wires = [](const TessellateRequest& request, const std::string& name) -> std::vector<WireModel> {
    return hatch_wires(request, *request.entity->get_if<zaruziru::Hatch>(), name);
  };
  routes[row(EntityKind::Leader)].own_wires = [](const TessellateRequest& request, const std::string& name) -> std::vector<WireModel> {
    (void)name;
    Rgba color = request.color;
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

  // tessellate_entity does not look at the whole entries: it reads own_wires and then geometry. A
  // MultiLeader or TableEntity therefore has a second way to be drawn there, while a Viewport,
  // Dimension, SectionLine, DrawingView or Insert passed to it has no geometry and ends in
  // fallback_wires.
  routes[row(EntityKind::Viewport)].whole = viewport_route;
  routes[row(EntityKind::Dimension)].whole = dimension_route;
  routes[row(EntityKind::SectionLine)].whole = section_line_route;
  routes[row(EntityKind::DrawingView)].whole = drawing_view_route;
  routes[row(EntityKind::MultiLeader)].whole = multileader_route;
  routes[row(EntityKind::TableEntity)].whole = table_route;
  routes[row(EntityKind::Insert)].whole = block_reference_route;

  // The loops from here on change single flags of rows that already exist; a kind that is not
  // listed keeps the default set in KindRoute.
  for (EntityKind kind : {EntityKind::Text, EntityKind::MText, EntityKind::Face3D, EntityKind::AttributeDefinition,
                          EntityKind::AttributeEntity, EntityKind::Tolerance})
    routes[row(kind)].small_cull = SmallCull::Kept;
  for (EntityKind kind : {EntityKind::Mesh, EntityKind::Solid3D, EntityKind::Region, EntityKind::Body,
                          EntityKind::Surface, EntityKind::PolyfaceMesh, EntityKind::PolygonMesh})
    routes[row(kind)].small_cull = SmallCull::Box;
  for (EntityKind kind : {EntityKind::Viewport, EntityKind::Insert}) routes[row(kind)].view_culled = false;
  for (EntityKind kind : {EntityKind::Text, EntityKind::MText, EntityKind::AttributeDefinition, EntityKind::Dimension,
                          EntityKind::MultiLeader})
    routes[row(kind)].annotation_scaled = true;
  for (EntityKind kind : {EntityKind::Dimension, EntityKind::MultiLeader, EntityKind::TableEntity})
    routes[row(kind)].draws_own_block = true;
  // runs_wires reads this flag and clears the dash of the kinds not listed, so a new kind whose
  // runs should show the line type's dashes has to be added here.
  for (EntityKind kind : {EntityKind::Line, EntityKind::Circle, EntityKind::Arc, EntityKind::Ellipse, EntityKind::Polyline,
                          EntityKind::Polyline2D, EntityKind::Polyline3D, EntityKind::LwPolyline})
    routes[row(kind)].runs_keep_pattern = true;
  return routes;
}

}  // namespace

// constinit demands that the table be computed at compile time. It can then be read during the
// start-up of other static objects, and an index outside the table in make_kind_routes stops the
// build.
constinit const std::array<KindRoute, zaruziru::kEntityKindCount> kKindRoutes = make_kind_routes();

// The result depends on the entity and the document alone, not on selection or view. None is a
// normal answer, so the caller has to test it before use.
OptionalGeometry entity_geometry(const zaruziru::AnyEntity& entity, const zaruziru::Document& document) {
  return kind_route(entity.kind()).geometry(entity, document);
}

std::string handle_name(zaruziru::Handle handle) {
  // A 64-bit integer takes at most 20 characters in decimal, so to_chars has room and its error
  // code is not read. It writes no terminating zero, hence the string is built from the end
  // pointer.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), handle.value);
  return std::string(buffer, result.ptr);
}

// The alpha comes from the fallback in each case, as the entity's colour carries none here.
// Channels are scaled from 0..255 to 0..1, so 51 becomes 0.2. Index 0 and the tags other than Rgb
// and Index take the fallback as a whole.
Rgba color_to_rgba(const zaruziru::Color& color, const Rgba& fallback) {
  if (color.tag == zaruziru::Color::Tag::Rgb) {
    return {static_cast<float>(color.r()) / 255.0f, static_cast<float>(color.g()) / 255.0f,
            static_cast<float>(color.b()) / 255.0f, fallback[3]};
  }
  if (color.tag == zaruziru::Color::Tag::Index && color.index_value() != 0) {
    const DecodedColor d = decode_color(color);
    return {d.rgb[0], d.rgb[1], d.rgb[2], fallback[3]};
  }
  return fallback;
}

// Returns the widest width found on the polyline, or 0 for no width, which is also the answer for
// other kinds. With a constant width of 0.2 and a vertex that starts at 0.5 and ends at 0, the
// result is 0.5. A polyline with thickness counts as having no width, so it is not drawn as a
// band.
float polyline_world_width(const zaruziru::AnyEntity& entity) {
  double width = 0.0;
  // The comparison is false for a negative width and for NaN, so neither can become the result.
  auto widen = [&](double w) {
    if (w > width) width = w;
  };
  if (const auto* p = entity.get_if<zaruziru::LwPolyline>()) {
    if (std::fabs(p->thickness) > 1e-10) return 0.0f;
    widen(p->constant_width);
    for (const auto& v : p->vertices) {
      widen(v.start_width);
      widen(v.end_width);
    }
  } else if (const auto* p = entity.get_if<zaruziru::Polyline2D>()) {
    if (std::fabs(p->thickness) > 1e-10) return 0.0f;
    widen(p->default_start_width);
    widen(p->default_end_width);
    for (const auto& v : p->vertices) {
      widen(v.start_width);
      widen(v.end_width);
    }
  } else {
    return 0.0f;
  }
  // Widths up to 1e-9 count as none, so callers can test the result simply against 0.
  return width > 1e-9 ? static_cast<float>(width) : 0.0f;
}

// Moves the line points, the text vertices and the box. Snap data, fill triangles and pick
// triangles are left where they are.
void translate_wire(WireModel& wire, const Vector3& offset) {
  for (std::size_t i = 0; i < wire.points.size(); ++i) {
    const Point3f h = wire.points[i];
    // A run break has to stay NaN, or the two runs beside it would be joined. Its low part is set
    // to zero where the list reaches that far, and the point is otherwise skipped.
    if (std::isnan(h[0])) {
      if (i < wire.points_low.size()) wire.points_low.set(i, {0.0f, 0.0f, 0.0f});
      continue;
    }
    const Vector3 p{static_cast<double>(h[0]) + offset.x, static_cast<double>(h[1]) + offset.y,
                    static_cast<double>(h[2]) + offset.z};
    const Point3f moved{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    wire.points.set(i, moved);
    // The low list may be shorter than the points, even empty. It is filled up with zeros before
    // the first write so that set(i) stays in range.
    if (wire.points_low.size() < wire.points.size()) wire.points_low.resize(wire.points.size(), {0.0f, 0.0f, 0.0f});
    wire.points_low.set(i, split_low(p, moved));
  }
  for (auto& v : wire.text_verts) {
    // A text vertex's position is the sum of its high and low parts, so both are added in double
    // before the offset, and the sum is split anew. With 16777216 and 1 stored and an offset of 4,
    // the sum 16777221 becomes a high part of 16777220 and a low part of 1.
    const Vector3 p{static_cast<double>(v.pos[0]) + static_cast<double>(v.pos_low[0]) + offset.x,
                    static_cast<double>(v.pos[1]) + static_cast<double>(v.pos_low[1]) + offset.y,
                    static_cast<double>(v.pos[2]) + static_cast<double>(v.pos_low[2]) + offset.z};
    v.pos = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    v.pos_low = split_low(p, v.pos);
  }
  // A box without extent, in the form boundary_box returns it, is left alone. The order is
  // smallest x, smallest y, largest x, largest y, which is why dx goes to entries 0 and 2.
  const bool unbounded = std::isinf(wire.aabb[0]) && wire.aabb[0] < 0 && std::isinf(wire.aabb[1]) &&
                         std::isinf(wire.aabb[2]) && std::isinf(wire.aabb[3]);
  if (!unbounded) {
    const auto dx = static_cast<float>(offset.x), dy = static_cast<float>(offset.y);
    wire.aabb = {wire.aabb[0] + dx, wire.aabb[1] + dy, wire.aabb[2] + dx, wire.aabb[3] + dy};
  }
}

// The common start of the wires built here. It carries the request's dash pattern, so a builder
// that needs a continuous line has to call clear_pattern afterwards. For a selected entity the
// selection colour replaces the request's colour including its alpha.
WireModel default_wire(const TessellateRequest& request, const std::string& name) {
  WireModel wire;
  wire.name = name;
  wire.color = request.selected ? kSelectionColor : request.color;
  wire.selected = request.selected;
  wire.dash = WireDash{.pattern = request.pattern, .pattern_length = request.pattern_length};
  wire.line_weight_px = request.line_weight_px;
  return wire;
}

namespace {

// Made finished at once (a plan list in two coordinates), as the build's trim would leave it.
PlanPointList<std::array<double, 3>> key_array(const std::vector<Vector3>& points) {
  // The buffer is kept for each thread, so its capacity is reused from one entity to the next. It
  // has to be cleared first because it still holds the last entity's keys.
  thread_local std::vector<std::array<double, 3>> keys;
  keys.clear();
  for (const auto& p : points) keys.push_back({p.x, p.y, p.z});
  return PlanPointList<std::array<double, 3>>::packed(keys.begin(), keys.end());
}

// To be called for one wire of an entity only: runs_wires gives the data to the outline and, when
// there is none, to the fill, so that a snap point is not listed twice.
void carry_snap_data(WireModel& wire, const EntityGeometry& geometry) {
  wire.snap_pts = PlanPointList<SnapPoint>::packed(geometry.snap_points.begin(), geometry.snap_points.end());
  wire.tangent_geoms = geometry.tangent_geoms;
  wire.key_vertices = key_array(geometry.key_vertices);
  wire.splines = geometry.splines;
}

void clear_pattern(WireModel& wire) { wire.dash = WireDashRef{}; }

// Uses the same limit of 1e-10 as polyline_world_width. The two have to agree, so that a polyline
// is treated either as extruded or as wide, but not as both.
bool has_thickness(const zaruziru::AnyEntity& entity) {
  if (const auto* p = entity.get_if<zaruziru::LwPolyline>()) return std::fabs(p->thickness) > 1e-10;
  if (const auto* p = entity.get_if<zaruziru::Polyline2D>()) return std::fabs(p->thickness) > 1e-10;
  return false;
}

// Whether the geometry's points can be drawn: the wires carry single-precision high parts, so a
// coordinate beyond the float range (a damaged record's 1e206) would become infinite. Run breaks
// are all NaN and pass.
bool fits_single_precision(const EntityGeometry& geometry) {
  // The test is made in double, before anything is narrowed. The tangent values, snap points and
  // key vertices are not part of it.
  constexpr double kLargest = std::numeric_limits<float>::max();
  auto fits = [](const std::vector<Vector3>& points, bool breaks) {
    for (const Vector3& p : points) {
      // Only a point with all three coordinates NaN is a break, and only in a list that may hold
      // breaks. A point such as (NaN, 1, 0) fails the next test, because a comparison with NaN is
      // false and the negation turns that into a refusal; infinity is refused there too.
      if (breaks && std::isnan(p.x) && std::isnan(p.y) && std::isnan(p.z)) continue;
      if (!(std::fabs(p.x) <= kLargest && std::fabs(p.y) <= kLargest && std::fabs(p.z) <= kLargest)) return false;
    }
    return true;
  };
  const bool shape_fits = std::visit(
      [&](const auto& shape) {
        using S = std::decay_t<decltype(shape)>;
        if constexpr (std::is_same_v<S, GeometryShape::Point>) {
          return fits({shape.position}, false);
        } else if constexpr (std::is_same_v<S, GeometryShape::Text>) {
          // Text has no points yet at this stage. Its wires are tested by text_wires_drawable once
          // they have been laid out.
          return true;
        } else {
          return fits(shape.points, true);
        }
      },
      geometry.shape.value);
  return shape_fits && fits(geometry.fill_tris, false) && fits(geometry.pick_tris, false);
}

// A flat wide polyline is drawn as its band, filled (square ends, mitred joints, each segment's own
// widths), where its line is continuous; a dashed one as dashes of its width along its centre line,
// without the fill.
bool filled_wide_band(const TessellateRequest& request, const EntityGeometry& geometry) {
  // All three conditions are needed: a width, fill triangles from the converter, and no dash
  // pattern. A pattern length of 0 stands for a continuous line.
  return polyline_world_width(*request.entity) > 0.0f && !geometry.fill_tris.empty() && !(request.pattern_length > 0.0f);
}

// Returns at least one and at most two wires, the outline before the fill. Runs are separated in
// points by NaN breaks. The request's pattern stays on the outline only for kinds whose route
// keeps it and for entities without thickness.
std::vector<WireModel> runs_wires(const TessellateRequest& request, const EntityGeometry& geometry,
                                  const std::vector<Vector3>& points, const std::string& name) {
  const zaruziru::AnyEntity& entity = *request.entity;
  const EntityKind kind = entity.kind();
  std::vector<WireModel> out;
  SplitWirePoints split = split_wire_points(points);
  SplitPoints fill = split_points_high_low(geometry.fill_tris);
  SplitPoints pick = split_points_high_low(geometry.pick_tris);
  const float band_width = polyline_world_width(entity);
  const bool filled_band = filled_wide_band(request, geometry);
  bool outline = false;
  if (!split.high.empty()) {
    WireModel wire = default_wire(request, name);
    wire.points = std::move(split.high);
    wire.points_low = std::move(split.low);
    carry_snap_data(wire, geometry);
    wire.pick_tris = std::move(pick.high);
    wire.pick_tris_low = std::move(pick.low);
    if (has_thickness(entity)) {
      // Drawn in black, turned by the contrast rule like every other colour: white on a dark
      // background.
      wire.color = contrast_color({0.0f, 0.0f, 0.0f, 1.0f},
                                  {request.params.background[0], request.params.background[1], request.params.background[2]});
      clear_pattern(wire);
    } else if (!kind_route(kind).runs_keep_pattern) {
      clear_pattern(wire);
    }
    // The centre line of a filled band is a one-pixel hairline inside the fill that shows the widths
    // (it keeps a band narrower than a pixel in sight, as wide as the band would be drawn); a translucent
    // band has none, which would show through it. The lineweight does not widen it: a line with a width
    // is drawn at its width, and a centre line at the lineweight would make a narrow band wider than it
    // is and show around a highlight drawn over it.
    wire.world_width = filled_band ? 0.0f : band_width;
    if (filled_band) wire.line_weight_px = 1.0f;
    // Only the points are dropped. The wire itself stays in the list because it holds the snap
    // data and the pick triangles of the band.
    if (filled_band && wire.color[3] < 1.0f) {
      wire.points.clear();
      wire.points_low.clear();
    }
    out.push_back(std::move(wire));
    outline = true;
  }
  // Entities without a width, such as a solid, get their fill here, and so does a filled band. A
  // polyline 0.5 wide with a pattern length of 0.75 has a band_width but no filled_band: its fill
  // is skipped and its outline carries a world width of 0.5 instead.
  if (!fill.high.empty() && (band_width <= 0.0f || filled_band)) {
    WireModel wire = default_wire(request, name);
    clear_pattern(wire);
    wire.fill_tris = std::move(fill.high);
    wire.fill_tris_low = std::move(fill.low);
    wire.fill_is_3d = kind == EntityKind::Mesh || kind == EntityKind::PolyfaceMesh || kind == EntityKind::PolygonMesh;
    wire.fill_is_2d_solid = kind == EntityKind::Solid;
    // The outline wire, when there is one, already has the snap data.
    if (!outline) carry_snap_data(wire, geometry);
    out.push_back(std::move(wire));
  }
  // With neither line nor fill, one wire without points is still returned, so the entity's snap
  // points and key vertices are not lost.
  if (out.empty()) {
    WireModel wire = default_wire(request, name);
    clear_pattern(wire);
    carry_snap_data(wire, geometry);
    out.push_back(std::move(wire));
  }
  return out;
}

// Serves both constant and tapered widths and keeps the request's dash pattern. For a tapered wire
// it leaves world_width unset: the caller has to fill in taper_widths and the widest width itself.
WireModel wide_wire(const TessellateRequest& request, const EntityGeometry& geometry, const std::vector<Vector3>& points,
                    const std::string& name, bool tapered) {
  WireModel wire = default_wire(request, name);
  SplitWirePoints split = split_wire_points(points);
  SplitPoints pick = split_points_high_low(geometry.pick_tris);
  wire.points = std::move(split.high);
  wire.points_low = std::move(split.low);
  wire.pick_tris = std::move(pick.high);
  wire.pick_tris_low = std::move(pick.low);
  carry_snap_data(wire, geometry);
  wire.plinegen = tapered;
  if (!tapered) wire.world_width = polyline_world_width(*request.entity);
  return wire;
}

// Walks through the document's objects until a layout matches, so a call costs time in proportion
// to their number.
bool last_active_in_its_layout(const zaruziru::Document& document, zaruziru::Handle handle) {
  for (const auto& [h, object] : document.objects) {
    const auto* layout = object->get_if<zaruziru::Layout>();
    if (layout && layout->last_active_viewport == handle) return true;
  }
  return false;
}

// A viewport is an area when it is not the layout's last active one, not the sheet's own and, with
// a status of 0 or less, placed away from the origin.
bool viewport_has_area(const zaruziru::Document& document, const zaruziru::Viewport& viewport,
                       zaruziru::Handle handle) {
  // This test is not covered by the next one: is_sheet_viewport asks for the last active viewport
  // only when the id is 0 or less, so one with a positive id other than 1 is excluded here.
  if (last_active_in_its_layout(document, handle)) return false;
  if (is_sheet_viewport(document, viewport, handle)) return false;
  // Either coordinate is enough. With a status of 0, a centre at (0.4, 0.3) gives no area, while
  // (0.5, 0) does.
  if (viewport.status <= 0) return std::fabs(viewport.center.x) >= 0.5 || std::fabs(viewport.center.y) >= 0.5;
  return true;
}

// Reached when the conversion has returned none. It returns exactly one wire; for the solid kinds
// that wire has no points and holds just a snap point.
std::vector<WireModel> fallback_wires(const TessellateRequest& request, const std::string& name) {
  const zaruziru::AnyEntity& entity = *request.entity;
  FallbackOutline outline;
  std::vector<Vector3> pick;
  switch (entity.kind()) {
    case EntityKind::Insert:
      outline = insert_marker_outline(*entity.get_if<zaruziru::Insert>());
      break;
    case EntityKind::Viewport: {
      const auto& viewport = *entity.get_if<zaruziru::Viewport>();
      outline = viewport_outline(viewport);
      // The rectangle below is used only when no clip entity is set. A clip outline with fewer
      // than three points encloses nothing, so it adds no points and no pick area.
      if (!viewport.clip_entity.is_null()) {
        const std::vector<OutlinePoint> clip = entity_outline_f32(*request.params.document, viewport.clip_entity,
                                                                  static_cast<float>(viewport.center.z));
        if (clip.size() >= 3) {
          for (const auto& p : clip) outline.points.push_back({p[0], p[1], p[2]});
          // The copy is taken before the first point is added again to close the drawn outline, so
          // the triangulation does not receive that corner twice.
          std::vector<Vector3> polygon = outline.points;
          outline.points.push_back(outline.points.front());
          if (viewport_has_area(*request.params.document, viewport, request.handle)) pick = triangulate_polygon(polygon);
        }
      } else if (viewport_has_area(*request.params.document, viewport, request.handle)) {
        const double cx = viewport.center.x, cy = viewport.center.y, cz = viewport.center.z;
        // The area runs half the width and height to each side of the centre: a viewport of 8 by 4
        // centred at (10, 5) covers (6, 3) to (14, 7).
        const double hw = viewport.width / 2.0, hh = viewport.height / 2.0;
        const auto t = quad_triangles({cx - hw, cy - hh, cz}, {cx + hw, cy - hh, cz}, {cx + hw, cy + hh, cz},
                                      {cx - hw, cy + hh, cz});
        pick.assign(t.begin(), t.end());
      }
      break;
    }
    case EntityKind::Solid3D:
    case EntityKind::Region:
    case EntityKind::Body:
    case EntityKind::Surface: {
      // At most one of the four lookups matches, since the entity has one kind. The stored point
      // becomes an insertion snap point and nothing is drawn.
      Vector3 stored;
      if (const auto* s = entity.get_if<zaruziru::Solid3D>()) stored = s->modeler.wireframe_point;
      if (const auto* s = entity.get_if<zaruziru::Region>()) stored = s->modeler.wireframe_point;
      if (const auto* s = entity.get_if<zaruziru::Body>()) stored = s->modeler.wireframe_point;
      if (const auto* s = entity.get_if<zaruziru::Surface>()) stored = s->modeler.wireframe_point;
      outline.snap_points.push_back(
          {Point3f{static_cast<float>(stored.x), static_cast<float>(stored.y), static_cast<float>(stored.z)},
           SnapPointKind::Insertion});
      break;
    }
    case EntityKind::Ole2Frame:
      outline = ole_frame_outline(*entity.get_if<zaruziru::Ole2Frame>());
      break;
    default:
      // A kind without an outline of its own gets a segment of length 1 across the origin,
      // whatever position the entity has.
      outline.points = {{-0.5, 0.0, 0.0}, {0.5, 0.0, 0.0}};
      break;
  }
  WireModel wire = default_wire(request, name);
  for (const auto& p : outline.points) {
    // A point that is not finite in x or y ends the current run instead of being drawn, and the
    // points after it start a new one.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      push_split_point(wire.points, wire.points_low, kRunBreak);
    } else {
      push_split_point(wire.points, wire.points_low, p);
    }
  }
  for (const auto& [pos, kind] : outline.snap_points) {
    wire.snap_pts.push_back(SnapPoint{{pos[0], pos[1], pos[2]}, kind});
  }
  wire.tangent_geoms = outline.tangent_geoms;
  wire.key_vertices = key_array(outline.key_vertices);
  SplitPoints split = split_points_high_low(pick);
  wire.pick_tris = std::move(split.high);
  wire.pick_tris_low = std::move(split.low);
  return one_wire_list(std::move(wire));
}

// The box of a fill's boundary as drawn; unbounded (no extent) for a boundary without area.
std::array<float, 4> boundary_box(const std::vector<Vector3>& points) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  // Starts inside out, so the first finite point sets all four sides and no separate flag for a
  // first point is needed.
  std::array<double, 4> box{inf, inf, -inf, -inf};
  for (const Vector3& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    box = {std::min(box[0], p.x), std::min(box[1], p.y), std::max(box[2], p.x), std::max(box[3], p.y)};
  }
  // Extent in one direction is enough: a boundary from (0, 2) to (5, 2) keeps the box 0, 2, 5, 2.
  // A single point fails both tests, and so does a list without finite points, whose box is still
  // inside out.
  if (!(box[2] > box[0]) && !(box[3] > box[1])) return {-inf, -inf, inf, inf};
  return {static_cast<float>(box[0]), static_cast<float>(box[1]), static_cast<float>(box[2]), static_cast<float>(box[3])};
}

// Whether the wires of a text can be drawn. A text placed at a coordinate that is not a number, or
// laid out at a height past the single-precision range, gives strokes and glyph quads that are not
// numbers; at a height of 1e308 every stroke point is one, so that the strokes would pass for run
// breaks alone.
bool text_wires_drawable(const std::vector<WireModel>& wires) {
  const auto finite = [](float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); };
  for (const WireModel& wire : wires) {
    // A wire without points, which may hold glyphs or fill alone, has no strokes to prove drawable
    // and so starts as passed.
    bool drawn = wire.points.empty();
    for (std::size_t i = 0; i < wire.points.size(); ++i) {
      const auto p = wire.points[i];
      if (finite(p[0], p[1], p[2])) {
        drawn = true;
      } else if (!(std::isnan(p[0]) && std::isnan(p[1]) && std::isnan(p[2]))) {
        // A point that is only partly NaN, or infinite, is no run break and refuses the whole
        // text, not just this wire.
        return false;
      }
    }
    // The wire has points but each one is a break, so no stroke is left to draw.
    if (!drawn) return false;
    // Triangles have no breaks, so here even an all-NaN vertex is a refusal. The glyph vertices
    // below are held to the same rule.
    for (std::size_t i = 0; i < wire.fill_tris.size(); ++i) {
      const auto p = wire.fill_tris[i];
      if (!finite(p[0], p[1], p[2])) return false;
    }
    for (const TextVertex& v : wire.text_verts)
      if (!finite(v.pos[0], v.pos[1], v.pos[2])) return false;
  }
  return true;
}

// A POINT is drawn with a view-dependent size when its display size is relative to the screen.
OptionalGeometry point_geometry(const TessellateRequest& request) {
  const auto& header = request.params.document->header;
  const auto& point = *request.entity->get_if<zaruziru::Point>();
  // A pdmode of 0 is left out because it is not sized by the view here. Without culling or a pixel
  // size there is no screen to measure against, and the point takes the fixed size from its route.
  if (header.pdsize <= 0.0 && header.pdmode != 0 && request.params.cull_small && request.params.pixel_size > 0.0f) {
    const double pixel = request.params.pixel_size;
    // A pdsize of 0 means 30 pixels across, and a negative one is a percentage of 600 pixels. With
    // a pixel size of 0.1, both 0 and -5 give a half size of 1.5, since 5 percent of 600 is 30.
    const double half = header.pdsize == 0.0 ? 0.5 * pixel * 30.0 : 0.5 * pixel * (-header.pdsize / 100.0 * 600.0);
    return point_size_geometry(point, header.pdmode, half);
  }
  return entity_geometry(*request.entity, *request.params.document);
}

}  // namespace

// A hatch is drawn by its fill alone: its boundary is never stroked as lines. Its wire keeps the
// boundary's corners and arc centres, which object snap and the key-vertex index read, and no
// points, so that the wire pass has nothing of it to draw; its box is the boundary's (the entity's
// own box counts whole circles for arcs and the control points of splines), the extent of the fill.
std::vector<WireModel> hatch_wires(const TessellateRequest& request, const zaruziru::Hatch& hatch,
                                   const std::string& name) {
  entities::GeometryNotes notes;
  const entities::OutlineGeometry outline = entities::hatch_outline_geometry(hatch, tessellation_angle(), &notes);
  // Without a document the notes are dropped, but the hatch's wire is still built.
  if (request.params.document) report_geometry_notes(*request.params.document, request.handle, notes);
  WireModel wire = default_wire(request, name);
  clear_pattern(wire);
  for (const auto& p : outline.snap_points) wire.snap_pts.push_back(SnapPoint{{p.x, p.y, p.z}, p.kind});
  wire.tangent_geoms = outline.tangent_geoms;
  wire.key_vertices = key_array(outline.key_vertices);
  // The wire has no points of its own, so without snap points and key vertices it would carry
  // nothing. An empty list is returned in that case, not a fallback outline.
  if (wire.snap_pts.empty() && wire.key_vertices.empty()) return {};
  wire.aabb = boundary_box(outline.points);
  return one_wire_list(std::move(wire));
}

// request.entity has to be set, and the document too for the kinds that read it. The list can be
// empty: for a hatch with nothing to snap to, or for an entity left out because of its
// coordinates.
std::vector<WireModel> tessellate_entity(const TessellateRequest& request) {
  const std::string name = handle_name(request.handle);
  const zaruziru::AnyEntity& entity = *request.entity;
  // These kinds skip everything below, including the range check and the fallback, so their
  // builders answer for the coordinates they produce.
  if (const auto own_wires = kind_route(entity.kind()).own_wires) return own_wires(request, name);

  OptionalGeometry geometry;
  if (entity.kind() == EntityKind::Point) {
    geometry = point_geometry(request);
  } else {
    // Sized at 16 pixels, so a pixel size of 0.05 gives 0.8. When this gives no glyph, or there is
    // no pixel size, geometry is still none and the light's route is asked next.
    if (entity.kind() == EntityKind::Light && request.params.cull_small && request.params.pixel_size > 0.0f) {
      geometry = light_glyph(*entity.get_if<zaruziru::Light>(), static_cast<double>(request.params.pixel_size) * 16.0);
    }
    if (!geometry) geometry = entity_geometry(entity, *request.params.document);
  }
  // Has to come before the range check, which dereferences the geometry.
  if (!geometry) return fallback_wires(request, name);
  // Unlike the fallback above, this draws nothing at all: the entity has geometry, but its values
  // cannot be shown, and a marker in its place would be misleading. Used for shapes before they
  // are built and for text after its layout.
  const auto left_out = [&] {
    entities::GeometryNotes notes;
    notes.add(entities::GeometryNote::NonFiniteValue);
    if (request.params.document) report_geometry_notes(*request.params.document, request.handle, notes);
    return std::vector<WireModel>{};
  };
  if (!fits_single_precision(*geometry)) return left_out();

  return std::visit(
      [&](const auto& shape) -> std::vector<WireModel> {
        using S = std::decay_t<decltype(shape)>;
        if constexpr (std::is_same_v<S, GeometryShape::Point>) {
          // A dot: a run of no length, which the wire programs draw as one round end of the line's
          // width.
          return runs_wires(request, *geometry, {shape.position, shape.position}, name);
        } else if constexpr (std::is_same_v<S, GeometryShape::Text>) {
          // Text passes fits_single_precision untested, so its coordinates are checked here, on
          // the finished strokes, fills and glyphs.
          std::vector<WireModel> wires = text_wires(request, *geometry, shape, name);
          if (!text_wires_drawable(wires)) return left_out();
          return wires;
        } else if constexpr (std::is_same_v<S, GeometryShape::Runs>) {
          return runs_wires(request, *geometry, shape.points, name);
        } else if constexpr (std::is_same_v<S, GeometryShape::WideRuns>) {
          // A constant-width polyline goes to runs_wires when it can be filled, and otherwise
          // stays one line with a world width, which can also show dashes.
          if (filled_wide_band(request, *geometry)) return runs_wires(request, *geometry, shape.points, name);
          return one_wire_list(wide_wire(request, *geometry, shape.points, name, false));
        } else {
          // The tapered shape. When the band is filled, the triangles already show each segment's
          // widths and taper_widths is not needed.
          if (filled_wide_band(request, *geometry)) return runs_wires(request, *geometry, shape.points, name);
          WireModel wire = wide_wire(request, *geometry, shape.points, name, true);
          wire.taper_widths = shape.widths;
          // wide_wire leaves world_width open for a tapered wire, so the largest of the widths is
          // set here: 0.2, 0.5 and 0.1 give 0.5.
          float widest = 0.0f;
          for (float w : shape.widths) {
            if (w > widest) widest = w;
          }
          wire.world_width = widest;
          return one_wire_list(std::move(wire));
        }
      },
      geometry->shape.value);
}

// A positive id decides alone: 1 is the sheet, and an id of 2 is not, even with a status of 1.
// Only for an id of 0 or less do the status and the layout's last active viewport count.
bool is_sheet_viewport(const zaruziru::Document& document, const zaruziru::Viewport& viewport,
                       zaruziru::Handle handle) {
  if (viewport.viewport_id > 0) return viewport.viewport_id == 1;
  return viewport.status == 1 || last_active_in_its_layout(document, handle);
}

}  // namespace vorn::convert
