/*
 * Decodes associative action bodies from a DWG object record into plain value structs. The
 * functions take fields from the shared DwgObjectReader strictly in stored order, so a skipped,
 * added or swapped read would shift the fields after it. The kind, family and version passed in
 * decide which fields are present, and absent ones keep their defaults. Annotation, array and
 * surface bodies can embed the common part read by read_assoc_action_body_data, and the modify
 * body starts with a whole array body.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_action_bodies.hpp"

#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/family_lists.hpp"

namespace zaruziru {

namespace {

using namespace dwg;
namespace annotation = annotation_body_kind;
namespace surface = surface_body_kind;

// Fewest data bits of an element of the lists below.
constexpr std::uint32_t kLeaderEntryBits = kMinBlBits;  // and a handle
constexpr std::uint32_t kModifiedItemBits = 3 * kMinBlBits;
// Four values and the flags make five BL, and the first transform makes sixteen BD. The second
// transform and the handle are optional, so they must stay out of this minimum.
constexpr std::uint32_t kArrayItemBits = 5 * kMinBlBits + 16 * kMinBdBits;

Transform16 read_transform(DwgObjectReader& r) { return record_lists::read_matrix16(r.data); }

// Surface bodies whose layout stops before the extra value.
bool has_extra_value(std::uint8_t kind) {
  // These four kinds also have no case in read_surface_kind_values, so for them the record's last
  // field is path_value.
  return kind != surface::kNetwork && kind != surface::kPatch && kind != surface::kEdgeChamfer &&
         kind != surface::kEdgeFillet;
}

// Reads the fields that follow the extra value. Kinds without a case, such as plane, extruded,
// lofted and swept, consume nothing and return the defaults.
AssocSurfaceKindValues read_surface_kind_values(DwgObjectReader& r, std::uint8_t kind) {
  AssocSurfaceKindValues v;
  switch (kind) {
    case surface::kExtend: v.byte_value = r.data.read_raw_char(); break;
    case surface::kOffset:
    case surface::kRevolved: v.flags[0] = r.data.read_bit(); break;
    case surface::kTrim:
      v.flags[0] = r.data.read_bit();
      v.flags[1] = r.data.read_bit();
      v.real = r.data.read_bit_double();
      break;
    case surface::kBlend:
      // Flags are numbered in reading order, but they are not stored together: three bits, a
      // short, two bits, then another short.
      v.flags[0] = r.data.read_bit();
      v.flags[1] = r.data.read_bit();
      v.flags[2] = r.data.read_bit();
      v.first_short = r.data.read_bit_short_signed();
      v.flags[3] = r.data.read_bit();
      v.flags[4] = r.data.read_bit();
      v.second_short = r.data.read_bit_short_signed();
      break;
    case surface::kFillet:
      v.first_short = r.data.read_bit_short_signed();
      v.first_point = r.data.read_raw_point2();
      v.second_point = r.data.read_raw_point2();
      break;
    default: break;
  }
  return v;
}

}  // namespace

// A restored entity state has a layout of its own and returns early. The other kinds share a head
// that depends on family and version, then a tail that depends on kind.
AssocAnnotationActionBody read_assoc_annotation_action_body(DwgObjectReader& r, std::uint8_t family,
                                                            CadVersion version, std::uint8_t kind) {
  AssocAnnotationActionBody b;
  b.kind = kind;
  if (kind == annotation::kRestoreEntityState) {
    b.first_value = r.data.read_bit_long_signed();
    b.second_value = r.data.read_bit_long_signed();
    b.state_handle = r.read_handle();
    return b;
  }
  // The family picks the layout, while the version only decides whether own_value follows the
  // class version.
  if (family >= 4) {
    b.class_version = r.data.read_bit_short_signed();
    if (version >= CadVersion::AC1027) b.own_value = r.data.read_bit_long_signed();
  } else {
    b.body_value = r.data.read_bit_long_signed();
    b.body = read_assoc_action_body_data(r, version);
    b.own_value = r.data.read_bit_long_signed();
  }
  b.body_handle = r.read_handle();
  // The same field is stored as a BS for these two dimensions and as a BL for the rest. The two
  // encodings differ in length, so the wrong one would misplace what follows.
  if (kind == annotation::k3PointAngularDim || kind == annotation::kRotatedDim)
    b.second_value = r.data.read_bit_short_signed();
  else
    b.second_value = r.data.read_bit_long_signed();
  if (kind == annotation::kMLeader) {
    // The stored count goes through the helper together with the smallest entry size, and its
    // result, not the raw count, sizes both the reservation and the loop.
    const std::size_t n = family_lists::data_and_handle_count(r, r.data.read_bit_long_signed(), kLeaderEntryBits);
    b.leader_entries.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      AssocLeaderEntry e;
      e.value = r.data.read_bit_long_signed();
      e.handle = r.read_handle();
      b.leader_entries.push_back(e);
    }
    return b;
  }
  b.first_handle = r.read_handle();
  b.second_handle = r.read_handle();
  if (kind == annotation::k3PointAngularDim) b.third_handle = r.read_handle();
  return b;
}

AssocArrayActionBody read_assoc_array_action_body(DwgObjectReader& r, CadVersion version) {
  AssocArrayActionBody b;
  b.class_version = r.data.read_bit_long_signed();
  // From AC1027 this call consumes no bits, so the value then directly follows the class version.
  b.body = read_assoc_action_body_data(r, version);
  b.value = r.data.read_bit_long_signed();
  b.name = r.read_text();
  b.transform = read_transform(r);
  return b;
}

// The array body comes first and in full, including its transform. The modify body's own value is
// a BS, unlike the BL of the same name inside the array body.
AssocArrayModifyActionBody read_assoc_array_modify_action_body(DwgObjectReader& r, CadVersion version) {
  AssocArrayModifyActionBody b;
  b.array = read_assoc_array_action_body(r, version);
  b.value = r.data.read_bit_short_signed();
  const std::size_t n = record_lists::data_count(r, r.data.read_bit_long_signed(), kModifiedItemBits);
  b.modified_items.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::array<std::int32_t, 3> item{};
    for (std::int32_t& v : item) v = r.data.read_bit_long_signed();
    b.modified_items.push_back(item);
  }
  return b;
}

AssocArrayParameters read_assoc_array_parameters(DwgObjectReader& r) {
  AssocArrayParameters p;
  p.class_version = r.data.read_bit_long_signed();
  const std::int32_t items = r.data.read_bit_long_signed();
  p.name = r.read_text();
  // The name sits between the count and the items, so the count is held in a local and checked
  // only once the name has been read.
  const std::size_t n = record_lists::data_count(r, items, kArrayItemBits);
  p.items.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    AssocArrayItem item;
    for (std::int32_t& v : item.values) v = r.data.read_bit_long_signed();
    item.flags = r.data.read_bit_long_signed();
    item.transform = read_transform(r);
    // Flags select the optional fields independently: 18 (16 + 2) brings both the second transform
    // and the handle, 2 only the transform, and 1 neither. The transform is read first.
    if (item.flags & 2) item.second_transform = read_transform(r);
    if (item.flags & 16) item.handle = r.read_handle();
    p.items.push_back(std::move(item));
  }
  for (std::int32_t& v : p.closing_values) v = r.data.read_bit_long_signed();
  return p;
}

AssocViewRepActionBody read_assoc_view_rep_action_body(DwgObjectReader& r) {
  AssocViewRepActionBody b;
  b.first_value = r.data.read_bit_long_signed();
  b.short_value = r.data.read_bit_short_signed();
  b.handle = r.read_handle();
  b.second_value = r.data.read_bit_long_signed();
  b.real = r.data.read_bit_double();
  return b;
}

AssocSurfaceActionBody read_assoc_surface_action_body(DwgObjectReader& r, CadVersion version, std::uint8_t kind) {
  AssocSurfaceActionBody b;
  b.kind = kind;
  b.first_value = r.data.read_bit_long_signed();
  b.body = read_assoc_action_body_data(r, version);
  b.surface_value = r.data.read_bit_long_signed();
  b.handle = r.read_handle();
  b.first_flag = r.data.read_bit();
  b.second_surface_value = r.data.read_bit_long_signed();
  b.second_flag = r.data.read_bit();
  b.short_value = r.data.read_bit_short_signed();
  b.path_value = r.data.read_bit_long_signed();
  // Returning here leaves extra_value and kind_values at zero for kinds whose layout has ended.
  if (!has_extra_value(kind)) return b;
  b.extra_value = r.data.read_bit_long_signed();
  b.kind_values = read_surface_kind_values(r, kind);
  return b;
}

}  // namespace zaruziru
