/*
 * Turns the decoded bodies of texts, dimensions, leaders, viewports, splines, hatches and modeler
 * geometry into the document's types. Most values are copied; numbers outside the range the
 * document accepts are replaced by a default, and style and block handles are looked up as names
 * in the table maps. The viewport and hatch conversions also read handles from the record's
 * reader, so they must run once, with the reader at the first of those handles, and in the order
 * written. Multiline text is converted by one function both on its own and inside attributes.
 */
#include "zaruziru/io/dwg/dwg_document_builder/entity_body_conversions.hpp"

#include <cmath>

#include "zaruziru/io/dwg/dwg_document_builder/entity_conversion.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

// Horizontal values 0 to 5 and vertical values 1 to 3 are kept, others become 0. The alignment
// point depends on the raw numbers: (0, 0) has none, while (0, 2) and (4, 0) have one.
TextAlignment text_alignment(std::uint16_t horizontal, std::uint16_t vertical) {
  TextAlignment a;
  a.horizontal = horizontal < 6 ? static_cast<std::uint8_t>(horizontal) : 0;
  const bool vertical_kept = vertical >= 1 && vertical <= 3;
  a.vertical = vertical_kept ? static_cast<std::uint8_t>(vertical) : 0;
  a.has_alignment_point = vertical_kept || !(horizontal == 0 && vertical == 0);
  return a;
}

// Tells a point that was stored as zero from one that was not stored at all. Only x and y are
// compared; z has no say.
bool zero_alignment_point_stored(const DwgTextData& t) {
  return t.alignment_point_stored && t.alignment_point.x == 0.0 && t.alignment_point.y == 0.0;
}

// Keeps 5, 6 and 8 and turns other values into 0.
std::uint8_t polyline_curve_type(std::uint16_t value) {
  return value == 5 || value == 6 || value == 8 ? static_cast<std::uint8_t>(value) : 0;
}

Spline convert_spline(const DwgSpline& in) {
  Spline s;
  s.degree = in.degree;
  s.rational = in.rational;
  s.closed = in.closed;
  s.periodic = in.periodic;
  s.knots = in.knots;
  s.weights = in.weights;
  s.control_points = in.control_points;
  s.fit_points = in.fit_points;
  s.knot_tolerance = in.knot_tolerance;
  s.control_point_tolerance = in.control_tolerance;
  s.fit_tolerance = in.fit_tolerance;
  s.start_tangent = in.start_tangent;
  s.end_tangent = in.end_tangent;
  s.knot_parameterization = in.knot_parameter;
  s.dwg_spline_flags = in.spline_flags;
  // The whole flag word is kept above; this picks out the bit of value 2. Flags of 6 set it, flags
  // of 5 do not.
  s.further_flag = (in.spline_flags & 2) != 0;
  return s;
}

namespace {

std::uint16_t line_count(std::string_view value) {
  // Counts the two-character break \P, starting from one line: an empty text gives 1 and "A\PB\PC"
  // gives 3. The search resumes two characters on, just behind the break it found.
  std::size_t lines = 1;
  for (std::size_t at = value.find("\\P"); at != std::string_view::npos; at = value.find("\\P", at + 2)) ++lines;
  // Limited before the cast, so a text with more than 65535 lines gives 65535 and does not wrap
  // round.
  return static_cast<std::uint16_t>(std::min<std::size_t>(lines, UINT16_MAX));
}

}  // namespace

void convert_attribute_text(AttributeText& out, const DwgAttribute& in, std::string_view value,
                            const TableNameMaps& names, CadVersion) {
  // The value is used here only to count its lines; storing the text itself in out is not done by
  // this function.
  const DwgTextData& t = in.text;
  out.insertion_point = t.insertion_point;
  out.height = t.height;
  out.rotation = t.rotation;
  out.width_factor = t.width_factor;
  out.oblique_angle = t.oblique_angle;
  out.generation_flags = static_cast<std::int16_t>(t.generation_flags);
  out.normal = t.extrusion;
  const TextAlignment alignment = text_alignment(t.horizontal_alignment, t.vertical_alignment);
  out.horizontal_alignment = alignment.horizontal;
  out.vertical_alignment = alignment.vertical;
  // Without a second point the attribute keeps the model's (0, 0, 0), which a save writes back as
  // the absent point the record had.
  out.alignment_point = alignment.has_alignment_point ? t.alignment_point : Vector3{};
  out.zero_alignment_point_stored = zero_alignment_point_stored(t);
  out.style = text_style_name(names, t.style);
  // Each bit is tested on its own, so flags of 9 make the attribute invisible and preset, as 9 is
  // 1 + 8.
  out.invisible = (in.flags & 1) != 0;
  out.constant = (in.flags & 2) != 0;
  out.verify = (in.flags & 4) != 0;
  out.preset = (in.flags & 8) != 0;
  out.flag_16 = (in.flags & 16) != 0;
  out.flag_128 = (in.flags & 128) != 0;
  // Only types 2 and 4 are kept as a multiline kind. The reset clears what out may have held
  // before, since out belongs to the caller.
  if (in.type == 2 || in.type == 4)
    out.multiline_kind = in.type;
  else
    out.multiline_kind.reset();
  // What is stored as the kind is the number of lines: 1 for a text without a break, 2 for "A\PB".
  out.attribute_kind = line_count(value);
  // The limit must come before the cast: 300 becomes 255, where the cast alone would give 44.
  out.field_length = static_cast<std::uint8_t>(std::min<std::uint16_t>(in.field_length, UINT8_MAX));
  out.lock_position = in.lock_position;
  if (in.multiline_text) {
    // The multiline text is created only when the record has one, and annotative is taken from it.
    // Otherwise both keep what out held.
    out.multiline_text.ensure() = convert_mtext(*in.multiline_text, names);
    out.annotative = out.multiline_text->annotative;
  }
}

void convert_dimension_common(DimensionBase& out, const DwgDimensionCommon& in, const TableNameMaps& names) {
  out.normal = in.extrusion;
  out.text = in.user_text;
  // The record gives the middle point in two coordinates; the elevation supplies z.
  out.text_middle_point = Vector3{in.text_midpoint.x, in.text_midpoint.y, in.elevation};
  // The bit is inverted: a user position is meant when the lowest bit is clear.
  out.user_text_position = (in.flags & 1) == 0;
  out.block_of_its_own = (in.flags & kDimensionBlockOfItsOwnFlag) != 0;
  out.text_rotation = in.text_rotation;
  out.horizontal_direction = in.horizontal_direction;
  out.insertion_scale = in.insertion_scale;
  out.insertion_rotation = in.insertion_rotation;
  // Attachment points 1 to 9 are kept and others become 5, unlike convert_mtext, which falls back
  // to 1.
  out.attachment_point =
      in.attachment_point >= 1 && in.attachment_point <= 9 ? static_cast<std::uint8_t>(in.attachment_point) : 5;
  out.line_spacing_style = in.line_spacing_style;
  out.scale = in.line_spacing_factor;
  out.measurement = in.actual_measurement;
  // The raw flags are stored beside the values decoded from them, so bits not interpreted here are
  // not lost.
  out.dwg_flags = in.flags;
  out.dwg_version = in.version;
  out.extra_flag = in.flag_bits[0];
  out.flip_arrow1 = in.flag_bits[1];
  out.flip_arrow2 = in.flag_bits[2];
  out.insertion_point = Vector3{in.clone_insertion_point.x, in.clone_insertion_point.y, 0.0};
  out.style = dimension_style_name(names, in.dimension_style);
  // A null style handle is not stored, so style_handle then keeps the state it had in out.
  if (!in.dimension_style.is_null()) out.style_handle = in.dimension_style;
  out.block_name = block_name(names, in.block);
}

MText convert_mtext(const DwgMText& in, const TableNameMaps& names) {
  MText m;
  m.value = in.text;
  m.insertion_point = in.insertion_point;
  m.normal = in.extrusion;
  m.rectangle_width = in.rectangle_width;
  m.height = in.text_height;
  // Zero stands for no defined height and leaves the member unset.
  if (in.rectangle_height != 0.0) m.defined_height = in.rectangle_height;  // a NaN is kept too
  m.horizontal_width = in.extents_width;
  m.vertical_height = in.extents_height;
  m.x_direction = in.x_axis_direction;
  // The angle is in radians and follows from the direction alone, not its length: (0, 1) and (0,
  // 5) both give half of pi. A zero direction gives 0.
  m.rotation = std::atan2(in.x_axis_direction.y, in.x_axis_direction.x);
  m.attachment_point = in.attachment >= 1 && in.attachment <= 9 ? static_cast<std::uint8_t>(in.attachment) : 1;
  // Only 3 and 5 are kept; other directions become 1, and the line spacing style below likewise
  // becomes 1 unless it is 2.
  m.drawing_direction = in.drawing_direction == 3 || in.drawing_direction == 5
                            ? static_cast<std::uint8_t>(in.drawing_direction)
                            : 1;
  m.line_spacing_style = in.line_spacing_style == 2 ? 2 : 1;
  m.line_spacing_factor = in.line_spacing_factor;
  m.background_flags = static_cast<std::int32_t>(in.background_flags);
  m.background_color = in.background_color;
  m.background_scale = in.background_scale;
  m.background_transparency = static_cast<std::int32_t>(in.background_transparency);
  m.columns = in.columns;
  m.style = text_style_name(names, in.style);
  // The annotative mark is taken from no_column_block; convert_attribute_text passes it on to the
  // attribute.
  m.annotative = in.no_column_block;
  return m;
}

Leader convert_leader(const DwgLeader& in, CadVersion version, const TableNameMaps& names) {
  Leader l;
  l.vertices = in.vertices;
  l.normal = in.normal;
  l.horizontal_direction = in.horizontal_direction;
  l.block_offset = in.block_offset;
  l.annotation_offset = in.annotation_offset;
  l.annotation_handle = in.annotation;
  l.hookline_direction = in.hook_line_on_x_direction;
  l.arrowhead_enabled = in.arrowhead_on;
  l.dimension_style = dimension_style_name(names, in.dimension_style);
  l.spline_path = in.path_type == 1;
  // Types 0 to 3 are kept, a negative or larger one becomes 0.
  l.annotation_type = in.annotation_type >= 0 && in.annotation_type < 4 ? static_cast<std::uint8_t>(in.annotation_type) : 0;
  l.first_flag = in.leading_flag;
  l.plane_origin = in.end_point_projection;
  l.dimension_gap = in.dimension_gap;
  l.arrowhead_size = in.arrowhead_size;
  // Before AC1015 bit 3 of the arrowhead type is the hookline flag.
  l.arrowhead_type = in.arrowhead_type;
  // A type of 9 sets the hookline in these versions, since 9 contains 8. In later versions
  // has_hookline keeps its default.
  if (version <= CadVersion::AC1014) l.has_hookline = (in.arrowhead_type & 8) != 0;
  l.extra_value = in.further_shorts[0];
  l.by_block_color = in.further_shorts[1];
  // The four flags are split by position: the first two go to r13_flags, the last two to
  // trailing_flags.
  l.r13_flags = {in.further_flags[0], in.further_flags[1]};
  l.trailing_flags = {in.further_flags[2], in.further_flags[3]};
  // For later versions the text size is not taken from the record, and the leader keeps its
  // defaults.
  if (version <= CadVersion::AC1021) {
    l.text_height = in.text_height;
    l.text_width = in.text_width;
  }
  return l;
}

Viewport convert_viewport(const DwgViewport& in, std::uint8_t family, DwgObjectReader& reader) {
  Viewport v;
  v.center = in.center;
  v.width = in.width;
  v.height = in.height;
  // For this family just the centre and size are filled; the other members keep their defaults.
  if (family == R13) {
    // The viewport entity header is the only handle of an AC1012 or AC1014 viewport.
    reader.read_handle();
    return v;
  }
  v.view_target = in.view_target;
  v.view_direction = in.view_direction;
  v.twist_angle = in.twist_angle;
  // The view values have to be set before the next step, because the scale is worked out from v
  // itself.
  v.view_height = in.view_height;
  // The record holds no scale of its own: the stored scale is the one of the view read.
  if (const std::optional<double> scale = viewport_view_scale(v)) v.further_scale = *scale;
  v.lens_length = in.lens_length;
  v.front_clip = in.front_clip;
  v.back_clip = in.back_clip;
  v.snap_angle = in.snap_angle;
  v.view_center = in.view_center;
  v.snap_base = in.snap_base;
  v.snap_spacing = in.snap_spacing;
  v.grid_spacing = in.grid_spacing;
  v.circle_zoom_percent = in.circle_zoom;
  v.sheet_name = in.style_sheet;
  v.ucs_per_viewport = in.ucs_per_viewport;
  v.ucs_at_origin = in.ucs_at_origin;
  v.ucs_origin = in.ucs_origin;
  v.ucs_x_axis = in.ucs_x_axis;
  v.ucs_y_axis = in.ucs_y_axis;
  v.elevation = in.ucs_elevation;
  v.ucs_ortho_type = in.ucs_ortho_type;
  // Render modes 0 to 6 are kept, others become 0.
  v.render_mode = in.render_mode < 7 ? in.render_mode : 0;
  const auto status = static_cast<std::uint32_t>(in.status_flags);
  v.status_flags[0] = (status & 0x8000) != 0;
  // Bit 15 goes to slot 0 and bits 0 to 14 to slots 1 to 15, so a status of 0x8001 sets slots 0
  // and 1.
  for (std::size_t bit = 0; bit < 15; ++bit) v.status_flags[bit + 1] = (status & (1u << bit)) != 0;
  // The bits from 16 up stay in their places, not shifted down: 0x18000 leaves 0x10000 here.
  v.status_high_bits = status & ~0xFFFFu;
  if (since(family, R2007)) v.major_grid_lines = in.grid_major;
  if (since(family, R2004)) v.shade_plot_mode = in.shade_plot_mode;
  if (since(family, R2007)) {
    v.default_lighting_on = in.use_default_lights;
    v.default_lighting_type = in.default_lighting_type;
    v.brightness = in.brightness;
    v.contrast = in.contrast;
    v.ambient_color = in.ambient_color;
  }

  // From here on the order of the reads is the order of the handles in the record. A null handle
  // is still read, though not stored, or the handles after it would land in the wrong members.
  const std::uint64_t frozen = record_lists::handle_count(reader, in.frozen_layer_count);
  for (std::uint64_t i = 0; i < frozen; ++i)
    if (const Handle h = reader.read_handle(); !h.is_null()) v.frozen_layers.push_back(h);
  v.clip_entity = reader.read_handle();
  // Read and dropped to move past it; without this the named UCS would receive the header's
  // handle.
  if (family == R2000) reader.read_handle();  // viewport entity header
  if (const Handle h = reader.read_handle(); !h.is_null()) v.named_ucs = h;
  if (const Handle h = reader.read_handle(); !h.is_null()) v.base_ucs = h;
  // These four are read for R2007 and later only, in this order; for an older family the members
  // stay unset.
  if (since(family, R2007)) {
    if (const Handle h = reader.read_handle(); !h.is_null()) v.background = h;
    if (const Handle h = reader.read_handle(); !h.is_null()) v.visual_style = h;
    if (const Handle h = reader.read_handle(); !h.is_null()) v.shade_plot = h;
    if (const Handle h = reader.read_handle(); !h.is_null()) v.sun = h;
  }
  return v;
}

namespace {

// The colour is reduced to its index, and the transform is set only if the record has one, so an
// absent transform can be told from an identity.
ModelerWire convert_wire(const DwgModelerWire& in) {
  ModelerWire w;
  w.type = in.type;
  w.selection_marker = in.selection_marker;
  w.color = in.color.to_aci();
  w.acis_index = in.acis_index;
  w.points = in.points;
  if (in.transform_present)
    w.transform = ModelerWireTransform{in.axis_x, in.axis_y,   in.axis_z,    in.translation,
                                       in.scale,  in.rotation, in.reflection, in.shear};
  return w;
}

}  // namespace

ModelerWireframe convert_modeler_wireframe(const DwgModelerGeometryData& in) {
  ModelerWireframe out;
  out.present = in.wireframe_present;
  out.point_present = in.point_present;
  out.point = in.point;
  // A negative count becomes 0; cast directly, -1 would become 4294967295.
  out.isoline_count = static_cast<std::uint32_t>(std::max(in.isoline_count, 0));
  out.isolines_present = in.isoline_wires_present;
  out.wires.reserve(in.isoline_wires.size());
  for (const DwgModelerWire& w : in.isoline_wires) out.wires.push_back(convert_wire(w));
  out.silhouettes.reserve(in.silhouettes.size());
  for (const DwgModelerSilhouette& s : in.silhouettes) {
    ModelerSilhouette silhouette;
    silhouette.viewport_id = static_cast<std::int32_t>(s.viewport_id);
    silhouette.view_target = s.view_target;
    silhouette.view_direction = s.view_direction;
    silhouette.up_direction = s.up_vector;
    silhouette.perspective = s.perspective;
    // Keeps a wire list that is present but empty apart from no wire list at all, since wires is
    // empty in both cases.
    silhouette.empty_wire_list = s.has_wires && s.wires.empty();
    for (const DwgModelerWire& w : s.wires) silhouette.wires.push_back(convert_wire(w));
    out.silhouettes.push_back(std::move(silhouette));
  }
  for (const DwgModelerMaterialRef& material : in.materials)
    out.materials.push_back(ModelerMaterial{static_cast<std::uint32_t>(material.array_index), std::string(),
                                            material.material_absolute_reference, material.material});
  return out;
}

ModelerGeometry convert_modeler_geometry(DwgModelerGeometryData in) {
  // Has to run before the moves below; it copies from in and leaves it whole.
  ModelerWireframe wireframe = convert_modeler_wireframe(in);
  ModelerGeometry m;
  m.acis.binary = in.binary;
  m.acis.sat_text = std::move(in.sat_text);
  m.acis.record_sat_bytes = std::move(in.sat_record_bytes);
  m.acis.record_sat_block_sizes = std::move(in.sat_block_sizes);
  m.acis.sab_bytes = std::move(in.sab_bytes);
  m.acis.format_version = static_cast<std::uint8_t>(in.format_version);
  m.acis_empty = in.empty;
  m.acis_flag = in.flag_after_empty;
  m.wireframe_present = wireframe.present;
  m.point_present = wireframe.point_present;
  m.isolines_present = wireframe.isolines_present;
  m.isoline_count = wireframe.isoline_count;
  m.wires = std::move(wireframe.wires);
  m.silhouettes = std::move(wireframe.silhouettes);
  m.materials = std::move(wireframe.materials);
  m.wireframe_point = in.point;
  m.trailing_empty = in.end_flag;
  // A trailing block exists in the result only when the record has a second payload.
  if (in.second_payload) {
    AcisData& trailing = m.trailing_block.emplace();
    trailing.sat_text = std::move(in.second_payload->sat_text);
    trailing.sab_bytes = std::move(in.second_payload->sab_bytes);
    trailing.binary = in.second_payload->binary;
    trailing.format_version = static_cast<std::uint8_t>(in.second_payload->format);
  }
  m.revision = in.revision;
  // Runs after the ACIS data is in place, as it reads it. A wireframe point of exactly zero is
  // replaced by the solid's point centre or, failing that, its body translation; if neither is
  // found it stays zero.
  if (m.wireframe_point == Vector3{}) {
    if (auto centre = m.acis.point_centre())
      m.wireframe_point = *centre;
    else if (auto translation = m.acis.body_translation())
      m.wireframe_point = *translation;
  }
  return m;
}

Hatch convert_hatch(DwgHatch in, DwgObjectReader& reader) {
  Hatch h;
  h.pattern_name = std::move(in.pattern_name);
  h.solid_fill = in.solid_fill;
  h.associative = in.associative;
  // Styles 1 and 2 are kept, others become 0. For the pattern type below, 0 and 2 are kept and
  // others become 1.
  h.style = in.style == 1 || in.style == 2 ? static_cast<std::uint8_t>(in.style) : 0;
  h.pattern_type = in.pattern_type == 0 || in.pattern_type == 2 ? static_cast<std::uint8_t>(in.pattern_type) : 1;
  h.pattern_double = in.pattern_double;
  h.pattern_angle = in.pattern_angle;
  h.pattern_scale = in.pattern_scale;
  h.pixel_size = in.pixel_size;
  h.elevation = in.elevation;
  h.normal = in.extrusion;
  h.pattern_lines = std::move(in.pattern_lines);
  h.seed_points = std::move(in.seed_points);
  h.gradient = in.gradient;
  h.gradient_reserved = static_cast<std::int32_t>(in.gradient_reserved);
  h.single_color_gradient = in.single_color_gradient;
  h.gradient_angle = in.gradient_angle;
  h.gradient_shift = in.gradient_shift;
  h.gradient_tint = in.gradient_tint;
  h.gradient_colors = std::move(in.gradient_colors);
  h.gradient_name = std::move(in.gradient_name);
  h.is_mpolygon = in.is_mpolygon;
  h.mpolygon_x_direction = in.mpolygon_x_direction;
  h.mpolygon_fill_color = in.mpolygon_fill_color;
  h.mpolygon_count = static_cast<std::int32_t>(in.mpolygon_count);
  h.boundary_paths.reserve(in.boundary_paths.size());
  // Each path reads its own handles, so the paths must be walked in record order: with counts of 2
  // and 3, the first path takes handles 1 and 2, the second 3 to 5.
  for (DwgHatchBoundaryPath& path : in.boundary_paths) {
    HatchBoundaryPath out;
    out.flags = path.flags;
    // A polyline path becomes a single edge that holds all its vertices and the closed mark; other
    // paths hand over their edge list.
    if ((path.flags & hatch_path_flag::kPolyline) != 0)
      out.edges.emplace_back(HatchPolylineEdge{std::move(path.polyline_vertices), path.closed});
    else
      out.edges = std::move(path.edges);
    // Null handles use up their place in the count but are not stored, so source_handles can be
    // shorter than the count.
    const std::uint64_t count = record_lists::handle_count(reader, path.boundary_object_count);
    for (std::uint64_t i = 0; i < count; ++i)
      if (const Handle handle = reader.read_handle(); !handle.is_null()) out.source_handles.push_back(handle);
    h.boundary_paths.push_back(std::move(out));
  }
  return h;
}

}  // namespace zaruziru
