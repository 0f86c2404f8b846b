/*
 * Turns one decoded DWG entity record into a document entity. convert_entity_record reads the
 * common data, resolves its handles to names and tries convert_fixed_entity, which reads the body
 * by kind; a kind it does not take goes on to convert_class_entity. Standalone entities leave
 * through r.finish, while attributes, vertices, polyline heads, SEQEND handles and owned-record
 * lists are filed in batch.pending under handles, because they belong with other records. Reads
 * consume one shared DwgObjectReader, so their order must follow the record: common data, body,
 * then trailing handles.
 */
#include <algorithm>
#include <array>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/entity_body_conversions.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/entity_conversion.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/basic_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/image_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/polyline_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"
#include "zaruziru/io/dwg/codec/line_weight_index.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/spline_mline_entities.hpp"

namespace zaruziru {

namespace {

namespace k = dwg::object_kind;

// Looks a handle up and returns a copy of its name. A handle without an entry, null or dangling,
// gives the fallback instead of an error.
template <class Map>
std::string name_or(const Map& names, Handle h, std::string_view fallback) {
  const auto found = names.find(h);
  return found != names.end() ? found->second : std::string(fallback);
}

}  // namespace

LineWeight line_weight_from_code(std::uint8_t code) { return line_weight_from_dwg_index(code); }

// A handle without an entry gives "0" here, whereas convert_common_entity_data leaves the layer at
// its default in that case.
std::string layer_name(const TableNameMaps& names, Handle h) { return name_or(names.layer_names, h, "0"); }
// A block without a known name gets one made from its handle in decimal, so handle 0x1F gives
// "*U31". Different handles therefore never share a made-up name.
std::string block_name(const TableNameMaps& names, Handle h) {
  const auto found = names.block_names.find(h);
  return found != names.block_names.end() ? found->second : "*U" + std::to_string(h.value);
}
std::string text_style_name(const TableNameMaps& names, Handle h) {
  return name_or(names.text_style_names, h, "Standard");
}
std::string dimension_style_name(const TableNameMaps& names, Handle h) {
  return name_or(names.dimstyle_names, h, "Standard");
}

// Works only on values already read and takes nothing from the stream. The plain fields are filled
// for every entity; the rarer handles, extended data and graphics go into the extras, which are
// touched only when at least one of them is present.
CommonEntityData convert_common_entity_data(const DwgEntityCommon& raw, const TableNameMaps& names, Handle model_space,
                                            Handle paper_space, CadVersion version) {
  CommonEntityData c;
  c.handle = raw.handle;
  // Modes 1 and 2 take the space block's handle from the caller and ignore raw.owner; any other
  // mode uses the owner in the record.
  switch (raw.entity_mode) {
    case 1: c.owner_handle = paper_space; break;
    case 2: c.owner_handle = model_space; break;
    default: c.owner_handle = raw.owner; break;
  }
  // An unknown layer handle leaves c.layer at its default value.
  if (const auto layer = names.layer_names.find(raw.layer); layer != names.layer_names.end()) c.layer = layer->second;
  // Records before AC1015 have no line weight: their entities draw with their layer's.
  c.line_weight = version >= CadVersion::AC1015 ? line_weight_from_code(raw.line_weight) : LineWeight::by_layer();
  // Keeps the fact that the record held index 28, next to the converted weight. A record before
  // AC1015 never sets it, whatever raw.line_weight holds.
  c.line_weight_by_layer_as_28 = version >= CadVersion::AC1015 && raw.line_weight == 28;
  // With flag 3 the name comes from the linetype handle; if the handle is absent or has no name,
  // c.linetype keeps its default, as it does for flags outside 1 to 3. A non-null handle is still
  // kept in the extras below, so an unresolved linetype is not lost.
  switch (raw.linetype_flags) {
    case 1: c.linetype = "ByBlock"; break;
    case 2: c.linetype = "Continuous"; break;
    case 3:
      if (raw.linetype) {
        if (const auto name = names.linetype_names.find(*raw.linetype); name != names.linetype_names.end())
          c.linetype = name->second;
      }
      break;
    default: break;
  }
  c.color = raw.color;
  c.transparency = raw.transparency;
  c.transparency_kind = raw.transparency_kind;
  c.invisible = raw.invisible;
  c.linetype_scale = raw.linetype_scale;
  c.has_ds_data = raw.has_ds_data;
  c.space = raw.entity_mode;
  c.material_flags = raw.material_flags;
  c.shadow_flags = raw.shadow_flags;
  c.plot_style_flags = raw.plot_style_flags;

  // This test must name every source copied into the extras below, under the same conditions. A
  // field added there but not here would be dropped from each entity that has no other extra.
  const bool has_extras = !raw.reactors.empty() || raw.extension_dictionary || raw.color_handle ||
                          raw.full_visual_style || raw.face_visual_style || raw.edge_visual_style ||
                          (raw.linetype && !raw.linetype->is_null()) || !raw.extended_data.empty() ||
                          raw.graphics || (raw.material_flags == 3 && raw.material) ||
                          (raw.plot_style_flags == 3 && raw.plot_style);
  if (!has_extras) return c;
  CommonEntityExtras& x = c.extra_mut();
  x.reactors = raw.reactors;
  x.xdictionary_handle = raw.extension_dictionary;
  x.color_book_handle = raw.color_handle;
  x.visual_style_handles = {raw.full_visual_style, raw.face_visual_style, raw.edge_visual_style};
  if (raw.linetype && !raw.linetype->is_null()) x.linetype_handle = raw.linetype;
  x.extended_data.raw_blocks.reserve(raw.extended_data.size());
  // The blocks are copied as raw bytes with their application handle, in record order; nothing in
  // them is interpreted here.
  for (const EedBlock& b : raw.extended_data) x.extended_data.raw_blocks.push_back(RawExtendedDataBlock{b.application, b.bytes});
  x.proxy_graphics = raw.graphics;
  // The material and plot style handles count only when their flags are 3. With other flags a
  // handle present in raw is left out, matching the has_extras test.
  if (raw.material_flags == 3) x.material_handle = raw.material;
  if (raw.plot_style_flags == 3) x.plot_style_handle = raw.plot_style;
  return c;
}

// Entry point for one record. The reader must stand at the start of the record's common entity
// data, and on return the result has been handed to the batch or to the class conversion.
void convert_entity_record(const RecordDecodeContext& context, const CatalogEntry& entry, DwgObjectReader& reader,
                           RecordDecodeBatch& batch) {
  DwgEntityCommon raw = reader.read_common_entity_data(context.section, entry.kind);
  // Settles the handle before anything uses it: the common data, the default next link below and
  // the keys in batch.pending all derive from it.
  raw.handle = entry.handle_for(raw.handle);
  // The owner passed on is raw.owner for mode 0 and a null handle otherwise, and sub-records are
  // filed under it. A record without a stored next link is taken to be followed by the next
  // handle, so 0x2A links to 0x2B.
  EntityConversion record{context, entry, reader, batch,
                          convert_common_entity_data(raw, context.names, batch.model_space_handle,
                                                     batch.paper_space_handle, context.version),
                          raw.entity_mode == 0 ? raw.owner : Handle{},
                          raw.next_entity.value_or(Handle{raw.handle.value + 1})};
  // Kinds above kHatch skip the fixed switch. A lower kind the switch does not know returns false
  // before reading anything, so convert_class_entity still finds the reader at the start of the
  // body.
  if (entry.kind <= k::kHatch && convert_fixed_entity(record)) return;
  convert_class_entity(record);
}

namespace {

Text convert_text(const DwgTextData& t, const TableNameMaps& names) {
  Text text;
  text.value = t.value;
  text.insertion_point = t.insertion_point;
  text.normal = t.extrusion;
  text.thickness = t.thickness;
  text.oblique_angle = t.oblique_angle;
  text.rotation = t.rotation;
  text.height = t.height;
  text.width_factor = t.width_factor;
  text.generation_flags = static_cast<std::int16_t>(t.generation_flags);
  const TextAlignment alignment = text_alignment(t.horizontal_alignment, t.vertical_alignment);
  text.horizontal_alignment = alignment.horizontal;
  text.vertical_alignment = alignment.vertical;
  // The second point is set only when the alignment pair calls for one; otherwise it stays unset
  // even if the record held values for it. The flag on the next line separately keeps the case of
  // a stored (0, 0).
  if (alignment.has_alignment_point) text.alignment_point = t.alignment_point;
  text.zero_alignment_point_stored = zero_alignment_point_stored(t);
  text.style = text_style_name(names, t.style);
  return text;
}

// Covers only what INSERT and MINSERT share. Grid counts, owned attributes and extra handles are
// left to the callers, which still have the reader.
Insert convert_insert(const DwgInsert& in, const TableNameMaps& names) {
  Insert insert(block_name(names, in.block_header), in.insertion_point);
  insert.x_scale = in.scale.x;
  insert.y_scale = in.scale.y;
  insert.z_scale = in.scale.z;
  insert.rotation = in.rotation;
  insert.normal = in.extrusion;
  return insert;
}

template <class T>
T convert_solid_like(const DwgSolid& in) {
  T solid;
  // The record's corners are flat and share one elevation, so corner (2, 3) with elevation 5
  // becomes (2, 3, 5).
  for (std::size_t i = 0; i < 4; ++i) solid.corners[i] = Vector3{in.corners[i].x, in.corners[i].y, in.elevation};
  solid.thickness = in.thickness;
  solid.normal = in.extrusion;
  return solid;
}

template <class T>
T convert_ray(const DwgRay& in) {
  T ray;
  ray.base_point = in.base_point;
  ray.direction = in.direction;
  return ray;
}

LwPolyline convert_lwpolyline(const DwgLwPolyline& in) {
  LwPolyline p;
  p.vertices.reserve(in.vertices.size());
  for (const DwgLwVertex& v : in.vertices) p.vertices.push_back(LwVertex{v.x, v.y, v.bulge, v.start_width, v.end_width, v.id});
  p.constant_width = in.constant_width;
  p.elevation = in.elevation;
  p.thickness = in.thickness;
  p.normal = in.normal;
  // Only these two bits of the record's flags survive as booleans; the others are not carried
  // over.
  p.closed = (in.flags & lwpolyline_flag::kClosed) != 0;
  p.plinegen = (in.flags & lwpolyline_flag::kPlinegen) != 0;
  return p;
}

MLine convert_mline(const DwgMLine& in) {
  MLine m;
  // Values other than 0, 1 and 2 fall back to 1, so a stored 5 becomes 1.
  m.justification = in.justification == 0 || in.justification == 2 ? in.justification : 1;
  m.scale = in.scale;
  m.start_point = in.base_point;
  m.normal = in.extrusion;
  m.flags = static_cast<std::uint8_t>(in.flags);
  m.style_element_count = in.lines_per_vertex;
  m.vertices.reserve(in.vertices.size());
  for (const DwgMLineVertex& v : in.vertices) {
    MLineVertex vertex;
    vertex.position = v.point;
    vertex.direction = v.direction;
    vertex.miter_direction = v.miter_direction;
    vertex.elements.reserve(v.lines.size());
    // Each element keeps its segment and fill parameters as read, in the order of the record's
    // lines, so an element's index still matches its line.
    for (const DwgMLineSegment& s : v.lines) vertex.elements.push_back(MLineElement{s.segment_parameters, s.fill_parameters});
    m.vertices.push_back(std::move(vertex));
  }
  // A null style leaves style_handle as it was constructed, rather than storing a null handle.
  if (!in.style.is_null()) m.style_handle = in.style;
  return m;
}

// Taken by value so that the OLE data can be moved out instead of copied. The two corners are read
// from in.data before that move, and nothing reads it afterwards.
Ole2Frame convert_ole2_frame(DwgOle2Frame in) {
  Ole2Frame frame;
  // Types 1 and 3 are kept and everything else becomes 2; likewise a mode other than 1 gives tile
  // mode 0.
  frame.object_type = in.object_type == 1 || in.object_type == 3 ? static_cast<std::uint16_t>(in.object_type) : 2;
  frame.upper_left = in.data.upper_left;
  frame.lower_right = in.data.lower_right;
  frame.ole_data = std::move(in.data);
  frame.tile_mode = in.mode == 1 ? 1 : 0;
  frame.flag = in.trailing_byte;
  return frame;
}

// Fills the shared DimensionBase part in place, then wraps the concrete kind in Dimension. The
// caller sets the kind's own points first, since the object is moved away here.
template <class D>
Dimension finish_dimension(D kind, const DwgDimensionCommon& common, const TableNameMaps& names) {
  convert_dimension_common(kind, common, names);
  return Dimension(std::move(kind));
}

// Each case reads the body with the reader for its kind, because the records differ in which
// points they hold and in what order. convert_fixed_entity calls this only for the kinds listed,
// so the default branch produces nothing and is not reached from there.
void convert_dimension(EntityConversion& r) {
  DwgObjectReader& reader = r.reader;
  const std::uint8_t f = r.family();
  const TableNameMaps& names = r.names();
  switch (r.entry.kind) {
    case k::kDimensionOrdinate: {
      const DwgOrdinateDimension in = read_ordinate_dimension(reader, f);
      OrdinateDimension d;
      d.definition_point = d.definition_point_copy = in.definition_point;
      d.feature_location = in.feature_location;
      d.leader_endpoint = in.leader_end_point;
      d.ordinate_type_x = in.x_type;
      r.finish(finish_dimension(std::move(d), in.common, names));
      return;
    }
    case k::kDimensionLinear: {
      const DwgLinearDimension in = read_linear_dimension(reader, f);
      LinearDimension d(in.first_extension_point, in.second_extension_point);
      d.definition_point = d.definition_point_copy = in.definition_point;
      d.oblique_angle = in.oblique_angle;
      d.rotation = in.rotation;
      r.finish(finish_dimension(std::move(d), in.common, names));
      return;
    }
    case k::kDimensionAligned: {
      const DwgAlignedDimension in = read_aligned_dimension(reader, f);
      AlignedDimension d(in.first_extension_point, in.second_extension_point);
      d.definition_point = d.definition_point_copy = in.definition_point;
      d.oblique_angle = in.oblique_angle;
      r.finish(finish_dimension(std::move(d), in.common, names));
      return;
    }
    case k::kDimensionAngular3Point: {
      const DwgAngular3PointDimension in = read_angular_3point_dimension(reader, f);
      Angular3PointDimension d;
      d.definition_point = d.definition_point_copy = in.definition_point;
      d.first_point = in.point_13;
      d.second_point = in.point_14;
      d.angle_vertex = in.point_15;
      r.finish(finish_dimension(std::move(d), in.common, names));
      return;
    }
    case k::kDimensionAngular2Line: {
      const DwgAngular2LineDimension in = read_angular_2line_dimension(reader, f);
      Angular2LineDimension d;
      // Only x and y are taken from the record's arc point; z is set to 0.
      d.arc_point = Vector3{in.arc_point.x, in.arc_point.y, 0.0};
      d.first_line_start = in.point_13;
      d.first_line_end = in.point_14;
      d.second_line_point = in.point_15;
      // The last point of the record is the definition point.
      d.definition_point = d.definition_point_copy = in.point_16;
      r.finish(finish_dimension(std::move(d), in.common, names));
      return;
    }
    // Both kinds share one record layout and one reader. The kind decides which of the two stored
    // points becomes the definition point, so the branches must not be merged.
    case k::kDimensionRadius:
    case k::kDimensionDiameter: {
      const DwgRadialDimension in = read_radial_dimension(reader, f);
      if (r.entry.kind == k::kDimensionRadius) {
        RadiusDimension d(in.definition_point, in.chord_point);
        d.definition_point = in.definition_point;
        d.leader_length = in.leader_length;
        r.finish(finish_dimension(std::move(d), in.common, names));
      } else {
        // A diameter record holds its point on the curve first and its definition point second.
        DiameterDimension d(in.chord_point, in.definition_point);
        d.definition_point = in.chord_point;
        d.leader_length = in.leader_length;
        r.finish(finish_dimension(std::move(d), in.common, names));
      }
      return;
    }
    default: return;
  }
}

// Must run before r.common is moved, since has_ds_data steers both the geometry read and the
// history handle. Callers meet this by passing the result straight to r.finish.
template <class T>
T modeler_entity(EntityConversion& r) {
  T entity;
  entity.modeler = convert_modeler_geometry(
      read_modeler_geometry(r.reader, r.family(), r.version(), r.common.has_ds_data, false, false));
  // From R2007 on, a Solid3D record is read with a history handle in every case, a Body record
  // only without data-store data, and a Region never. The read comes after the geometry because
  // both use the same reader; a null handle leaves history_handle unset.
  const bool history = since(r.family(), R2007) &&
                       (std::is_same_v<T, Solid3D> || (std::is_same_v<T, Body> && !r.common.has_ds_data));
  if (history) {
    const Handle h = r.reader.read_handle();
    if (!h.is_null()) entity.modeler.history_handle = h;
  }
  return entity;
}

// A vertex or attribute record before AC1018 keeps its link to the next one of its owner.
void note_next_link(EntityConversion& r, Handle piece) {
  // next_entity already holds the handle-plus-one default, so a link is recorded even if the
  // record stored none. A repeated handle replaces the earlier link.
  if (before(r.family(), R2004)) r.batch.pending.next_links.insert_or_assign(piece, r.next_entity);
}

// Appends to the list of the owner read from the record, so vertices keep the order in which they
// are decoded. The link is noted first because the vertex is moved on the next line; the visit
// relies on every PendingVertex alternative having a handle member.
void file_vertex(EntityConversion& r, PendingVertex vertex) {
  note_next_link(r, std::visit([](const auto& v) { return v.handle; }, vertex));
  r.batch.pending.vertices[r.read_owner].push_back(std::move(vertex));
}

// Reads from the record's stream, so call it after the body and after any handle stored ahead of
// the owned ones. A second call for the same owner replaces the first list.
void file_owned_records(EntityConversion& r, Handle owner, std::uint32_t owned_count) {
  r.batch.pending.owned.insert_or_assign(owner, record_lists::read_owned_records(r.reader, r.family(), owned_count));
}

// The head is filed as pending rather than finished, because its vertices are separate records
// filed under their owner's handle. r.common is moved into the polyline first, so the handle is
// taken from there and copied before the polyline itself is moved.
template <class T>
void file_polyline(EntityConversion& r, T polyline, std::uint32_t owned_count) {
  polyline.common = std::move(r.common);
  const Handle h = polyline.common.handle;
  file_owned_records(r, h, owned_count);
  r.batch.pending.polylines.emplace_back(h, std::make_shared<T>(std::move(polyline)));
}

}  // namespace

// Returns true once the kind has been dealt with, even if the record was only filed in
// batch.pending and no entity was finished. False means that nothing was read.
bool convert_fixed_entity(EntityConversion& r) {
  DwgObjectReader& reader = r.reader;
  const std::uint8_t f = r.family();
  const TableNameMaps& names = r.names();
  switch (r.entry.kind) {
    case k::kText: r.finish(convert_text(read_text_entity(reader, f), names)); return true;
    case k::kAttrib: {
      const DwgAttribute in = read_attribute(reader, f, r.version());
      AttributeEntity a(in.tag, in.text.value);
      convert_attribute_text(a, in, a.value, names, r.version());
      a.common = std::move(r.common);
      // Uses the attribute's own handle, since r.common has just been moved into it. The attribute
      // then waits under its owner instead of being finished as a separate entity.
      note_next_link(r, a.handle());
      r.batch.pending.attributes[r.read_owner].push_back(std::move(a));
      return true;
    }
    case k::kAttdef: {
      const DwgAttribute in = read_attribute_definition(reader, f, r.version());
      AttributeDefinition a(in.tag, in.prompt, in.text.value);
      convert_attribute_text(a, in, a.default_value, names, r.version());
      r.finish(std::move(a));
      return true;
    }
    // Only the name is read here; the base point is set to the origin.
    case k::kBlock: r.finish(Block(reader.read_text(), Vector3{})); return true;
    case k::kEndblk: r.finish(BlockEnd()); return true;
    // Only the handle of a SEQEND is kept, under its owner; a later one for the same owner
    // replaces it.
    case k::kSeqend: r.batch.pending.seqends.insert_or_assign(r.read_owner, r.common.handle); return true;
    case k::kInsert: {
      const DwgInsert in = read_insert(reader, f);
      Insert insert = convert_insert(in, names);
      // A class-defined type code can also arrive as this kind. For this class one more handle
      // precedes the owned ones, and leaving it unread would shift the whole owned list by one.
      // dxf is null when the type code has no class name.
      if (const std::string* dxf = r.context.classes.dxf_name(r.entry.type_code);
          dxf && ascii_iequals(*dxf, "ACDBVIEWREPBLOCKREFERENCE"))
        insert.reference_handles[0] = reader.read_handle();
      if (in.has_attributes) file_owned_records(r, r.common.handle, in.owned_count);
      r.finish(std::move(insert));
      return true;
    }
    case k::kMinsert: {
      const DwgMInsert in = read_minsert(reader, f);
      Insert insert = convert_insert(in.insert, names);
      if (in.insert.has_attributes) file_owned_records(r, r.common.handle, in.insert.owned_count);
      // A negative count stands for no grid at all.
      insert.column_count = static_cast<std::uint16_t>(std::max<std::int16_t>(in.column_count, 0));
      insert.row_count = static_cast<std::uint16_t>(std::max<std::int16_t>(in.row_count, 0));
      insert.column_spacing = in.column_spacing;
      insert.row_spacing = in.row_spacing;
      // Set for MINSERT only, whatever the counts; the plain INSERT branch leaves it at its
      // default.
      insert.flag = true;
      r.finish(std::move(insert));
      return true;
    }
    // A 2D vertex is filed with just its handle and body, while the other vertex kinds below also
    // keep their common data.
    case k::kVertex2d: file_vertex(r, PendingVertex2d{r.common.handle, read_vertex_2d(reader, f)}); return true;
    case k::kVertex3d:
    case k::kVertexMesh:
    case k::kVertexPface: {
      const DwgVertex3d v = read_vertex_3d(reader);
      // Copied before r.common is moved into the pending vertex. file_vertex needs only read_owner
      // and next_entity from r, so the move does not disturb it.
      const Handle h = r.common.handle;
      file_vertex(r, PendingVertex3d{std::move(r.common), h, v.point, v.flags});
      return true;
    }
    case k::kVertexPfaceFace: {
      const DwgPolyfaceFace face = read_polyface_face(reader);
      const Handle h = r.common.handle;
      file_vertex(r, PendingFaceIndices{std::move(r.common), h,
                                        {face.indices[0], face.indices[1], face.indices[2], face.indices[3]}});
      return true;
    }
    case k::kPolyline2d: {
      const DwgPolyline2d in = read_polyline_2d(reader, f);
      Polyline2D p;
      p.flags = static_cast<std::int16_t>(in.flags);
      p.smooth_surface_type = polyline_curve_type(in.curve_type);
      p.default_start_width = in.start_width;
      p.default_end_width = in.end_width;
      p.thickness = in.thickness;
      p.elevation = in.elevation;
      p.normal = in.extrusion;
      file_polyline(r, std::move(p), in.owned_count);
      return true;
    }
    case k::kPolyline3d: {
      const DwgPolyline3dFlags in = read_polyline_3d_flags(reader, f);
      Polyline3D p;
      p.closed = (in.closed_flags & 1) != 0;
      // Any non-zero value marks the curve as fitted, but only 5, 6 and 8 name a surface type: a
      // stored 4 gives curve_fit true and type 0.
      p.curve_fit = in.curve_flags != 0;
      p.smooth_surface_type = polyline_curve_type(in.curve_flags);
      file_polyline(r, std::move(p), in.owned_count);
      return true;
    }
    case k::kArc: {
      const DwgArc in = read_arc(reader);
      Arc arc(in.center, in.radius, in.start_angle, in.end_angle);
      arc.thickness = in.thickness;
      arc.normal = in.extrusion;
      r.finish(std::move(arc));
      return true;
    }
    case k::kCircle: {
      const DwgCircle in = read_circle(reader);
      Circle circle(in.center, in.radius);
      circle.thickness = in.thickness;
      circle.normal = in.extrusion;
      r.finish(std::move(circle));
      return true;
    }
    case k::kLine: {
      const DwgLine in = read_line(reader, f);
      Line line(in.start, in.end);
      line.thickness = in.thickness;
      line.normal = in.extrusion;
      r.finish(std::move(line));
      return true;
    }
    case k::kDimensionOrdinate:
    case k::kDimensionLinear:
    case k::kDimensionAligned:
    case k::kDimensionAngular3Point:
    case k::kDimensionAngular2Line:
    case k::kDimensionRadius:
    case k::kDimensionDiameter: convert_dimension(r); return true;
    case k::kPoint: {
      const DwgPoint in = read_point(reader);
      Point point(in.position);
      point.thickness = in.thickness;
      point.normal = in.extrusion;
      point.x_axis_angle = in.x_axis_angle;
      r.finish(std::move(point));
      return true;
    }
    case k::k3dFace: {
      const Dwg3dFace in = read_3dface(reader, f);
      Face3D face;
      for (std::size_t i = 0; i < 4; ++i) face.corners[i] = in.corners[i];
      face.invisible_edges = static_cast<std::uint8_t>(in.invisible_edges);
      r.finish(std::move(face));
      return true;
    }
    case k::kPolylinePface: {
      // The head contributes only its count of owned records; everything else in the mesh comes
      // from its vertex and face records.
      file_polyline(r, PolyfaceMesh(), read_polyface_mesh(reader, f).owned_count);
      return true;
    }
    case k::kPolylineMesh: {
      const DwgPolygonMesh in = read_polygon_mesh(reader, f);
      PolygonMesh mesh;
      // The mask clears bits 0x08 and 0x40 and everything above 0xFF, so 0x59 becomes 0x11.
      mesh.flags = static_cast<std::int16_t>(in.flags & 0xB7);
      mesh.m_count = static_cast<std::int16_t>(in.m_vertex_count);
      mesh.n_count = static_cast<std::int16_t>(in.n_vertex_count);
      mesh.m_density = static_cast<std::int16_t>(in.m_density);
      mesh.n_density = static_cast<std::int16_t>(in.n_density);
      mesh.smooth_surface_type = polyline_curve_type(in.curve_type);
      mesh.normal = Vector3{0, 0, 1};
      file_polyline(r, std::move(mesh), in.owned_count);
      return true;
    }
    case k::kSolid:
    case k::kTrace: {
      // SOLID and TRACE have the same body, so both become a Solid and the trace flag alone tells
      // them apart.
      Solid solid = convert_solid_like<Solid>(read_solid(reader));
      solid.trace = r.entry.kind == k::kTrace;
      r.finish(std::move(solid));
      return true;
    }
    case k::kShape: {
      const DwgShape in = read_shape(reader);
      Shape shape;
      shape.insertion_point = in.insertion_point;
      shape.size = in.scale;
      shape.rotation = in.rotation;
      shape.relative_x_scale = in.width_factor;
      shape.oblique_angle = in.oblique_angle;
      shape.thickness = in.thickness;
      shape.shape_number = in.shape_number;
      shape.normal = in.normal;
      // The style stays a handle here and is not resolved to a name, unlike the style of TEXT.
      shape.style_handle = in.style;
      r.finish(std::move(shape));
      return true;
    }
    // The body is read as an argument and is therefore complete before convert_viewport takes the
    // handle block from the same reader. HATCH below depends on the same order.
    case k::kViewport: r.finish(convert_viewport(read_viewport(reader, f), f, reader)); return true;
    case k::kEllipse: {
      const DwgEllipse in = read_ellipse(reader);
      Ellipse e;
      e.center = in.center;
      e.major_axis = in.major_axis;
      e.normal = in.normal;
      e.minor_axis_ratio = in.axis_ratio;
      e.start_parameter = in.start_parameter;
      e.end_parameter = in.end_parameter;
      r.finish(std::move(e));
      return true;
    }
    case k::kSpline: r.finish(convert_spline(read_spline(reader, f, r.version()))); return true;
    case k::kRegion: r.finish(modeler_entity<Region>(r)); return true;
    case k::k3dSolid: r.finish(modeler_entity<Solid3D>(r)); return true;
    case k::kBody: r.finish(modeler_entity<Body>(r)); return true;
    case k::kRay: r.finish(convert_ray<Ray>(read_ray(reader))); return true;
    case k::kXLine: r.finish(convert_ray<XLine>(read_ray(reader))); return true;
    case k::kMText: r.finish(convert_mtext(read_mtext(reader, f, r.version()), names)); return true;
    case k::kLeader: r.finish(convert_leader(read_leader(reader, f, r.version()), r.version(), names)); return true;
    case k::kTolerance: {
      const DwgTolerance in = read_tolerance(reader, f);
      Tolerance t;
      t.text = in.text;
      t.insertion_point = in.insertion_point;
      t.x_direction = in.x_direction;
      t.normal = in.normal;
      t.text_height = in.text_height;
      t.text_gap = in.dimension_gap;
      t.legacy_short = in.leading_short;
      // A null style leaves both fields at their defaults. A handle without a known name is still
      // kept as the reference, with "Standard" as the style name.
      if (!in.dimension_style.is_null()) {
        t.reference_value = in.dimension_style;
        t.dimension_style = dimension_style_name(names, in.dimension_style);
      }
      r.finish(std::move(t));
      return true;
    }
    case k::kMLine: {
      auto in = read_mline(reader);
      // A failed read aborts the record with the reader's message. Returning false instead would
      // pass a partly consumed reader to convert_class_entity.
      if (!in) throw RecordDecodeAbort(in.error().message());
      r.finish(convert_mline(*in));
      return true;
    }
    case k::kOle2Frame: r.finish(convert_ole2_frame(read_ole2_frame(reader, f))); return true;
    case k::kLwPolyline: r.finish(convert_lwpolyline(read_lwpolyline(reader, f, false))); return true;
    case k::kHatch: r.finish(convert_hatch(read_hatch(reader, f, false), reader)); return true;
    default: return false;
  }
}

}  // namespace zaruziru
