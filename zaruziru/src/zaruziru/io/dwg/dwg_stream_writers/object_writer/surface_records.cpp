// Procedural surfaces: each kind's record after the modeler head.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/surface_records.hpp"

#include <fmt/format.h>

#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/modeler_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/embedded_source_encoding.hpp"
#include "zaruziru/io/dwg/dwg_type_codes.hpp"
#include "zaruziru/io/dwg/surface_record_layout.hpp"

namespace zaruziru {

namespace {

// The type code of a surface whose class the drawing lacks.

enum SurfaceKindNumber : std::uint8_t { kPlane = 1, kExtruded = 2, kLofted = 3, kRevolved = 4, kSwept = 5, kNurbs = 6 };

// The 16 values go out in the order Matrix16 iterates them, so the document's element order is the
// file's order.
void write_matrix(BitWriter& d, const Matrix16& m) {
  for (double v : m) d.write_bit_double(v);
}

// The twist reference and the two matrices are parameters because the callers keep them in
// different fields: an extruded surface passes its plain entity transforms, a swept one its second
// pair.
void write_sweep_options(BitWriter& d, const SweepOptions& o, const Vector3& twist_reference,
                         const Matrix16& sweep_entity_transform, const Matrix16& path_entity_transform) {
  d.write_bit_double(o.draft_angle);
  d.write_bit_double(o.draft_start_distance);
  d.write_bit_double(o.draft_end_distance);
  d.write_bit_double(o.twist_angle);
  d.write_bit_double(o.scale_factor);
  d.write_bit_double(o.align_angle);
  d.write_bit(o.flags.solid);
  d.write_bit_short(o.sweep_alignment);
  d.write_bit_short(o.option_71);
  d.write_bit(o.flags.align_start);
  d.write_bit(o.flags.bank);
  d.write_bit(o.flags.base_point_set);
  d.write_bit(o.flags.sweep_entity_transform_computed);
  d.write_bit(o.flags.path_entity_transform_computed);
  d.write_bit_double(twist_reference.x);
  d.write_bit_double(twist_reference.y);
  // Only z takes the flag kept in the options, so this point cannot be folded into
  // write_3bit_double.
  d.write_bit_double_or_code_3(twist_reference.z, o.twist_reference_z_code_3);
  write_matrix(d, sweep_entity_transform);
  write_matrix(d, path_entity_transform);
}

// The surface's kind number and its data variant are separate fields and may disagree. A surface
// numbered kRevolved that holds lofted data gets a revolved record of default values, where
// std::get would throw. The default is static, so the returned reference stays valid.
template <class T>
const T& kind_data_or_default(const Surface& s) {
  static const T kDefault{};
  const T* data = std::get_if<T>(&s.kind_data);
  return data ? *data : kDefault;
}

// Unlike the lofted and revolved writers, this one has no version test: the profile is embedded in
// the same place for every version.
void write_extruded(DwgObjectWriter& w, const ExtrudedSurfaceData& e, Handle owner) {
  BitWriter& d = w.record().data;
  write_sweep_options(d, e, e.reference_vector, e.sweep_entity_transform, e.path_entity_transform);
  d.write_3bit_double(e.sweep_vector);
  write_matrix(d, e.extruded_entity_transform);
  write_embedded_source(w, e.extruded_entity, owner);
}

// Only the order is fixed here. A loft passes two angles and then two magnitudes; a revolve passes
// its draft angle, two distances and the twist.
void write_draft_values(BitWriter& d, double a, double b, double c, double e) {
  for (double v : {a, b, c, e}) d.write_bit_double(v);
}

// Either a decoded entity or kept bytes count as a source. This does not promise an embedded form:
// write_embedded_source may still write the absent form, which keeps the record readable after a
// path bit of 1.
bool source_present(const SurfaceSource& source) { return source.entity || !source.bytes.empty(); }

// The two layouts hold the same draft values, flags and lofting type in a different order, so a
// field added to one branch must be placed separately in the other.
void write_lofted(DwgObjectWriter& w, const LoftedSurfaceData& l, Handle owner) {
  BitWriter& d = w.record().data;
  write_matrix(d, l.loft_entity_transform);
  if (dwg::surface_embeds_its_curves(w.version())) {
    // The record embeds its cross sections, guides and path.
    d.write_bit_short(static_cast<std::int16_t>(l.cross_sections.size()));
    // The counts tell a reader how many bodies follow the fixed fields. With 3 sections, 2 guides
    // and a path, the record has 3, 2 and a set bit here, then 6 bodies in that order.
    d.write_bit_short(static_cast<std::int16_t>(l.guides.size()));
    const bool path = source_present(l.path_entity);
    d.write_bit(path);
    write_draft_values(d, l.start_draft_angle, l.end_draft_angle, l.start_draft_magnitude, l.end_draft_magnitude);
    for (bool flag : l.flags) d.write_bit(flag);
    d.write_bit_long(l.lofting_type);
    for (const SurfaceSource& section : l.cross_sections) write_embedded_source(w, section, owner);
    for (const SurfaceSource& guide : l.guides) write_embedded_source(w, guide, owner);
    // A missing path writes nothing because its bit already says so, while a section or guide
    // without a body still writes the absent form to match its count.
    if (path) write_embedded_source(w, l.path_entity, owner);
    return;
  }
  d.write_bit_long(l.lofting_type);
  write_draft_values(d, l.start_draft_angle, l.end_draft_angle, l.start_draft_magnitude, l.end_draft_magnitude);
  for (bool flag : l.flags) d.write_bit(flag);
  d.write_bit_short(static_cast<std::int16_t>(l.first_handles.size()));
  d.write_bit_short(static_cast<std::int16_t>(l.second_handles.size()));
  // The curves are references here: their counts stay in the data stream and the handles go to the
  // handle stream, where only those counts separate sections from guides.
  BitWriter& h = w.record().handles;
  for (Handle section : l.first_handles) h.write_handle(5, section);
  for (Handle guide : l.second_handles) h.write_handle(5, guide);
  // Written even when unset, as a null handle, so the list has a fixed end: 2 sections and 1 guide
  // give 4 handles.
  h.write_handle(5, l.handle_350.value_or(Handle{}));
}

void write_revolved(DwgObjectWriter& w, const RevolvedSurfaceData& v, Handle owner) {
  BitWriter& d = w.record().data;
  // One group of fields with two possible places: first when the curve is embedded, last when it
  // is not. The lambda keeps both places identical.
  const auto draft_and_flags = [&] {
    write_draft_values(d, v.draft_angle, v.start_draft_distance, v.end_draft_distance, v.twist_angle);
    d.write_bit(v.solid);
    d.write_bit(v.close_to_axis);
  };
  const bool embedded = dwg::surface_embeds_its_curves(w.version());
  if (embedded) {
    draft_and_flags();
  } else {
    // The revolve entity's id and size, as the document keeps them.
    d.write_bit_long(static_cast<std::int32_t>(v.revolved_entity.object_type));
    d.write_bit_long(static_cast<std::int32_t>(v.revolved_entity.bit_count));
  }
  d.write_3bit_double(v.axis_point);
  d.write_3bit_double(v.axis_vector);
  d.write_bit_double(v.revolve_angle);
  d.write_bit_double(v.start_angle);
  write_matrix(d, v.revolved_entity_transform);
  // The profile's body closes the embedded layout; the other layout has given only its type and
  // bit count above.
  if (embedded) write_embedded_source(w, v.revolved_entity, owner);
  else draft_and_flags();
}

// Both layouts embed the profile and then the path. What moves is the option block, which leads
// when curves are embedded and otherwise follows the bodies; the leading value and the two plain
// matrices each belong to one layout.
void write_swept(DwgObjectWriter& w, const SweptSurfaceData& s, Handle owner) {
  BitWriter& d = w.record().data;
  const auto options = [&] {
    write_sweep_options(d, s, s.reference_vector, s.second_sweep_entity_transform, s.second_path_entity_transform);
  };
  const bool embedded = dwg::surface_embeds_its_curves(w.version());
  if (embedded) {
    options();
    write_matrix(d, s.sweep_entity_transform);
    write_matrix(d, s.path_entity_transform);
  } else {
    d.write_bit_long(s.leading_value);
  }
  write_embedded_source(w, s.sweep_entity, owner);
  write_embedded_source(w, s.path_entity, owner);
  if (!embedded) options();
}

// Below AC1027 the record ends after the isoline counts. From it, the points follow the two fixed
// fields with no count before them.
void write_nurbs(DwgObjectWriter& w, const NurbsSurfaceData& n) {
  if (w.version() < CadVersion::AC1027) return;
  BitWriter& d = w.record().data;
  d.write_bit_short(n.value_170);
  d.write_bit(n.flag);
  for (const Vector3& p : n.points) d.write_3bit_double(p);
}

}  // namespace

// The encoder can report an entity it cannot embed; the note goes out first, then the absent form
// keeps the reader in step.
void write_embedded_source(DwgObjectWriter& w, const SurfaceSource& source, Handle owner, AbsentEmbeddedEntity absent) {
  BitWriter& d = w.record().data;
  const EmbeddedSourceEncoding encoding = encode_embedded_source(source, w.family(), w.version());
  if (encoding.unsupported)
    w.note(owner, fmt::format("an embedded {} has no embedded form and was left out",
                              entity_kind_name(encoding.unsupported->kind())));
  // Type code 0 is itself the mark for an absent entity, so a body that came back with that code
  // must not be written after it.
  if (!encoding.encoded || encoding.encoded->type_code == 0) {
    d.write_bit_long(0);
    if (absent == AbsentEmbeddedEntity::TypeAndCount) d.write_bit_long(0);
    return;
  }
  const std::vector<std::uint8_t>& bytes = encoding.encoded->bytes;
  d.write_bit_long(static_cast<std::int32_t>(encoding.encoded->type_code));
  // The count is in bits: a body of 37 bytes writes 296.
  d.write_bit_long(static_cast<std::int32_t>(bytes.size() * 8));
  d.write_bytes(bytes);
}

// The order is fixed: the modeler head opens the record with its type, the isolines and the kind's
// data follow, and finish_record closes it. The surface's own handle goes down as owner, so that
// notes about embedded curves name it.
void write_surface_record(DwgObjectWriter& w, const Surface& s) {
  const Handle handle = s.handle();
  const std::uint16_t type = w.class_number(surface_kind_name(s.surface_kind)).value_or(dwg::object_kind::kSurface);
  write_modeler_head(w, s, s.modeler, type);
  BitWriter& d = w.record().data;
  const std::uint8_t kind = s.surface_kind;
  // Only these three kinds carry the format version here, and only where curves are not embedded;
  // writing it for another kind would shift the isoline counts after it.
  if ((kind == kLofted || kind == kRevolved || kind == kSwept) && !dwg::surface_embeds_its_curves(w.version()))
    d.write_bit_short(s.modeler_format_version);
  d.write_bit_short(s.u_isolines);
  d.write_bit_short(s.v_isolines);
  switch (kind) {
    case kExtruded: write_extruded(w, kind_data_or_default<ExtrudedSurfaceData>(s), handle); break;
    case kLofted: write_lofted(w, kind_data_or_default<LoftedSurfaceData>(s), handle); break;
    case kRevolved: write_revolved(w, kind_data_or_default<RevolvedSurfaceData>(s), handle); break;
    case kSwept: write_swept(w, kind_data_or_default<SweptSurfaceData>(s), handle); break;
    case kNurbs: write_nurbs(w, kind_data_or_default<NurbsSurfaceData>(s)); break;
    default: break;  // generic and plane surfaces: nothing more
  }
  w.finish_record(handle);
}

}  // namespace zaruziru
