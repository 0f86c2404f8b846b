/*
 * Reads surface records from a DWG object stream: the shared modeler data first, then the isoline
 * counts, then one block chosen by kind. The entry point read_surface runs the private block
 * readers, and they share the sweep option, matrix and embedded entity readers. All of them
 * advance the same DwgObjectReader, so the order of the statements is the record layout and a
 * moved read shifts everything after it. The version test surface_embeds_its_curves selects
 * between two field orders for lofted, revolved and swept surfaces.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/surface_entities.hpp"

#include <limits>

#include "zaruziru/io/dwg/surface_record_layout.hpp"

namespace zaruziru {

namespace {

using record_lists::data_count;
using record_lists::handle_count;

// A bit long is at least its 2-bit code, so two of them take 4 bits even when the embedded entity
// is empty. It is given to data_count as the smallest size of a list item.
constexpr std::uint32_t kMinEmbeddedItemBits = 4;  // BL type code, BL bit count

// BL type code, BL bit count, then that many bits of the entity. The whole entity is taken however
// long it is, so that what follows it is read after it; bits the record does not hold are not
// stored.
DwgEmbeddedItem read_embedded_item(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  const std::uint32_t type_code = r.data.read_bit_long();
  const std::int32_t claimed_bits = r.data.read_bit_long_signed();
  // The items counted here are single bits, hence the minimum size of 1.
  const auto bits = static_cast<std::uint32_t>(data_count(r, claimed_bits, 1, std::numeric_limits<std::uint32_t>::max()));
  DwgEmbeddedItem item;
  item.bytes = dwg::take_embedded_bits(r, bits);
  // Decodes from the copied bytes and not from r, so a decoder that stops early cannot shift the
  // fields that follow. The bit count goes along because the bytes alone do not tell where the
  // entity ends: 13 bits need two bytes.
  item.entity = dwg::read_embedded_entity(type_code, bits, item.bytes, family, version);
  return item;
}

// A count of 16 bits, below 0 taken as 0.
std::int64_t short_count(BitReader& data) { return data.read_bit_short_signed(); }

// Four doubles in stream order. The meaning depends on the caller: lofted surfaces pass two angles
// and then two magnitudes, revolved ones an angle, two distances and the twist.
void read_draft_values(BitReader& data, double& a, double& b, double& c, double& d) {
  a = data.read_bit_double();
  b = data.read_bit_double();
  c = data.read_bit_double();
  d = data.read_bit_double();
}

DwgExtrudedSurface read_extruded(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  DwgExtrudedSurface e;
  e.sweep = read_sweep_options(r);
  e.sweep_vector = r.data.read_point3();
  e.transform = read_transform_matrix(r);
  e.profile = read_embedded_item(r, family, version);
  return e;
}

// An item without an entity is still read in full, then left out, so out can be shorter than n and
// its indexes need not match the record's. With n = 3 and a type code of 0 in the second item, out
// gets two items.
void read_embedded_list(DwgObjectReader& r, std::size_t n, std::uint8_t family, CadVersion version,
                        std::vector<DwgEmbeddedItem>& out) {
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    if (DwgEmbeddedItem item = read_embedded_item(r, family, version); item.entity) out.push_back(std::move(item));
}

// Null handles are read to keep the position but not stored, so out may hold fewer than n.
void read_handle_list(DwgObjectReader& r, std::size_t n, std::vector<Handle>& out) {
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    if (const Handle h = r.read_handle(); !h.is_null()) out.push_back(h);
}

void read_loft_flags(BitReader& data, DwgLoftedSurface& l) {
  for (bool& flag : l.flags) flag = data.read_bit();
}

// Both layouts hold the same draft values, flags and lofting type, but in a different order and
// with the counts in different places.
DwgLoftedSurface read_lofted(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  DwgLoftedSurface l;
  l.transform = read_transform_matrix(r);
  if (dwg::surface_embeds_its_curves(version)) {
    // The counts stand well before their lists, so they are kept raw and go through data_count
    // only when each list is reached.
    const std::int64_t sections = short_count(r.data);
    const std::int64_t guides = short_count(r.data);
    const bool has_path = r.data.read_bit();
    read_draft_values(r.data, l.start_draft_angle, l.end_draft_angle, l.start_draft_magnitude, l.end_draft_magnitude);
    read_loft_flags(r.data, l);
    l.lofting_type = r.data.read_bit_long_signed();
    read_embedded_list(r, data_count(r, sections, kMinEmbeddedItemBits), family, version, l.cross_sections);
    read_embedded_list(r, data_count(r, guides, kMinEmbeddedItemBits), family, version, l.guides);
    // Unlike a list item, a path that decodes to nothing is kept with its bytes. Without the path
    // bit both parts stay empty.
    if (has_path) l.path = read_embedded_item(r, family, version);
    return l;
  }
  l.lofting_type = r.data.read_bit_long_signed();
  read_draft_values(r.data, l.start_draft_angle, l.end_draft_angle, l.start_draft_magnitude, l.end_draft_magnitude);
  read_loft_flags(r.data, l);
  const std::int64_t sections = short_count(r.data);
  const std::int64_t guides = short_count(r.data);
  read_handle_list(r, handle_count(r, sections), l.cross_section_handles);
  read_handle_list(r, handle_count(r, guides), l.guide_handles);
  // No flag announces the path in this layout: the handle is read each time and may be null.
  l.path_handle = r.read_handle();
  return l;
}

DwgRevolvedSurface read_revolved(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  DwgRevolvedSurface v;
  const bool embedded = dwg::surface_embeds_its_curves(version);
  // The draft values and flags come before the axis in records that embed their profile, after the
  // matrix in the others.
  const auto read_draft_and_flags = [&] {
    read_draft_values(r.data, v.draft_angle, v.start_draft_distance, v.end_draft_distance, v.twist_angle);
    v.solid = r.data.read_bit();
    v.close_to_axis = r.data.read_bit();
  };
  if (embedded) {
    read_draft_and_flags();
  } else {
    // These two values take the place that the draft values have in the embedding layout; there
    // they stay 0.
    v.first_value = r.data.read_bit_long_signed();
    v.second_value = r.data.read_bit_long_signed();
  }
  v.axis_point = r.data.read_point3();
  v.axis_vector = r.data.read_point3();
  v.revolve_angle = r.data.read_bit_double();
  v.start_angle = r.data.read_bit_double();
  v.transform = read_transform_matrix(r);
  // The record ends with the profile in one layout and with the draft values and flags in the
  // other, where the profile stays empty.
  if (embedded) v.profile = read_embedded_item(r, family, version);
  else read_draft_and_flags();
  return v;
}

// Both layouts embed the two entities. They differ in the sweep options, which come before the
// entities or after them, and in the two matrices, which keep the identity when the record has
// none.
DwgSweptSurface read_swept(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  DwgSweptSurface s;
  const bool embedded = dwg::surface_embeds_its_curves(version);
  if (embedded) {
    s.sweep = read_sweep_options(r);
    s.sweep_entity_matrix = read_transform_matrix(r);
    s.path_entity_matrix = read_transform_matrix(r);
  } else {
    s.leading_value = r.data.read_bit_long_signed();
  }
  s.sweep_entity = read_embedded_item(r, family, version);
  s.path_entity = read_embedded_item(r, family, version);
  if (!embedded) s.sweep = read_sweep_options(r);
  return s;
}

DwgNurbsSurface read_nurbs(DwgObjectReader& r, CadVersion version) {
  DwgNurbsSurface n;
  // Nothing is read before AC1027, yet read_surface still stores this default block, so the
  // variant holds the NURBS alternative and not monostate.
  if (version < CadVersion::AC1027) return n;
  n.value = r.data.read_bit_short_signed();
  n.cv_hull_display = r.data.read_bit();
  for (Vector3& v : n.vectors) v = r.data.read_point3();
  return n;
}

}  // namespace

DwgSweepOptions read_sweep_options(DwgObjectReader& r) {
  DwgSweepOptions o;
  o.draft_angle = r.data.read_bit_double();
  o.draft_start_distance = r.data.read_bit_double();
  o.draft_end_distance = r.data.read_bit_double();
  o.twist_angle = r.data.read_bit_double();
  o.scale_factor = r.data.read_bit_double();
  o.align_angle = r.data.read_bit_double();
  o.solid = r.data.read_bit();
  o.first_option = r.data.read_bit_short_signed();
  o.second_option = r.data.read_bit_short_signed();
  o.align_start = r.data.read_bit();
  o.bank = r.data.read_bit();
  o.base_point_set = r.data.read_bit();
  o.sweep_entity_transform_computed = r.data.read_bit();
  o.path_entity_transform_computed = r.data.read_bit();
  // Read one component at a time, not with read_point3, so that the code of z can be noted.
  o.twist_reference.x = r.data.read_bit_double();
  o.twist_reference.y = r.data.read_bit_double();
  // Other programs' swept surfaces hold the code 3 here.
  o.twist_reference.z = r.data.read_bit_double_noting_code_3(o.twist_reference_z_code_3);
  // Both matrices are read whatever the two "computed" bits above say.
  o.sweep_entity_transform = read_transform_matrix(r);
  o.path_entity_transform = read_transform_matrix(r);
  return o;
}

std::array<double, 16> read_transform_matrix(DwgObjectReader& r) { return record_lists::read_matrix16(r.data); }

DwgSurface read_surface(DwgObjectReader& r, std::uint8_t family, CadVersion version, bool data_storage,
                        std::uint8_t kind) {
  DwgSurface s;
  s.kind = kind;
  s.modeler = read_modeler_geometry(r, family, version, data_storage, true, false);
  // Extruded, plane, plain and NURBS surfaces have no format version; they keep the default of 1,
  // as do the versions that embed their curves.
  const bool has_format_version =
      kind == surface_kind::kLofted || kind == surface_kind::kRevolved || kind == surface_kind::kSwept;
  if (has_format_version && !dwg::surface_embeds_its_curves(version))
    s.modeler_format_version = r.data.read_bit_short_signed();
  s.u_isolines = r.data.read_bit_short_signed();
  s.v_isolines = r.data.read_bit_short_signed();
  switch (kind) {
    case surface_kind::kExtruded: s.block = read_extruded(r, family, version); break;
    case surface_kind::kLofted: s.block = read_lofted(r, family, version); break;
    case surface_kind::kRevolved: s.block = read_revolved(r, family, version); break;
    case surface_kind::kSwept: s.block = read_swept(r, family, version); break;
    case surface_kind::kNurbs: s.block = read_nurbs(r, version); break;
    // Kinds without a block, and unknown ones, leave the variant at monostate; the shared data
    // read above is still returned.
    default: break;
  }
  return s;
}

}  // namespace zaruziru
