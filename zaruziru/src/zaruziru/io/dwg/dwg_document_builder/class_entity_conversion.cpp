// The entity classes a drawing declares in its class list, ACAD_PROXY_ENTITY, OLEFRAME, and every
// entity record nothing else takes, which is kept whole as an UnknownEntity.
#include <fmt/format.h>

#include <algorithm>

#include "zaruziru/io/dwg/dwg_document_builder/annotation_entity_conversion.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/entity_body_conversions.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/entity_conversion.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/object_conversions.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/image_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/mesh_entity.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/point_cloud_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/proxy_entity.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/section_geo_light_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/spline_mline_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/surface_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_objects.hpp"
#include "zaruziru/io/dwg/embedded_entity.hpp"

namespace zaruziru {

namespace {

namespace k = dwg::object_kind;

// The result is an owned copy, so an entity can keep the record's bytes after the reader is gone.
std::vector<std::uint8_t> record_bytes(const DwgObjectReader& r) {
  const auto bytes = r.data.bytes();
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// The parameter converts from whichever payload struct a converter built, so the callers below
// pass theirs straight in; the value is then moved into the entity.
ExtendedEntity extended(ExtendedEntityData data) { return ExtendedEntity(std::move(data)); }

// Reference codes 2 to 5 (soft owner, hard owner, soft pointer, hard pointer) as 1 to 4.
std::uint8_t reference_kind_number(std::uint8_t code) { return code >= 2 && code <= 5 ? code - 1 : 0; }

// Pointers come before owners here, whereas reference_kind_number puts owners first: a soft owner
// gives 3 here and 1 there. A kind outside the four gives 0.
std::uint8_t proxy_reference_kind(DwgProxyReferenceKind kind) {
  switch (kind) {
    case DwgProxyReferenceKind::SoftPointer: return 1;
    case DwgProxyReferenceKind::HardPointer: return 2;
    case DwgProxyReferenceKind::SoftOwner: return 3;
    case DwgProxyReferenceKind::HardOwner: return 4;
    default: return 0;
  }
}

// Gives one entry for each reference, in the same order. Null handles and unknown kinds are kept
// too, so positions in the result match those in the record.
std::vector<ObjectIdReference> proxy_references(const std::vector<DwgProxyHandleRef>& refs) {
  std::vector<ObjectIdReference> out;
  out.reserve(refs.size());
  for (const DwgProxyHandleRef& ref : refs) out.push_back(ObjectIdReference{ref.handle, proxy_reference_kind(ref.kind)});
  return out;
}

// The reader returns one of two shapes. A registered proxy keeps just its payload and references,
// while the plain form is unpacked field by field. The argument is taken by value so that its
// buffers can be moved out instead of copied.
ExtendedEntity convert_proxy(DwgProxyEntity in) {
  if (auto* registered = std::get_if<DwgRegisteredProxy>(&in))
    return extended(RegisteredClassData{std::move(registered->payload), proxy_references(registered->handle_references)});
  // Reached only when the registered form is absent. The reference points into the local argument,
  // which lives until the return, so moving from its members is fine as long as each is moved
  // once.
  auto& p = std::get<DwgProxyEntityData>(in);
  ProxyEntityData out;
  out.class_name = std::move(p.text);
  out.graphics = std::move(p.graphics);
  out.entity_data = std::move(p.data_bits);
  out.further_data = std::move(p.string_bits);
  out.object_ids = proxy_references(p.handle_references);
  // The record's class id is the application's class number, as the proxies of real files hold it
  // beside their DXF twins' 91; the proxy class id of DXF is the record type itself.
  out.class_id = k::kProxyEntity;
  out.application_class_id = p.class_id;
  out.drawing_format = p.version_word;
  out.format_version = static_cast<std::uint32_t>(p.object_version);
  out.maintenance_version = static_cast<std::uint32_t>(p.maintenance_version);
  out.data_in_dxf_form = p.data_format;
  return extended(std::move(out));
}

// Maps the fields one to one onto names that mostly carry a number instead of a meaning; the
// right-hand side tells what each one holds. The four intensity values go to value_40 to value_43
// in index order.
PointCloudData convert_point_cloud(DwgPointCloud in) {
  PointCloudData out;
  out.flags_70 = in.version;
  out.location = in.origin;
  out.name = std::move(in.saved_file_name);
  out.source_files = std::move(in.source_files);
  out.point_11 = in.extents_min;
  out.point_12 = in.extents_max;
  out.value_92 = static_cast<std::int64_t>(in.point_count);
  out.text_3 = std::move(in.ucs_name);
  out.point_13 = in.ucs_origin;
  out.x_axis = in.ucs_x_axis;
  out.y_axis = in.ucs_y_axis;
  out.z_axis = in.ucs_z_axis;
  // Both handles are assigned without a null test, so a null one is passed on as it is.
  // convert_underlay, by contrast, leaves its handle unset in that case.
  out.handle_360 = in.definition;
  out.handle_330 = in.reactor;
  out.flag_290 = in.show_intensity;
  out.flags_71 = in.intensity_scheme;
  out.value_40 = in.intensity_values[0];
  out.value_41 = in.intensity_values[1];
  out.value_42 = in.intensity_values[2];
  out.value_43 = in.intensity_values[3];
  out.further_flag = in.show_clipping;
  out.clip_boundaries.reserve(in.clippings.size());
  // The loop variable is a non-const reference so that each boundary's vertices can be moved out
  // of the argument, which this function owns.
  for (DwgPointCloudClipping& c : in.clippings)
    out.clip_boundaries.push_back(PointCloudClipBoundary{c.inverted, c.type, std::move(c.vertices), c.z_min, c.z_max});
  return out;
}

// The extended form differs from convert_point_cloud in where its values come from: the location
// is the UCS origin, since no separate origin is taken. Two target fields share the number 71, the
// first for the stylization type and the second for the intensity out-of-range setting.
PointCloudExData convert_point_cloud_ex(DwgPointCloudEx in) {
  PointCloudExData out;
  out.flags_70 = in.version;
  out.point_11 = in.extents_min;
  out.point_12 = in.extents_max;
  out.location = in.ucs_origin;
  out.x_axis = in.ucs_x_axis;
  out.y_axis = in.ucs_y_axis;
  out.z_axis = in.ucs_z_axis;
  out.flag_290 = in.locked;
  out.handle_360 = in.definition;
  out.handle_330 = in.reactor;
  out.name = std::move(in.name);
  out.flag_291 = in.first_flag;
  out.flag_292 = in.second_flag;
  out.value_90 = in.intensity_min;
  out.value_91 = in.intensity_max;
  out.first_flags_71 = in.stylization_type;
  out.text_2 = std::move(in.intensity_color_scheme);
  out.text_3 = std::move(in.current_color_scheme);
  out.text_4 = std::move(in.classification_color_scheme);
  out.value_40 = in.elevation_min;
  out.value_41 = in.elevation_max;
  out.second_flags_71 = in.intensity_out_of_range;
  out.flags_72 = in.elevation_out_of_range;
  out.flag_293 = in.trailing_flags[0];
  out.flag_294 = in.trailing_flags[1];
  out.flag_295 = in.trailing_flags[2];
  // Packs two 32-bit values into one 64-bit value, the first in the low half. First 5 and second 1
  // give 5 + 4294967296 = 4294967301. The step through uint32 matters: a first value of -1 gives
  // 0xFFFFFFFF, while widening it directly would set the high half as well and wipe out the second
  // value.
  out.value_64 = static_cast<std::uint64_t>(static_cast<std::uint32_t>(in.first_value)) |
                 (static_cast<std::uint64_t>(static_cast<std::uint32_t>(in.second_value)) << 32);
  // Each boundary is filled field by field, its plane point becoming the origin and its two
  // directions the u and v axes. Only the point list is moved; the rest are plain copies.
  for (DwgPointCloudCropping& c : in.croppings) {
    PointCloudCropBoundary b;
    b.type = c.type;
    b.first_flag = c.first_flag;
    b.second_flag = c.second_flag;
    b.origin = c.plane_point;
    b.u_axis = c.x_direction;
    b.v_axis = c.y_direction;
    b.vertices = std::move(c.points);
    out.cropping_boundaries.push_back(std::move(b));
  }
  return out;
}

SectionObjectData convert_section_object(DwgSectionObject in) {
  SectionObjectData out;
  out.state = in.state;
  out.flags = in.flags;
  out.name = std::move(in.name);
  out.vertical_direction = in.vertical_direction;
  out.top_height = in.top_height;
  out.bottom_height = in.bottom_height;
  out.indicator_transparency = in.indicator_transparency;
  out.indicator_color = in.indicator_color;
  out.vertices = std::move(in.vertices);
  out.back_line_vertices = std::move(in.back_line_vertices);
  out.geometry_settings_handle = in.section_settings;
  return out;
}

// The two generic flags hold different facts: first_flag says whether the text is shown,
// second_flag whether the record claims to have one.
PositionMarkerData convert_position_marker(const DwgGeoPositionMarker& in, const TableNameMaps& names) {
  PositionMarkerData out;
  out.type = in.type;
  out.position = in.position;
  out.scale = in.radius;
  out.notes = in.notes;
  out.landing_gap = in.landing_gap;
  out.first_flag = in.text_visible;
  out.text_alignment = in.text_alignment;
  out.second_flag = in.has_text;
  // The label exists only when the reader delivered a text. second_flag is copied from the record
  // on its own and does not decide this, so test the label itself before using it.
  if (in.text) out.label.ensure() = convert_mtext(*in.text, names);
  return out;
}

RTextData convert_rtext(const DwgRText& in, const TableNameMaps& names) {
  RTextData out;
  out.insertion_point = in.insertion_point;
  out.normal = in.extrusion;
  out.rotation = in.rotation;
  out.text_height = in.height;
  out.type_flags = in.flags;
  out.contents = in.contents;
  // The name is looked up through the table maps, which are filled before entity records are
  // decoded. The lookup runs for a null style too, but the handle is then left unset.
  out.style_name = text_style_name(names, in.style);
  if (!in.style.is_null()) out.style_handle = in.style;
  return out;
}

CoordinationModelData convert_coordination_model(const DwgCoordinationModel& in) {
  CoordinationModelData out;
  out.flags = in.version;
  out.definition_handle = in.model_definition;
  out.transform = in.transform;
  out.unit_factor = in.unit_scale_factor;
  return out;
}

// Copies the basic light fields first and adds the photometric part only when the reader found
// one. The flag has_extended_properties comes from the record, whereas extended_properties follows
// the data actually read.
Light convert_light(DwgLight in) {
  Light l;
  l.version = in.version;
  l.name = std::move(in.name);
  l.light_type = in.light_type;
  l.status = in.on;
  l.color = in.color;
  l.plot_glyph = in.plot_glyph;
  l.intensity = in.intensity;
  l.position = in.position;
  l.target = in.target;
  l.attenuation_type = in.attenuation_type;
  l.use_attenuation_limits = in.use_attenuation_limits;
  l.attenuation_start = in.attenuation_start_limit;
  l.attenuation_end = in.attenuation_end_limit;
  l.hotspot_angle = in.hotspot_angle;
  l.falloff_angle = in.falloff_angle;
  l.cast_shadows = in.cast_shadows;
  l.shadow_type = in.shadow_type;
  l.shadow_map_size = in.shadow_map_size;
  l.shadow_softness = in.shadow_map_softness;
  l.has_extended_properties = in.has_photometric_section;
  if (in.photometry) {
    const DwgLightPhotometry& p = *in.photometry;
    LightExtendedProperties x;
    x.flag = p.has_web_file;
    x.file_name = p.web_file;
    // These arrays are filled by position, so the order inside the braces is part of the mapping.
    // The reader's unnamed doubles are split between two of them: index 0 closes values_46, and 1
    // to 5 fill values_50.
    x.values_40 = {p.physical_intensity, p.illuminance_distance, p.lamp_color_temperature};
    x.vector = Vector3{p.web_values[0], p.web_values[1], p.web_values[2]};
    x.values_46 = {p.extended_light_length, p.extended_light_width, p.extended_light_radius, p.doubles[0]};
    x.values_50 = {p.doubles[1], p.doubles[2], p.doubles[3], p.doubles[4], p.doubles[5]};
    // Four named settings come first, then the three unnamed shorts and the last short, eight
    // values in all.
    x.values_70 = {p.physical_intensity_method, p.lamp_color_type, p.lamp_color_preset, p.extended_light_shape,
                   p.shorts[0],                 p.shorts[1],      p.shorts[2],         p.last_short};
    l.extended_properties = std::move(x);
  }
  return l;
}

// Unlike most converters here, this one reads the record itself. The spline comes first and leaves
// the data reader at the helix fields, so the calls below must stay in this order: every read
// starts where the previous one ended.
Helix read_helix(EntityConversion& r) {
  Helix h;
  h.spline = convert_spline(read_spline(r.reader, r.family(), r.version()));
  BitReader& d = r.reader.data;
  h.major_release = d.read_bit_long_signed();
  h.maintenance_release = d.read_bit_long_signed();
  h.axis_base_point = d.read_point3();
  h.start_point = d.read_point3();
  h.axis_vector = d.read_point3();
  h.radius = d.read_bit_double();
  h.turns = d.read_bit_double();
  h.turn_height = d.read_bit_double();
  h.handedness = d.read_bit() ? 1 : 0;
  const std::uint8_t constraint = d.read_raw_char();
  // Only 1 and 2 are kept as they are; any other byte becomes 0, so a stored 7 gives 0. The byte
  // is read in either case.
  h.constraint = constraint == 1 || constraint == 2 ? constraint : 0;
  return h;
}

// One reader serves all three underlay kinds, so the record kind has to be passed in to tell them
// apart.
Underlay convert_underlay(const DwgUnderlay& in, dwg::ObjectKind kind) {
  Underlay u;
  // PDF gives 0, DWF 1 and everything else 2. The dispatcher sends just one further kind here,
  // DGN.
  u.underlay_type = kind == k::kPdfUnderlay ? 0 : kind == k::kDwfUnderlay ? 1 : 2;
  u.normal = in.normal;
  u.insertion_point = in.insertion_point;
  u.rotation = in.rotation;
  u.x_scale = in.scale.x;
  u.y_scale = in.scale.y;
  u.z_scale = in.scale.z;
  u.contrast = in.contrast;
  u.fade = in.fade;
  u.clip_boundary = in.clip_vertices;
  // Keeps the low five bits. Bit 0x10 stays in the flags and is also given out as clip_inverted:
  // stored flags 0x33 give 0x13 and true.
  u.flags = static_cast<std::uint8_t>(in.flags & 0x1F);
  u.clip_inverted = (in.flags & 0x10) != 0;
  if (!in.definition.is_null()) u.definition_handle = in.definition;
  return u;
}

// The code picks the variant of the surface. convert_class_entity hands the same code to the
// reader and to convert_surface, so that the body read and the data built are of one kind. Kinds
// not listed count as a plain surface.
std::uint8_t surface_code(dwg::ObjectKind kind) {
  switch (kind) {
    case k::kNurbSurface: return surface_kind::kNurbs;
    case k::kSweptSurface: return surface_kind::kSwept;
    case k::kRevolvedSurface: return surface_kind::kRevolved;
    case k::kLoftedSurface: return surface_kind::kLofted;
    case k::kExtrudedSurface: return surface_kind::kExtruded;
    case k::kPlaneSurface: return surface_kind::kPlane;
    default: return surface_kind::kSurface;
  }
}

// Has three outcomes. Without an embedded entity the source stays at its defaults; an entity kept
// raw gives its type, bit count and bytes; a decoded one gives its type, the entity object and the
// bytes it was read from. In the decoded case bit_count is not set here.
SurfaceSource surface_source(DwgEmbeddedItem item) {
  SurfaceSource source;
  std::optional<dwg::EmbeddedEntity>& embedded = item.entity;
  if (!embedded) return source;
  // The type code must be taken before either branch below moves the embedded entity's contents
  // away.
  source.object_type = dwg::embedded_type_code(*embedded);
  if (auto* raw = std::get_if<dwg::RawEmbeddedEntity>(&*embedded)) {
    source.bit_count = raw->bit_count;
    source.bytes = std::move(raw->bytes);
    return source;
  }
  // The entity is moved out of the variant, and source.entity takes over the resulting pointer.
  // The bytes come from the item itself, not from the moved entity, so they are still intact on
  // the next line.
  source.entity.reset(dwg::embedded_entity_pointer(std::move(*embedded)));
  source.bytes_as_read = std::move(item.bytes);
  return source;
}

// Covers what extruded and swept surfaces have in common. The transforms and the reference vector
// are left to the callers, because the two surfaces store them in different fields.
void take_sweep_options(SweepOptions& out, const DwgSweepOptions& in) {
  out.draft_angle = in.draft_angle;
  out.draft_start_distance = in.draft_start_distance;
  out.draft_end_distance = in.draft_end_distance;
  out.twist_angle = in.twist_angle;
  out.scale_factor = in.scale_factor;
  out.align_angle = in.align_angle;
  out.sweep_alignment = in.first_option;
  out.option_71 = in.second_option;
  // SweepFlags is filled by position, so this order has to match the order in which its members
  // are declared.
  out.flags = SweepFlags{in.solid, in.align_start, in.bank, in.base_point_set, in.sweep_entity_transform_computed,
                         in.path_entity_transform_computed};
  out.twist_reference_z_code_3 = in.twist_reference_z_code_3;
}

// Sets the modeler data and isolines for every surface, then the part that belongs to its kind.
// Each branch requires both that the block read is of that kind and that the code gave kind_data
// the matching alternative. When the two disagree, or the surface has no block of its own, no
// branch runs and the surface keeps just the common fields.
Surface convert_surface(DwgSurface in, std::uint8_t code) {
  Surface s(code);
  s.modeler = convert_modeler_geometry(std::move(in.modeler));
  s.u_isolines = in.u_isolines;
  s.v_isolines = in.v_isolines;
  // A format version of 0 means none was given, so the field keeps the value the constructor left.
  if (in.modeler_format_version != 0) s.modeler_format_version = in.modeler_format_version;
  if (auto* e = std::get_if<DwgExtrudedSurface>(&in.block); e && std::holds_alternative<ExtrudedSurfaceData>(s.kind_data)) {
    auto& out = std::get<ExtrudedSurfaceData>(s.kind_data);
    // The shared helper does not touch the transforms, so they are set below. The extruded surface
    // takes its sweep and path transforms from the sweep options, having just one transform of its
    // own.
    take_sweep_options(out, e->sweep);
    out.sweep_vector = e->sweep_vector;
    out.extruded_entity_transform = e->transform;
    out.sweep_entity_transform = e->sweep.sweep_entity_transform;
    out.path_entity_transform = e->sweep.path_entity_transform;
    out.reference_vector = e->sweep.twist_reference;
    out.extruded_entity = surface_source(std::move(e->profile));
  } else if (auto* l = std::get_if<DwgLoftedSurface>(&in.block); l && std::holds_alternative<LoftedSurfaceData>(s.kind_data)) {
    auto& out = std::get<LoftedSurfaceData>(s.kind_data);
    out.loft_entity_transform = l->transform;
    out.lofting_type = l->lofting_type;
    out.start_draft_angle = l->start_draft_angle;
    out.end_draft_angle = l->end_draft_angle;
    out.start_draft_magnitude = l->start_draft_magnitude;
    out.end_draft_magnitude = l->end_draft_magnitude;
    out.flags = l->flags;
    out.first_handles = l->cross_section_handles;
    out.second_handles = l->guide_handles;
    // A null path handle leaves handle_350 unset instead of storing a null reference.
    if (!l->path_handle.is_null()) out.handle_350 = l->path_handle;
    // Sections and guides keep their order, and an item without an embedded entity still adds a
    // default source, so positions match those in the record.
    for (DwgEmbeddedItem& section : l->cross_sections) out.cross_sections.push_back(surface_source(std::move(section)));
    for (DwgEmbeddedItem& guide : l->guides) out.guides.push_back(surface_source(std::move(guide)));
    out.path_entity = surface_source(std::move(l->path));
  } else if (auto* v = std::get_if<DwgRevolvedSurface>(&in.block); v && std::holds_alternative<RevolvedSurfaceData>(s.kind_data)) {
    auto& out = std::get<RevolvedSurfaceData>(s.kind_data);
    out.axis_point = v->axis_point;
    out.axis_vector = v->axis_vector;
    out.revolve_angle = v->revolve_angle;
    out.start_angle = v->start_angle;
    out.revolved_entity_transform = v->transform;
    out.draft_angle = v->draft_angle;
    out.start_draft_distance = v->start_draft_distance;
    out.end_draft_distance = v->end_draft_distance;
    out.twist_angle = v->twist_angle;
    out.solid = v->solid;
    out.close_to_axis = v->close_to_axis;
    // Noted before the profile is moved, so the test below does not have to rely on what a
    // moved-from item reports.
    const bool embedded = v->profile.entity.has_value();
    out.revolved_entity = surface_source(std::move(v->profile));
    // Without an embedded profile surface_source returns defaults, and the block's two leading
    // values then serve as type and bit count. With a profile, those fields are left as
    // surface_source filled them.
    if (!embedded) {
      out.revolved_entity.object_type = static_cast<std::uint32_t>(v->first_value);
      out.revolved_entity.bit_count = static_cast<std::uint32_t>(v->second_value);
    }
  } else if (auto* w = std::get_if<DwgSweptSurface>(&in.block); w && std::holds_alternative<SweptSurfaceData>(s.kind_data)) {
    auto& out = std::get<SweptSurfaceData>(s.kind_data);
    out.leading_value = w->leading_value;
    take_sweep_options(out, w->sweep);
    out.reference_vector = w->sweep.twist_reference;
    // A swept surface has two pairs of transforms. The matrices of its own block go here, and
    // those inside the sweep options go to the second_ fields below. An extruded surface stores
    // its options' pair under the plain names, so the two branches cannot be merged as they stand.
    out.sweep_entity_transform = w->sweep_entity_matrix;
    out.path_entity_transform = w->path_entity_matrix;
    out.second_sweep_entity_transform = w->sweep.sweep_entity_transform;
    out.second_path_entity_transform = w->sweep.path_entity_transform;
    out.sweep_entity = surface_source(std::move(w->sweep_entity));
    out.path_entity = surface_source(std::move(w->path_entity));
  } else if (auto* n = std::get_if<DwgNurbsSurface>(&in.block); n && std::holds_alternative<NurbsSurfaceData>(s.kind_data)) {
    auto& out = std::get<NurbsSurfaceData>(s.kind_data);
    out.value_170 = n->value;
    out.flag = n->cv_hull_display;
    out.points = n->vectors;
  }
  return s;
}

// Serves raster images and wipeouts, which share one record layout. The caller passes in a
// constructed object, and whatever is not assigned here keeps the value its constructor gave it.
template <class T>
T convert_image(const DwgRasterImage& in, T image, bool clip_mode) {
  image.class_version = in.class_version;
  image.insertion_point = in.insertion_point;
  image.u_vector = in.u_vector;
  image.v_vector = in.v_vector;
  image.width_pixels = in.size_pixels.x;
  image.height_pixels = in.size_pixels.y;
  // Only the low four display bits are kept: 0x1F becomes 15.
  image.display_flags = static_cast<std::int16_t>(in.display_properties & 0x0F);
  image.clipping = in.clipping ? 1 : 0;
  image.brightness = in.brightness;
  image.contrast = in.contrast;
  image.fade = in.fade;
  // Taken for images alone. A wipeout passes false and keeps its own default, even though the
  // reader delivered a value.
  if (clip_mode) image.clip_mode = in.clip_mode;
  // Type 1 stays 1 and every other value becomes 2, so a stored 0 is treated like 2.
  image.clip_boundary_type = in.clip_boundary_type == 1 ? 1 : 2;
  image.clip_boundary = in.clip_vertices;
  // A null handle turns into an empty optional, so users of the image test for presence instead of
  // comparing with null. The optional type is spelled out because nullopt and a Handle have no
  // common type for the conditional.
  image.image_def_handle = in.image_definition.is_null() ? std::nullopt : std::optional<Handle>(in.image_definition);
  image.image_def_reactor_handle =
      in.image_definition_reactor.is_null() ? std::nullopt : std::optional<Handle>(in.image_definition_reactor);
  return image;
}

// Takes the mesh by value so that the vertex list can be moved. Faces are copied element by
// element into the target's own list type.
Mesh convert_mesh(DwgMesh in) {
  Mesh m;
  m.version = in.version;
  m.blend_crease = in.blend_crease;
  m.subdivision_level = in.subdivision_level;
  m.vertices = std::move(in.vertices);
  m.faces.reserve(in.faces.size());
  for (const auto& face : in.faces) m.faces.emplace_back(face.begin(), face.end());
  m.edges.reserve(in.edges.size());
  for (std::size_t i = 0; i < in.edges.size(); ++i) {
    MeshEdge edge;
    edge.first = in.edges[i][0];
    edge.second = in.edges[i][1];
    // Creases run parallel to the edges but may be fewer, hence the index test. A crease of 0.0
    // counts as none. With three edges and creases 0.0 and 2.5, just the second edge gets a value;
    // the first is zero and the third has no entry.
    if (i < in.creases.size() && in.creases[i] != 0.0) edge.crease = in.creases[i];
    m.edges.push_back(edge);
  }
  m.reserved = in.trailing_value;
  return m;
}

// The class's DXF name, or its class name when it has none.
std::string class_dxf_name(const ClassMaps& classes, std::uint16_t number, const std::string& class_name) {
  // The lookup may find nothing or find an empty name; both lead to the class name.
  const std::string* dxf = classes.dxf_name(number);
  return dxf && !dxf->empty() ? *dxf : class_name;
}

// The rest of the record's main data as chunks, and its handle references up to the first null.
RegisteredClassData raw_class_entity(EntityConversion& r, std::string dxf_name, std::string class_name) {
  DwgObjectReader& reader = r.reader;
  const std::int64_t position = reader.data.position();
  // Compares before subtracting: a position beyond data_end would otherwise give a negative
  // difference, and the cast would turn it into an enormous bit count.
  const std::uint64_t bits = reader.data_end > position ? static_cast<std::uint64_t>(reader.data_end - position) : 0;
  const std::vector<std::uint8_t> bytes = record_lists::read_packed_bits(reader.data, bits);
  RegisteredClassData out;
  out.payload.first_name = std::move(dxf_name);
  out.payload.second_name = std::move(class_name);
  // The bit count is capped at UINT32_MAX because the parameter is 32 bits wide; a plain cast
  // would wrap a larger count to a small one.
  out.payload.data = split_binary_chunks(bytes, static_cast<std::uint32_t>(std::min<std::uint64_t>(bits, UINT32_MAX)), 1);
  BitReader& handles = reader.handle_reader();
  // A handle reference takes at least one byte, its code and length, so fewer than 8 remaining
  // bits are padding and end the list.
  while (handles.bits_left() >= 8) {
    // The record's own handle is the base for references stored as an offset from it.
    const HandleReference ref = handles.read_handle_reference(reader.record_handle);
    if (ref.handle.is_null()) break;
    // The stored kind depends on ref.code alone: code 4 gives 3, and a code outside 2 to 5 gives 0
    // while its handle is still kept.
    out.object_ids.push_back(ObjectIdReference{ref.handle, reference_kind_number(ref.code)});
  }
  return out;
}

// Reads the border in record order: two handles, a flag short, then eight raw doubles. handle_a
// must be read before handle_b, since both come from the same sequence.
DrawingView read_view_border(EntityConversion& r) {
  DrawingView v;
  v.handle_a = r.reader.read_handle();
  v.handle_b = r.reader.read_handle();
  BitReader& d = r.reader.data;
  v.flags = d.read_bit_short_signed();
  std::array<double, 8> values{};
  // The doubles are read in one pass and shared out afterwards: 0 and 1 make the first corner, 2
  // and 3 the second, 4 and 5 the loose reals, 6 and 7 the anchor.
  for (double& value : values) value = d.read_raw_double();
  v.first_corner = Vector2{values[0], values[1]};
  v.second_corner = Vector2{values[2], values[3]};
  v.reals[0] = values[4];
  v.reals[1] = values[5];
  v.anchor_point = Vector2{values[6], values[7]};
  return v;
}

// Upper bound for the segments of one section symbol, so that a damaged record cannot grow the
// list without limit.
constexpr std::int32_t kMaxSectionSymbolItems = 1'000'000;

// The fixed head mixes values of the data with two handles, and the order of the reads is the
// order of the record. The segments follow until the data runs out.
SectionLine read_section_symbol(EntityConversion& r) {
  DwgObjectReader& reader = r.reader;
  BitReader& d = reader.data;
  SectionLine s;
  s.view_flags[0] = d.read_bit_short_signed();
  s.view_handle_a = reader.read_handle();
  s.view_real = d.read_bit_double();
  s.view_handle_b = reader.read_handle();
  s.view_flags[1] = d.read_bit_short_signed();
  s.symbol_flags = d.read_bit_short_signed();
  // The counts are stored for the document but do not steer the loop below, which goes by the
  // remaining bits.
  for (std::int32_t& value : s.counts) value = d.read_bit_long_signed();
  // The segments have no count: they fill the rest of the record's data, each at least two points,
  // a real and a byte.
  constexpr std::int64_t kMinSegmentBits = 7 * kMinBdBits + 8;
  // Two points of three coordinates and one real make the seven doubles of the minimum. The label
  // is left out of it, so a remainder below the minimum cannot hold another segment and is left
  // unread. The test of ran_over ends the loop once a read has gone past the data.
  while (s.vertices.size() < static_cast<std::size_t>(kMaxSectionSymbolItems) &&
         reader.data_end - static_cast<std::int64_t>(d.position()) >= kMinSegmentBits &&
         !reader.ran_over()) {
    SectionLineVertex v;
    v.point = d.read_point3();
    v.value = d.read_bit_double();
    v.label = reader.read_text();
    v.second_point = d.read_point3();
    v.flag = d.read_raw_char();
    s.vertices.push_back(std::move(v));
  }
  // Called once the counts and all the vertices are in place, so it must stay after the loop.
  s.sync();
  return s;
}

// Classes whose records are kept as raw chunks and references. The entries are compared with the
// class name, not the DXF name, and must match exactly, including case.
constexpr std::string_view kRawClassEntities[] = {"PtDbWall",
                                                  "mcsDbObject",
                                                  "mcsDbObjectLevelMark",
                                                  "mcsDbObjectNotePosition",
                                                  "mcsDbObjectRelationMark",
                                                  "AcDbProxyEntityWrapper"};

// For these classes only the kind is kept and no body is read. The angular constraint parameter is
// missing from the list on purpose of the dispatch: it has its own branch, which decodes its
// values.
constexpr std::string_view kDynamicBlockEntityClasses[] = {
    "AcDbBlockXYParameterEntity",      "AcDbBlockXYGripEntity",           "AcDbBlockRotationGripEntity",
    "AcDbBlockRotationParameterEntity", "AcDbBlockPolarGripEntity",        "AcDbBlockLinearGripEntity",
    "AcDbBlockLinearParameterEntity",   "AcDbBlockFlipParameterEntity",    "AcDbBlockFlipGripEntity",
    "AcDbBlockPointParameterEntity",    "AcDbBlockVisibilityGripEntity",   "AcDbBlockVisibilityParameterEntity",
    "AcDbBlockAlignmentParameterEntity", "AcDbBlockBasepointParameterEntity"};

// The array size is deduced, so names can be added to either list without changing a count.
template <std::size_t N>
bool listed(const std::string_view (&names)[N], std::string_view name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Reports a record that gives no entity. The callers do not call finish for it, so this warning is
// the only trace it leaves in the conversion.
void note_dropped_dynamic_block_entity(EntityConversion& r, std::string_view class_name) {
  r.batch.warnings.push_back(fmt::format("Dynamic-block entity at handle {} of class {} has no entity form; dropped",
                                         r.entry.handle.to_display(), class_name));
}

// Carries a value from the reader's variant to the document's. The lambda states its return type
// because std::visit needs the same type from every alternative.
EvalExprValue eval_expr_value(const dwg::EvalValue& in) {
  return std::visit(
      [](const auto& v) -> EvalExprValue {
        using V = std::decay_t<decltype(v)>;
        // A 16-bit integer is widened to 32 bits; every other alternative passes through
        // unchanged.
        if constexpr (std::is_same_v<V, std::int16_t>) return std::int32_t{v};
        else return v;
      },
      in);
}

std::vector<BlockConnection> block_connections(const dwg::IdNameList& in) {
  std::vector<BlockConnection> out;
  out.reserve(in.size());
  for (const dwg::IdName& pair : in) out.push_back(BlockConnection{pair.id, pair.name});
  return out;
}

// The angular constraint parameter entity keeps the values of its object form, grouped as the
// entity stores them: the value set's flags, bounds and values, with its empty description third
// among the texts.
AngularConstraintParameterData angular_constraint_data(const dwg::BlockAngularConstraintParameter& in) {
  // The values lie several levels deep, the two-point parameter inside the constraint and the
  // element inside the parameter. These references only shorten the paths and stay valid as long
  // as the argument does.
  const dwg::Block2PtParameter& two_point = in.constraint.two_point;
  const dwg::BlockElement& element = two_point.parameter.element;
  AngularConstraintParameterData out;
  out.value_type = element.expr.value_code;
  out.leading_id = element.expr.first_id;
  out.node_id = element.expr.node_id;
  out.eval_value_98 = element.expr.id_98;
  out.eval_value_99 = element.expr.id_99;
  out.value = eval_expr_value(element.expr.value);
  out.element_name = element.name;
  out.element_value_98 = element.value_98;
  out.element_value_99 = element.value_99;
  out.element_value_1071 = element.value_1071;
  out.show_properties = two_point.parameter.flag_280;
  out.chain_actions = two_point.parameter.flag_281;
  out.base_point = two_point.first_point;
  out.end_point = two_point.second_point;
  out.location_ids = two_point.ids;
  // Runs over the connections of the result, so the reader's lists must have at least as many
  // entries.
  for (std::size_t i = 0; i < out.connections.size(); ++i) out.connections[i] = block_connections(two_point.lists[i]);
  out.value_177 = two_point.value_177;
  out.dependency_handle = in.constraint.dependency;
  out.point_1011 = in.point_1011;
  out.point_1012 = in.point_1012;
  out.texts_305 = {in.text_305, in.text_306, in.value_set.name};
  out.value_140 = in.value_140;
  out.flag_280 = in.flag_280;
  out.value_96 = in.value_set.flags;
  out.values_128 = {in.value_set.minimum, in.value_set.maximum, in.value_set.increment};
  out.values_131 = in.value_set.values;
  return out;
}

// Decodes the entity with the reader for dynamic block objects, selected by name. Returns nothing
// when that reader gives no object or one of another type, and the caller then drops the record
// with a warning.
std::optional<DynamicBlockEntityData> read_angular_constraint_entity(DwgObjectReader& reader) {
  auto object = read_dynamic_block_object(reader, "BLOCKANGULARCONSTRAINTPARAMETERENTITY");
  if (!object) return std::nullopt;
  const auto* parameter = std::get_if<dwg::BlockAngularConstraintParameter>(&object->data);
  if (!parameter) return std::nullopt;
  DynamicBlockEntityData data;
  data.kind = DynamicBlockKind::AngularConstraintParameter;
  data.angular_constraint.ensure() = angular_constraint_data(*parameter);
  return data;
}

// Records known only by their class name; an UnknownEntity for anything else.
void convert_named_class_entity(EntityConversion& r) {
  const ClassMaps& classes = r.context.classes;
  // For a class that the maps do not assign to a known kind, the catalog keeps the type code
  // itself as the kind, so this is the class number to look up.
  const std::uint16_t number = r.entry.kind;
  const std::string* impl = classes.impl_name(number);
  const std::string class_name = impl ? *impl : std::string();
  // Names are tried only for class numbers. A fixed record type, or a class without a name, goes
  // straight on to the UnknownEntity at the end.
  if (number >= k::kFirstClassNumber && !class_name.empty()) {
    if (listed(kRawClassEntities, class_name)) {
      r.finish(extended(raw_class_entity(r, class_dxf_name(classes, number, class_name), class_name)));
      return;
    }
    if (class_name == "AcDbViewBorder") {
      r.finish(read_view_border(r));
      return;
    }
    if (class_name == "AcDbSectionSymbol") {
      r.finish(read_section_symbol(r));
      return;
    }
    if (class_name == "CAcLayoutPrintConfig") {
      LayoutPrintConfigData data;
      // Two signed bit shorts, read in record order; the second goes to value_93.
      data.value = r.reader.data.read_bit_short_signed();
      data.value_93 = r.reader.data.read_bit_short_signed();
      r.finish(extended(data));
      return;
    }
    if (class_name == "mcsDbObjectFormat") {
      // Nothing of the body is interpreted. The bytes are kept together with the handle stream
      // size and the version byte that belong to them.
      FormatData data;
      data.raw_record = record_bytes(r.reader);
      data.zero = r.reader.handle_stream_size;
      data.byte_255 = version_byte(r.batch.version);
      r.finish(extended(std::move(data)));
      return;
    }
    if (listed(kDynamicBlockEntityClasses, class_name)) {
      // The kind is derived from the DXF name, or from the class name when there is none. If that
      // gives no kind, the record is dropped with a warning; the return below keeps it from
      // becoming an UnknownEntity as well.
      if (auto kind = dynamic_block_kind_from_name(class_dxf_name(classes, number, class_name))) {
        DynamicBlockEntityData data;
        data.kind = *kind;
        r.finish(extended(std::move(data)));
      } else {
        note_dropped_dynamic_block_entity(r, class_name);
      }
      return;
    }
    if (class_name == "AcDbBlockAngularConstraintParameterEntity") {
      if (auto data = read_angular_constraint_entity(r.reader)) r.finish(extended(std::move(*data)));
      else note_dropped_dynamic_block_entity(r, class_name);
      return;
    }
  }
  const std::string* dxf = classes.dxf_name(number);
  // A class number with a DXF name uses that name. Otherwise the number is built in: class 612
  // without a name becomes DWG_TYPE_612.
  std::string name = number >= k::kFirstClassNumber && dxf && !dxf->empty()
                         ? *dxf
                         : "DWG_TYPE_" + std::to_string(number);
  UnknownEntity unknown(std::move(name));
  unknown.further_u16 = number;
  // Clamped to 2147483647 before the cast, since a larger size would turn negative in the signed
  // field.
  unknown.further_value = static_cast<std::int32_t>(std::min<std::uint64_t>(r.reader.handle_stream_size, INT32_MAX));
  unknown.raw_record = record_bytes(r.reader);
  unknown.further_byte = version_byte(r.batch.version);
  // Besides the raw bytes, the entity gets its content split into data bits, string bits and
  // references, in the same form a proxy uses.
  DwgClassParts parts = read_class_parts(r.reader, r.common.handle);
  unknown.class_data = std::move(parts.data_bits);
  unknown.class_texts = std::move(parts.string_bits);
  unknown.class_references = proxy_references(parts.handle_references);
  r.finish(std::move(unknown));
}

}  // namespace

// Picks reader and converter by the record's kind. The common entity data is already in r.common,
// and some cases need it: the proxy its graphics and handle, the surfaces their has_ds_data flag.
// A converted entity is handed over through r.finish, once per record. Kinds without a case of
// their own go on to convert_named_class_entity.
void convert_class_entity(EntityConversion& r) {
  DwgObjectReader& reader = r.reader;
  const std::uint8_t f = r.family();
  const CadVersion v = r.version();
  const TableNameMaps& names = r.names();
  switch (r.entry.kind) {
    case k::kOleFrame: {
      DwgOleFrame in = read_ole_frame(reader, f);
      OleFrameData data;
      data.ole_data = in.data;
      data.ole_version = in.first_short;
      data.value_71 = in.second_short;
      r.finish(extended(std::move(data)));
      return;
    }
    case k::kProxyEntity: {
      // The graphics were read with the common entity data, not from the body, so they are copied
      // from there. Without any, the reader gets an empty list.
      std::vector<std::uint8_t> graphics;
      if (r.common.extra().proxy_graphics) graphics = *r.common.extra().proxy_graphics;
      r.finish(convert_proxy(read_proxy_entity(reader, v, graphics, r.common.handle)));
      return;
    }
    // Shares reader and converter with the hatch; the true argument is what sets this record apart
    // in the reading.
    case k::kMPolygon: r.finish(convert_hatch(read_hatch(reader, f, true), reader)); return;
    case k::kPointCloudEx: r.finish(extended(convert_point_cloud_ex(read_point_cloud_ex(reader)))); return;
    case k::kPointCloud: r.finish(extended(convert_point_cloud(read_point_cloud(reader, v)))); return;
    case k::kCoordinationModel:
      r.finish(extended(convert_coordination_model(read_coordination_model(reader))));
      return;
    case k::kGeoPositionMarker:
      r.finish(extended(convert_position_marker(read_geo_position_marker(reader, v), names)));
      return;
    case k::kRText: r.finish(extended(convert_rtext(read_rtext(reader), names))); return;
    case k::kArcAlignedText: r.finish(extended(read_arc_aligned_text(reader))); return;
    case k::kSectionObject: r.finish(extended(convert_section_object(read_section_object(reader)))); return;
    case k::kCamera: r.finish(extended(CameraData{reader.read_handle()})); return;
    case k::kLargeRadialDimension: {
      const DwgLargeRadialDimension in = read_large_radial_dimension(reader, f);
      LargeRadialDimension d;
      // One stored point fills both definition point fields. The other three follow by index:
      // chord point, jog point, override center.
      d.definition_point = d.definition_point_copy = in.points[0];
      d.chord_point = in.points[1];
      d.jog_point = in.points[2];
      d.override_center = in.points[3];
      d.jog_angle = in.last_value;
      convert_dimension_common(d, in.common, names);
      r.finish(Dimension(std::move(d)));
      return;
    }
    case k::kArcDimension: {
      const DwgArcDimension in = read_arc_dimension(reader, f);
      ArcDimension d;
      // The same doubling of the definition point as above, but here indexes 1 to 3 are the two
      // measured points and the arc center.
      d.definition_point = d.definition_point_copy = in.points[0];
      d.first_point = in.points[1];
      d.second_point = in.points[2];
      d.arc_center = in.points[3];
      d.is_partial = in.partial;
      d.start_angle = in.arc_start_parameter;
      d.end_angle = in.arc_end_parameter;
      d.has_leader = in.has_leader;
      d.leader_point1 = in.first_leader_point;
      d.leader_point2 = in.second_leader_point;
      convert_dimension_common(d, in.common, names);
      r.finish(Dimension(std::move(d)));
      return;
    }
    case k::kLight: r.finish(convert_light(read_light(reader))); return;
    case k::kAcadTable: r.finish(convert_table_entity(read_table_entity(reader, f, v), v, names)); return;
    case k::kHelix: r.finish(read_helix(r)); return;
    case k::kDgnUnderlay:
    case k::kDwfUnderlay:
    case k::kPdfUnderlay: r.finish(convert_underlay(read_underlay(reader), r.entry.kind)); return;
    case k::kNurbSurface:
    case k::kSweptSurface:
    case k::kRevolvedSurface:
    case k::kLoftedSurface:
    case k::kExtrudedSurface:
    case k::kPlaneSurface:
    case k::kSurface: {
      // Computed once and used for both reading and building; two different codes would leave the
      // kind-specific part empty.
      const std::uint8_t code = surface_code(r.entry.kind);
      r.finish(convert_surface(read_surface(reader, f, v, r.common.has_ds_data, code), code));
      return;
    }
    // The false argument keeps the wipeout's default clip mode.
    case k::kWipeout: r.finish(convert_image(read_raster_image(reader, f), Wipeout(), false)); return;
    case k::kImage: {
      const DwgRasterImage in = read_raster_image(reader, f);
      // The record is held in a named variable because the constructor needs its insertion point
      // and size before convert_image fills in the rest.
      r.finish(convert_image(in, RasterImage(std::string(), in.insertion_point, in.size_pixels.x, in.size_pixels.y), true));
      return;
    }
    case k::kMultiLeader: r.finish(convert_multileader(read_multileader(reader, f, v), names)); return;
    case k::kMesh: r.finish(convert_mesh(read_mesh(reader))); return;
    // Also takes the kinds that have no class name, so a record reaching this switch ends as an
    // entity or as a warning unless its decoding is aborted.
    default: convert_named_class_entity(r); return;
  }
}

}  // namespace zaruziru
