// The entity records: the type code of each kind, its common head and its own fields.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/entity_records.hpp"

#include <fmt/format.h>

#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/record_writers.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/text_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/polyline_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/dimension_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/viewport_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/leader_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/hatch_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/image_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/kept_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/modeler_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/surface_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/table_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/view_light_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/mesh_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/multileader_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/extended_entity_records.hpp"
#include "zaruziru/entities/records/planar.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/io/dwg/dwg_type_codes.hpp"

namespace zaruziru {

namespace {

// LWPOLYLINE flag bits.
constexpr std::uint16_t kLwClosed = 512;
constexpr std::uint16_t kLwPlinegen = 256;
// The values of the bits do not give the order of the fields: the normal has bit 1 yet is written
// after the constant width (4), the elevation (8) and the thickness (2). write_lwpolyline fixes
// that order by its sequence of tests.
constexpr std::uint16_t kLwConstantWidth = 4;
constexpr std::uint16_t kLwElevation = 8;
constexpr std::uint16_t kLwThickness = 2;
constexpr std::uint16_t kLwNormal = 1;
constexpr std::uint16_t kLwBulges = 16;
constexpr std::uint16_t kLwIds = 1024;
constexpr std::uint16_t kLwWidths = 32;

// Compares exactly, with no tolerance, so a normal such as (0, 0, 2) or one off by a rounding
// error counts as not default and is stored in full.
bool is_default_normal(const Vector3& n) { return n.x == 0.0 && n.y == 0.0 && n.z == 1.0; }

// Appends the point's own fields to a record whose common head is already written. Like the other
// helpers here it neither starts nor finishes the record; write_entity_body does both.
void write_point(DwgObjectWriter& w, const Point& p) {
  BitWriter& d = w.record().data;
  d.write_3bit_double(p.location);
  d.write_thickness(p.thickness);
  d.write_extrusion(p.normal);
  d.write_bit_double(p.x_axis_angle);
}

// Has two layouts. From R2000 on the coordinates go axis by axis, start then end, so that each end
// value can be packed against its start; before that the two points go whole. Thickness and normal
// follow in both.
void write_line(DwgObjectWriter& w, const Line& l) {
  BitWriter& d = w.record().data;
  if (since(w.family(), R2000)) {
    // One bit speaks for both ends, so both must be zero to leave z out. A line from z 0 to z 3
    // still writes both z values.
    const bool z_zero = l.start.z == 0.0 && l.end.z == 0.0;
    d.write_bit(z_zero);
    d.write_raw_double(l.start.x);
    // The start value serves as the default of the end value, so it has to be written first: a
    // reader needs it to resolve the end. For a line from (1, 2, 0) to (1, 5, 0) the end x equals
    // its default 1, while the end y of 5 differs from its default 2.
    d.write_bit_double_with_default(l.end.x, l.start.x);
    d.write_raw_double(l.start.y);
    d.write_bit_double_with_default(l.end.y, l.start.y);
    if (!z_zero) {
      d.write_raw_double(l.start.z);
      d.write_bit_double_with_default(l.end.z, l.start.z);
    }
  } else {
    // The older layout has no z bit, so z is given even for a flat line.
    d.write_3bit_double(l.start);
    d.write_3bit_double(l.end);
  }
  d.write_thickness(l.thickness);
  d.write_extrusion(l.normal);
}

// Takes loose values rather than a Circle because arcs share this layout. The arc case appends its
// two angles after the normal, so a field added at the end here would land in front of them.
void write_circle(DwgObjectWriter& w, const Vector3& center, double radius, double thickness, const Vector3& normal) {
  BitWriter& d = w.record().data;
  d.write_3bit_double(center);
  d.write_bit_double(radius);
  d.write_thickness(thickness);
  d.write_extrusion(normal);
}

void write_ellipse(DwgObjectWriter& w, const Ellipse& e) {
  BitWriter& d = w.record().data;
  d.write_3bit_double(e.center);
  d.write_3bit_double(e.major_axis);
  // The normal goes as three plain doubles here, not through write_extrusion as for points, lines
  // and circles, and an ellipse has no thickness.
  d.write_3bit_double(e.normal);
  d.write_bit_double(e.minor_axis_ratio);
  d.write_bit_double(e.start_parameter);
  d.write_bit_double(e.end_parameter);
}

// Works in two passes. The first looks through the vertices to learn which optional lists are
// needed, because the flags and all counts stand before the first coordinate; the second writes
// the points and then each list. Without vertices the three list flags stay clear and the point
// count is 0.
void write_lwpolyline(DwgObjectWriter& w, const LwPolyline& p) {
  BitWriter& d = w.record().data;
  const std::size_t n = p.vertices.size();
  bool bulges = false;
  bool ids = false;
  bool widths = false;
  for (std::size_t i = 0; i < n; ++i) {
    const LwVertex v = p.vertices[i];
    // A single vertex with a bulge turns the list on for all of them: with four vertices and one
    // bulge, four values are written, three of them 0.
    bulges = bulges || v.bulge != 0.0;
    // Vertex ids belong to AC1024 and later: the readers of earlier versions know no id list.
    ids = ids || (v.id != 0 && since(w.family(), R2010));
    // A width at either end of one segment is enough to give every vertex its pair of widths.
    widths = widths || v.start_width != 0.0 || v.end_width != 0.0;
  }
  // The flags are the only sign of which optional parts follow, so each bit must match what is
  // written below. A closed polyline with an elevation of 2.5 and one bulge gets 512 + 8 + 16 =
  // 536, and then only the elevation precedes the point count.
  std::uint16_t flags = 0;
  if (p.closed) flags |= kLwClosed;
  if (p.plinegen) flags |= kLwPlinegen;
  if (p.constant_width != 0.0) flags |= kLwConstantWidth;
  if (p.elevation != 0.0) flags |= kLwElevation;
  if (p.thickness != 0.0) flags |= kLwThickness;
  if (!is_default_normal(p.normal)) flags |= kLwNormal;
  if (bulges) flags |= kLwBulges;
  if (ids) flags |= kLwIds;
  if (widths) flags |= kLwWidths;
  // All nine bits together make 1855, so the cast to a signed 16-bit value loses nothing.
  d.write_bit_short(static_cast<std::int16_t>(flags));
  // These tests read the flags rather than the fields, which keeps the values in step with the
  // word already written. Their order is part of the layout.
  if (flags & kLwConstantWidth) d.write_bit_double(p.constant_width);
  if (flags & kLwElevation) d.write_bit_double(p.elevation);
  if (flags & kLwThickness) d.write_bit_double(p.thickness);
  if (flags & kLwNormal) d.write_3bit_double(p.normal);
  d.write_bit_long(static_cast<std::int32_t>(n));
  // Each list present has its own count, though it equals the number of points. The counts stand
  // together before the coordinates, in the order in which the lists follow them. The one for
  // widths counts pairs, not single values.
  if (bulges) d.write_bit_long(static_cast<std::int32_t>(n));
  if (ids) d.write_bit_long(static_cast<std::int32_t>(n));
  if (widths) d.write_bit_long(static_cast<std::int32_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const LwVertex v = p.vertices[i];
    // From R2000 on each point after the first is packed against the one before it. In (0, 0),
    // (10, 0), (10, 5) the second y and the third x match their defaults. The first point has no
    // predecessor and goes raw, and the test of i also keeps i - 1 from wrapping below zero.
    if (since(w.family(), R2000) && i > 0) {
      const LwVertex prev = p.vertices[i - 1];
      d.write_bit_double_with_default(v.x, prev.x);
      d.write_bit_double_with_default(v.y, prev.y);
    } else {
      // Raw coordinates serve the first point in every version and all points before R2000.
      d.write_raw_double(v.x);
      d.write_raw_double(v.y);
    }
  }
  // Each list is written whole after all the points, not mixed in vertex by vertex. The sequence
  // bulges, ids, widths must stay that of the counts above.
  if (bulges)
    for (std::size_t i = 0; i < n; ++i) d.write_bit_double(p.vertices[i].bulge);
  if (ids)
    for (std::size_t i = 0; i < n; ++i) d.write_bit_long(p.vertices[i].id);
  if (widths)
    for (std::size_t i = 0; i < n; ++i) {
      // Start and end width alternate within one list, so three vertices give six values.
      d.write_bit_double(p.vertices[i].start_width);
      d.write_bit_double(p.vertices[i].end_width);
    }
}

}  // namespace

// Gives the name under which the entity's class must be numbered. The names have to agree with
// those write_entity_body and its helpers look up, or the lookup misses the class. The result can
// point into the entity's own data, so it should not outlive the entity.
std::string_view entity_class_name(const AnyEntity& entity) {
  switch (entity.kind()) {
    case EntityKind::LwPolyline: return {};
    // Only a hatch marked as an MPOLYGON is named; a plain one is treated as having a fixed type
    // code.
    case EntityKind::Hatch: return entity.get_if<Hatch>()->is_mpolygon ? "MPOLYGON" : std::string_view{};
    case EntityKind::Underlay: {
      static constexpr std::string_view kNames[] = {"PDFUNDERLAY", "DWFUNDERLAY", "DGNUNDERLAY"};
      // Type 0 gives PDF, 1 gives DWF, and 2 or anything larger gives DGN. The clamp keeps the
      // index within the three names, and write_entity_body uses the same one, so both pick the
      // same class.
      return kNames[std::min<std::size_t>(entity.get_if<Underlay>()->underlay_type, 2)];
    }
    case EntityKind::Surface: return surface_kind_name(entity.get_if<Surface>()->surface_kind);
    case EntityKind::MultiLeader:
    case EntityKind::Mesh:
    case EntityKind::RasterImage:
    case EntityKind::Wipeout:
    case EntityKind::TableEntity:
    case EntityKind::Helix:
    case EntityKind::Light:
    case EntityKind::SectionLine:
    case EntityKind::DrawingView: return entity.entity_type();
    case EntityKind::ExtendedEntity: {
      // Proxies and payload carriers have fixed type codes; the others are numbered by their class.
      const ExtendedEntity& x = *entity.get_if<ExtendedEntity>();
      // The order of these tests matters: data with a fixed type code is answered first, before
      // the general test at the end could give it a class name.
      if (std::holds_alternative<ProxyEntityData>(x.data)) return {};
      // Registered data with payload entries needs no class name. With no entries it is named by
      // the payload's first name, which entity_gives_record looks up too.
      if (const auto* registered = std::get_if<RegisteredClassData>(&x.data))
        return registered->payload.entries.empty() ? std::string_view(registered->payload.first_name) : std::string_view{};
      // An OLE frame also passes extended_entity_has_record below, so it has to be caught here;
      // its record uses the fixed kOleFrame code.
      if (std::holds_alternative<OleFrameData>(x.data)) return {};
      return std::holds_alternative<FormatData>(x.data) || extended_entity_has_record(x) ? x.class_name()
                                                                                       : std::string_view{};
    }
    case EntityKind::Dimension: {
      // The numbers 7 and 8 are positions of alternatives in the dimension's variant. Inserting or
      // moving an alternative ahead of them would shift the names to other dimension types without
      // a compile error.
      const auto index = entity.get_if<Dimension>()->data.index();
      return index == 7 ? "ARC_DIMENSION" : index == 8 ? "LARGE_RADIAL_DIMENSION" : std::string_view{};
    }
    default: return {};
  }
}

// Answers ahead of writing, from the entity, the target version and the class numbers, and writes
// nothing itself. Its conditions have to follow those of the writers: a yes for an entity that is
// then left out would let a block list a record that does not exist.
bool entity_gives_record(const DwgObjectWriter& w, const AnyEntity& entity) {
  switch (entity.kind()) {
    // A kept entity depends on the target version as well as on its own content.
    case EntityKind::UnknownEntity: return kept_entity_writable(entity, w.version());
    case EntityKind::ExtendedEntity: {
      const ExtendedEntity& x = *entity.get_if<ExtendedEntity>();
      if (std::holds_alternative<ProxyEntityData>(x.data)) return true;
      // Mirrors write_extended_entity_record: an OLE frame goes under a fixed code, while each
      // other type it handles needs a number for its class and gives no record without one.
      if (extended_entity_has_record(x))
        return std::holds_alternative<OleFrameData>(x.data) || w.class_number(x.class_name()).has_value();
      // Payload entries suffice by themselves; with none, the class named by the payload must have
      // a number.
      if (const auto* registered = std::get_if<RegisteredClassData>(&x.data))
        return !registered->payload.entries.empty() || w.class_number(registered->payload.first_name).has_value();
      // Either of two ways is enough: raw bytes that are present and usable in the target version,
      // or a number for the class. An empty raw record never counts as usable, whatever byte_255
      // says.
      if (const auto* format = std::get_if<FormatData>(&x.data))
        return (!format->raw_record.empty() && kept_bytes_usable(format->byte_255, w.version())) ||
               w.class_number(x.class_name()).has_value();
      return false;
    }
    default: return true;
  }
}

// Each case chooses a type code, writes the common head and appends the fields of its kind. Cases
// that end in break share the finish_record call at the bottom; cases that return hand the work to
// a function that deals with the head and the end of the record itself, or leave a note instead.
void DwgObjectWriter::write_entity_body(const AnyEntity& entity) {
  const Handle owner = entity.common.owner_handle;
  // Must run once, before the body: the body functions append to the same record, so their fields
  // would otherwise stand ahead of the common data.
  const auto head = [&](std::uint16_t type) { write_common_entity_data(type, entity, owner); };
  switch (entity.kind()) {
    case EntityKind::Point:
      head(dwg::object_kind::kPoint);
      write_point(*this, *entity.get_if<Point>());
      break;
    case EntityKind::Line:
      head(dwg::object_kind::kLine);
      write_line(*this, *entity.get_if<Line>());
      break;
    case EntityKind::Circle: {
      const Circle& c = *entity.get_if<Circle>();
      head(dwg::object_kind::kCircle);
      write_circle(*this, c.center, c.radius, c.thickness, c.normal);
      break;
    }
    case EntityKind::Arc: {
      const Arc& a = *entity.get_if<Arc>();
      head(dwg::object_kind::kArc);
      write_circle(*this, a.center, a.radius, a.thickness, a.normal);
      // The angles come after everything an arc shares with a circle, including the normal.
      record_.data.write_bit_double(a.start_angle);
      record_.data.write_bit_double(a.end_angle);
      break;
    }
    case EntityKind::Ellipse:
      head(dwg::object_kind::kEllipse);
      write_ellipse(*this, *entity.get_if<Ellipse>());
      break;
    // A ray and a construction line have the same two fields, so the type code alone tells them
    // apart.
    case EntityKind::Ray:
      head(dwg::object_kind::kRay);
      record_.data.write_3bit_double(entity.get_if<Ray>()->base_point);
      record_.data.write_3bit_double(entity.get_if<Ray>()->direction);
      break;
    case EntityKind::XLine:
      head(dwg::object_kind::kXLine);
      record_.data.write_3bit_double(entity.get_if<XLine>()->base_point);
      record_.data.write_3bit_double(entity.get_if<XLine>()->direction);
      break;
    // Before AC1015 a lightweight polyline and a hatch take the number of their class, as other
    // programs write them.
    case EntityKind::LwPolyline:
      // Only the type code depends on the class here. If the family is R13 but LWPOLYLINE has no
      // number, the fixed code is used as in later versions.
      head(family_ == R13 ? class_number("LWPOLYLINE").value_or(dwg::object_kind::kLwPolyline) : dwg::object_kind::kLwPolyline);
      write_lwpolyline(*this, *entity.get_if<LwPolyline>());
      break;
    case EntityKind::Text:
      head(dwg::object_kind::kText);
      write_text_body(*this, *entity.get_if<Text>());
      break;
    case EntityKind::MText:
      head(dwg::object_kind::kMText);
      write_mtext_body(*this, *entity.get_if<MText>());
      break;
    case EntityKind::AttributeDefinition:
      head(dwg::object_kind::kAttdef);
      write_attribute_definition_body(*this, *entity.get_if<AttributeDefinition>());
      break;
    case EntityKind::AttributeEntity:
      head(dwg::object_kind::kAttrib);
      write_attribute_entity_body(*this, *entity.get_if<AttributeEntity>());
      break;
    // The polyline and mesh kinds are passed on before any head is written, and they return so
    // that finish_record below is not run for them as well.
    case EntityKind::Polyline2D: write_polyline_2d_records(*this, *entity.get_if<Polyline2D>()); return;
    case EntityKind::Polyline3D: write_polyline_3d_records(*this, *entity.get_if<Polyline3D>()); return;
    case EntityKind::Polyline: write_point_polyline_records(*this, *entity.get_if<Polyline>()); return;
    case EntityKind::PolyfaceMesh: write_polyface_mesh_records(*this, *entity.get_if<PolyfaceMesh>()); return;
    case EntityKind::PolygonMesh: write_polygon_mesh_records(*this, *entity.get_if<PolygonMesh>()); return;
    case EntityKind::Solid:
      // Traces and solids share one body; only the code in the head keeps them distinct.
      head(entity.get_if<Solid>()->trace ? dwg::object_kind::kTrace : dwg::object_kind::kSolid);
      write_solid_body(*this, *entity.get_if<Solid>());
      break;
    case EntityKind::Face3D:
      head(dwg::object_kind::k3dFace);
      write_face3d_body(*this, *entity.get_if<Face3D>());
      break;
    case EntityKind::Shape:
      head(dwg::object_kind::kShape);
      write_shape_body(*this, *entity.get_if<Shape>());
      break;
    case EntityKind::Tolerance:
      head(dwg::object_kind::kTolerance);
      write_tolerance_body(*this, *entity.get_if<Tolerance>());
      break;
    case EntityKind::Spline:
      head(dwg::object_kind::kSpline);
      write_spline_record_body(*this, *entity.get_if<Spline>());
      break;
    case EntityKind::Helix:
      // For a kind numbered by its class the number found for this write wins, and the constant
      // stands in when the class has none. The image, underlay, multileader, mesh and light cases
      // follow the same pattern.
      head(class_number("HELIX").value_or(dwg::object_kind::kHelix));
      write_helix_body(*this, *entity.get_if<Helix>());
      break;
    case EntityKind::Dimension:
      // Dimensions have several type codes, so the choice is made from the dimension's data, and
      // the body function gets the same object.
      head(dimension_type_code(*this, *entity.get_if<Dimension>()));
      write_dimension_body(*this, *entity.get_if<Dimension>());
      break;
    case EntityKind::Viewport:
      head(dwg::object_kind::kViewport);
      write_viewport_body(*this, *entity.get_if<Viewport>());
      break;
    case EntityKind::Leader:
      head(dwg::object_kind::kLeader);
      write_leader_body(*this, *entity.get_if<Leader>());
      break;
    case EntityKind::MLine:
      head(dwg::object_kind::kMLine);
      write_mline_body(*this, *entity.get_if<MLine>());
      break;
    case EntityKind::Hatch: {
      const Hatch& h = *entity.get_if<Hatch>();
      // An MPOLYGON looks for its class number in every version, a plain hatch only in the R13
      // family. Both then use the same body function.
      if (h.is_mpolygon) head(class_number("MPOLYGON").value_or(dwg::object_kind::kMPolygon));
      else head(family_ == R13 ? class_number("HATCH").value_or(dwg::object_kind::kHatch) : dwg::object_kind::kHatch);
      write_hatch_body(*this, h);
      break;
    }
    case EntityKind::RasterImage:
      head(class_number("IMAGE").value_or(dwg::object_kind::kImage));
      write_raster_image_body(*this, *entity.get_if<RasterImage>());
      break;
    case EntityKind::Wipeout:
      // Without a WIPEOUT class the record has always been headed with the IMAGE kind.
      head(class_number("WIPEOUT").value_or(dwg::object_kind::kImage));
      write_wipeout_body(*this, *entity.get_if<Wipeout>());
      break;
    case EntityKind::Underlay: {
      const Underlay& u = *entity.get_if<Underlay>();
      static constexpr std::string_view kNames[] = {"PDFUNDERLAY", "DWFUNDERLAY", "DGNUNDERLAY"};
      static constexpr std::uint16_t kFallbacks[] = {dwg::object_kind::kPdfUnderlay, dwg::object_kind::kDwfUnderlay, dwg::object_kind::kDgnUnderlay};
      // Clamps as entity_class_name does. The index serves both arrays, so their entries must stay
      // in the same order: type 1 looks for DWFUNDERLAY and falls back to kDwfUnderlay.
      const std::size_t kind = std::min<std::size_t>(u.underlay_type, 2);
      head(class_number(kNames[kind]).value_or(kFallbacks[kind]));
      write_underlay_body(*this, u);
      break;
    }
    case EntityKind::Insert:
      // Both codes are passed along because the choice between a single and a multiple insert is
      // left to the function that writes the records.
      write_insert_records(*this, *entity.get_if<Insert>(), dwg::object_kind::kInsert, dwg::object_kind::kMinsert);
      return;
    case EntityKind::MultiLeader:
      head(class_number("MULTILEADER").value_or(dwg::object_kind::kMultiLeader));
      write_multileader_body(*this, *entity.get_if<MultiLeader>());
      break;
    case EntityKind::Mesh:
      head(class_number("MESH").value_or(dwg::object_kind::kMesh));
      write_mesh_body(*this, *entity.get_if<Mesh>());
      break;
    case EntityKind::Light:
      head(class_number("LIGHT").value_or(dwg::object_kind::kLight));
      write_light_body(*this, *entity.get_if<Light>());
      break;
    case EntityKind::SectionLine:
      head(class_number("SECTIONLINE").value_or(0));
      write_section_line_body(*this, *entity.get_if<SectionLine>());
      break;
    case EntityKind::DrawingView:
      head(class_number("DRAWINGVIEW").value_or(0));
      write_drawing_view_body(*this, *entity.get_if<DrawingView>());
      break;
    case EntityKind::Ole2Frame:
      head(dwg::object_kind::kOle2Frame);
      write_ole2frame_body(*this, *entity.get_if<Ole2Frame>());
      break;
    // A sequence end has no fields of its own, so its record is the common head alone, yet it
    // still has to be finished below.
    case EntityKind::Seqend: head(dwg::object_kind::kSeqend); break;
    // Solids, regions and bodies share one function. It gets the whole entity besides the modeler
    // data, since no head has been written for it here.
    case EntityKind::Solid3D: write_modeler_records(*this, entity, entity.get_if<Solid3D>()->modeler); return;
    case EntityKind::Region: write_modeler_records(*this, entity, entity.get_if<Region>()->modeler); return;
    case EntityKind::Body: write_modeler_records(*this, entity, entity.get_if<Body>()->modeler); return;
    case EntityKind::Surface: write_surface_record(*this, *entity.get_if<Surface>()); return;
    case EntityKind::TableEntity: write_table_entity_record(*this, *entity.get_if<TableEntity>()); return;
    case EntityKind::UnknownEntity: write_unknown_entity(*this, *entity.get_if<UnknownEntity>()); return;
    case EntityKind::ExtendedEntity: {
      const ExtendedEntity& x = *entity.get_if<ExtendedEntity>();
      // Kept content is tried first, and a record is built from the modelled fields only if that
      // returns false. The short circuit ensures that an entity handled by the first function is
      // not passed to the second.
      if (write_kept_extended_entity(*this, x) || write_extended_entity_record(*this, x)) return;
      // The sequence steps of old drawings and the generic dynamic-block entity have no DWG record.
      const auto* dynamic = std::get_if<DynamicBlockEntityData>(&x.data);
      // Separates data that has no DWG form from data that is merely not handled, so the user gets
      // the fitting note. The pointer is null for data of other types and must be tested before
      // its kind is read.
      if (std::holds_alternative<SequenceStep>(x.data) || (dynamic && dynamic->kind == DynamicBlockKind::Generic))
        note(entity.handle(), fmt::format("{} entities of class {} have no DWG record and were left out",
                                          entity_kind_name(entity.kind()), x.class_name()));
      else
        note(entity.handle(), fmt::format("{} entities of class {} are not written to DWG yet",
                                          entity_kind_name(entity.kind()), x.class_name()));
      return;
    }
    default:
      // Nothing has been started at this point, so the entity is skipped with a note under its
      // handle and the drawing goes on without it.
      note(entity.handle(), fmt::format("{} entities are not written to DWG yet", entity_kind_name(entity.kind())));
      return;
  }
  // Reached only by the cases that wrote a head and a body. It closes that record under the
  // entity's own handle.
  finish_record(entity.handle());
}

}  // namespace zaruziru
