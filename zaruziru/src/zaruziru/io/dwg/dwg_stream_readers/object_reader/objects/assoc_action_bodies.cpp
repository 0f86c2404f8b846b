#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/assoc_action_bodies.hpp"

#include <array>
#include <optional>
#include <utility>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/assoc_parts.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/family_lists.hpp"

namespace zaruziru {

namespace {

namespace annotation = dwg::annotation_body_kind;
namespace surface = dwg::surface_body_kind;

// Fewest data bits of an element of the lists below.
constexpr std::uint32_t kLeaderEntryBits = kMinBlBits;  // and a handle
constexpr std::uint32_t kModifiedItemBits = 3 * kMinBlBits;
constexpr std::uint32_t kArrayItemBits = 5 * kMinBlBits + 16 * kMinBdBits;
constexpr std::uint32_t kArrayPointItemBits = 5 * kMinBlBits + 3 * kMinBdBits;
constexpr std::int32_t kArrayItemSecondTransform = 0x2;
constexpr std::int32_t kArrayItemTransform = 0x4;
constexpr std::int32_t kArrayItemFurtherHandle = 0x10;
// The body version from which a body holds its parameters.
constexpr std::int32_t kBodyWithParameters = 2;

std::array<double, 16> read_transform(DwgObjectReader& r) { return record_lists::read_matrix16(r.data); }

// The data of an array item: the four values, the flags, the point or the transform, and the second
// transform of flag 0x2. Its handles lie in the handle stream, read after all items. Without a
// `point_form` the item's own flags tell: the transform with flag 0x4, else the point.
AssocArrayItem read_array_item_data(BitReader& d, std::optional<bool> point_form) {
  AssocArrayItem item;
  for (std::int32_t* v : {&item.item_int32_1, &item.item_int32_2, &item.item_int32_3, &item.item_int32_4})
    *v = d.read_bit_long_signed();
  item.item_flags = d.read_bit_long_signed();
  item.has_point = point_form.value_or((item.item_flags & kArrayItemTransform) == 0);
  if (item.has_point) item.point = d.read_point3();
  else item.matrix_1 = record_lists::read_matrix16(d);
  if (item.item_flags & kArrayItemSecondTransform) item.matrix_2 = record_lists::read_matrix16(d);
  return item;
}

// Where the array items and the three closing values would end, every item read in the one form.
std::int64_t array_items_end(BitReader d, std::int32_t items, bool point_form) {
  const std::size_t n = d.bounded_count(items, kMaxListCount, point_form ? kArrayPointItemBits : kArrayItemBits);
  for (std::size_t i = 0; i < n; ++i) read_array_item_data(d, point_form);
  for (int i = 0; i < 3; ++i) d.read_bit_long_signed();
  return d.position();
}

// The handle references that stand in the record's handle stream from its cursor on; less than a
// byte left is the stream's padding.
std::size_t handle_references_left(DwgObjectReader& r) {
  BitReader handles = r.handle_reader();
  std::size_t n = 0;
  while (handles.bits_left() >= 8 && !handles.ran_over()) {
    handles.read_handle_reference();
    ++n;
  }
  return n;
}

// Surface bodies whose layout stops before the extra value.
bool has_extra_value(std::uint8_t kind) {
  return kind != surface::kNetwork && kind != surface::kPatch && kind != surface::kEdgeChamfer &&
         kind != surface::kEdgeFillet;
}

// The values of a surface body's own subclass after its extra value.
void read_surface_kind_values(DwgObjectReader& r, AssocPathBasedSurfaceActionBody& b) {
  switch (b.surface_kind) {
    case surface::kExtend: b.kind_byte = r.data.read_raw_char(); break;
    case surface::kOffset:
    case surface::kRevolved: b.kind_flags[0] = r.data.read_bit(); break;
    case surface::kTrim:
      b.kind_flags[0] = r.data.read_bit();
      b.kind_flags[1] = r.data.read_bit();
      b.kind_real = r.data.read_bit_double();
      break;
    case surface::kBlend:
      b.kind_flags[0] = r.data.read_bit();
      b.kind_flags[1] = r.data.read_bit();
      b.kind_flags[2] = r.data.read_bit();
      b.kind_int16_1 = r.data.read_bit_short_signed();
      b.kind_flags[3] = r.data.read_bit();
      b.kind_flags[4] = r.data.read_bit();
      b.kind_int16_2 = r.data.read_bit_short_signed();
      break;
    case surface::kFillet:
      b.kind_int16_1 = r.data.read_bit_short_signed();
      b.kind_points[0] = r.data.read_raw_point2();
      b.kind_points[1] = r.data.read_raw_point2();
      break;
    default: break;
  }
}

// The handles of array items: the further one of flag 0x10, and before it a first one, which all
// the items hold when the handle stream holds one handle more per item than the further ones.
void read_array_item_handles(DwgObjectReader& r, std::vector<AssocArrayItem>& items) {
  std::size_t further = 0;
  for (const AssocArrayItem& item : items) further += (item.item_flags & kArrayItemFurtherHandle) != 0 ? 1 : 0;
  const bool first_handles = !items.empty() && handle_references_left(r) == further + items.size();
  for (AssocArrayItem& item : items) {
    if (first_handles) item.item_pointer_1 = r.read_handle();
    if (item.item_flags & kArrayItemFurtherHandle) item.item_pointer_2 = r.read_handle();
  }
}

// The parameters a body holds: version, items and their class name, each item in the form its flags
// give.
AssocArrayCommonParameters read_body_array_parameters(DwgObjectReader& r) {
  AssocArrayCommonParameters p;
  p.array_version = r.data.read_bit_long_signed();
  const std::int32_t items = r.data.read_bit_long_signed();
  p.array_name = r.read_text();
  const std::size_t n = record_lists::data_count(r, items, kArrayPointItemBits);
  p.items.reserve(n);
  for (std::size_t i = 0; i < n; ++i) p.items.push_back(read_array_item_data(r.data, std::nullopt));
  return p;
}

// The array body's own values, into a plain or a modify body.
void read_array_body(DwgObjectReader& r, CadVersion version, AssocArrayActionBody& b) {
  b.body_version = r.data.read_bit_long_signed();
  b.param_based = read_assoc_action_body_data(r, version);
  b.array_int32 = r.data.read_bit_long_signed();
  b.array_text = r.read_text();
  if (b.body_version >= kBodyWithParameters) b.parameters = read_body_array_parameters(r);
  b.matrix = read_transform(r);
  read_array_item_handles(r, b.parameters.items);
}

}  // namespace

AssocActionBody read_assoc_annotation_action_body(DwgObjectReader& r, std::uint8_t family, CadVersion version,
                                                  std::uint8_t kind) {
  AssocActionBody b;
  b.body_kind = kind;
  if (kind == annotation::kRestoreEntityState) {
    b.restore_body_version = r.data.read_bit_long_signed();
    b.kind_int32 = r.data.read_bit_long_signed();
    b.restore_pointer = r.read_handle();
    return b;
  }
  std::int32_t own_value = 0;
  if (since(family, R2010)) {
    b.body_version = r.data.read_bit_short_signed();
    if (version >= CadVersion::AC1027) own_value = r.data.read_bit_long_signed();
  } else {
    b.body_version = r.data.read_bit_long_signed();
    b.param_based = read_assoc_action_body_data(r, version);
    own_value = r.data.read_bit_long_signed();
  }
  b.body_int16 = static_cast<std::int16_t>(own_value);
  b.body_pointer = r.read_handle();
  if (kind == annotation::k3PointAngularDim || kind == annotation::kRotatedDim)
    b.kind_int32 = r.data.read_bit_short_signed();
  else
    b.kind_int32 = r.data.read_bit_long_signed();
  if (kind == annotation::kMLeader) {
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
  b.dim_pointers[0] = r.read_handle();
  b.dim_pointers[1] = r.read_handle();
  if (kind == annotation::k3PointAngularDim) b.dim_pointers[2] = r.read_handle();
  return b;
}

AssocArrayActionBody read_assoc_array_action_body(DwgObjectReader& r, CadVersion version) {
  AssocArrayActionBody b;
  read_array_body(r, version, b);
  return b;
}

AssocArrayModifyActionBody read_assoc_array_modify_action_body(DwgObjectReader& r, CadVersion version) {
  AssocArrayModifyActionBody b;
  read_array_body(r, version, b);
  b.modify_int16 = r.data.read_bit_short_signed();
  const std::size_t n = record_lists::data_count(r, r.data.read_bit_long_signed(), kModifiedItemBits);
  b.modified_items.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::array<std::int32_t, 3> item{};
    for (std::int32_t& v : item) v = r.data.read_bit_long_signed();
    b.modified_items.push_back(item);
  }
  return b;
}

AssocArrayCommonParameters read_assoc_array_parameters(DwgObjectReader& r) {
  AssocArrayCommonParameters p;
  p.array_version = r.data.read_bit_long_signed();
  const std::int32_t items = r.data.read_bit_long_signed();
  p.array_name = r.read_text();
  // The record does not say whether its items hold a point or a transform: the point form is
  // taken when it alone ends the items and the closing values where the data ends.
  const bool point_form = array_items_end(r.data, items, true) == r.data_end &&
                          array_items_end(r.data, items, false) != r.data_end;
  const std::size_t n = record_lists::data_count(r, items, point_form ? kArrayPointItemBits : kArrayItemBits);
  p.items.reserve(n);
  for (std::size_t i = 0; i < n; ++i) p.items.push_back(read_array_item_data(r.data, point_form));
  for (std::int32_t* v : {&p.int32_1, &p.int32_2, &p.int32_3}) *v = r.data.read_bit_long_signed();
  read_array_item_handles(r, p.items);
  return p;
}

AssocViewRepActionBody read_assoc_view_rep_action_body(DwgObjectReader& r) {
  AssocViewRepActionBody b;
  b.body_version = r.data.read_bit_long_signed();
  b.view_body_int16 = r.data.read_bit_short_signed();
  b.view_body_owner = r.read_handle();
  b.view_body_int32 = r.data.read_bit_long_signed();
  b.view_body_real = r.data.read_bit_double();
  return b;
}

AssocPathBasedSurfaceActionBody read_assoc_surface_action_body(DwgObjectReader& r, CadVersion version,
                                                               std::uint8_t kind) {
  AssocPathBasedSurfaceActionBody b;
  b.surface_kind = kind;
  b.body_version = r.data.read_bit_long_signed();
  b.param_based = read_assoc_action_body_data(r, version);
  b.surface_int32_1 = r.data.read_bit_long_signed();
  b.surface_pointer = r.read_handle();
  b.surface_flag_1 = r.data.read_bit();
  b.surface_int32_2 = r.data.read_bit_long_signed();
  b.surface_flag_2 = r.data.read_bit();
  b.surface_int16 = r.data.read_bit_short_signed();
  b.path_int32 = r.data.read_bit_long_signed();
  if (!has_extra_value(kind)) return b;
  b.kind_int32 = r.data.read_bit_long_signed();
  read_surface_kind_values(r, b);
  return b;
}

}  // namespace zaruziru
