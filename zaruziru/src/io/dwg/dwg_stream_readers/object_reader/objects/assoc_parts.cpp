/*
 * Reads the building blocks that associative actions, bodies, dependencies and parameters have in
 * common. Small readers combine into larger ones: a value goes into a value parameter, and lists
 * of those go into actions and action bodies. Lists are stored as a count followed by elements,
 * and callers read the count and pass it on. Data fields and handles are consumed through one
 * DwgObjectReader, so the order of calls is part of the format.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_parts.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/objects/family_lists.hpp"

namespace zaruziru {

namespace {

using namespace dwg;

// Fewest data bits of an element of the lists below.
constexpr std::uint32_t kDependencyRefBits = 1;                     // B, and a handle
// The three BL are the two values and the count of the inner list, which may be zero.
constexpr std::uint32_t kValueParamBits = 3 * kMinBlBits;           // BL, BL, BL, a text and a handle
// A group code without a value, or with a handle as its value, takes no data bits beyond the code
// itself.
constexpr std::uint32_t kValueAndHandleBits = kMinBsBits;           // BS, and a handle

enum class ValueKind : std::uint8_t { None, Handle, Text, Real, Short, Long, Byte };

// Both ends are inclusive. The ranges in the table do not overlap, so the order of its entries
// does not affect the result.
struct CodeRange {
  std::int16_t first;
  std::int16_t last;
  ValueKind kind;
};

// The value kind of each group-code range; codes in no range (and 0) have no value. Codes below 0
// are handles as well.
constexpr auto kValueKinds = std::to_array<CodeRange>({
    {1, 4, ValueKind::Text},       {5, 5, ValueKind::Handle},     {6, 9, ValueKind::Text},
    {38, 59, ValueKind::Real},     {60, 79, ValueKind::Short},    {80, 99, ValueKind::Long},
    {100, 102, ValueKind::Text},   {105, 105, ValueKind::Handle}, {140, 149, ValueKind::Real},
    {170, 179, ValueKind::Short},  {270, 279, ValueKind::Short},  {280, 289, ValueKind::Byte},
    {300, 309, ValueKind::Text},   {320, 329, ValueKind::Handle}, {370, 389, ValueKind::Short},
    {390, 399, ValueKind::Handle}, {400, 409, ValueKind::Short},  {410, 419, ValueKind::Text},
    {420, 429, ValueKind::Long},   {430, 439, ValueKind::Text},   {440, 459, ValueKind::Long},
    {460, 469, ValueKind::Real},   {470, 479, ValueKind::Text},   {999, 1009, ValueKind::Text},
    {1040, 1042, ValueKind::Real}, {1070, 1070, ValueKind::Short}, {1071, 1071, ValueKind::Long},
});

// Code 40 gives Real, -3 gives Handle, and 10 lies in no range and gives None.
ValueKind value_kind(std::int16_t code) {
  if (code < 0) return ValueKind::Handle;
  for (const CodeRange& range : kValueKinds)
    if (code >= range.first && code <= range.last) return range.kind;
  return ValueKind::None;
}

}  // namespace

// Gives the bits between the current position and the end of the data, for records whose tail has
// no count. The result can be zero or negative, so callers must compare it as a signed number.
std::int64_t remaining_data_bits(const DwgObjectReader& r) {
  // Without a data end of its own, the record's data runs up to where the handles start.
  const std::int64_t end = r.data_end > 0 ? r.data_end : r.handles_start;
  // A data end that a corrupt size puts beyond the record counts only as far as the record goes, so
  // that lists read "while data remains" end with the record.
  const auto record_end = static_cast<std::int64_t>(std::min<std::uint64_t>(r.data.length(), INT64_MAX / 8) * 8);
  // For a record of 100 bytes the limit is 800 bits, so a data end of 1000 at position 790 leaves
  // 10 bits, not 210. Capping the length before multiplying by 8 keeps the product within the
  // signed range.
  return std::min(end, record_end) - r.data.position();
}

std::vector<Handle> read_handle_list(DwgObjectReader& r, std::int32_t count) {
  return family_lists::read_handles(r, count);
}

// Elements that are a flag and a handle: dependencies of actions, actions of networks.
std::vector<AssocDependencyRef> read_assoc_dependency_refs(DwgObjectReader& r, std::int32_t count) {
  const std::size_t n = family_lists::data_and_handle_count(r, count, kDependencyRefBits);
  std::vector<AssocDependencyRef> refs;
  refs.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    AssocDependencyRef ref;
    ref.owned = r.data.read_bit();
    ref.handle = r.read_handle();
    refs.push_back(ref);
  }
  return refs;
}


AssocActionData read_assoc_action_data(DwgObjectReader& r) {
  AssocActionData a;
  a.class_version = r.data.read_bit_short_signed();
  a.first_value = r.data.read_bit_long_signed();
  a.soft_pointer = r.read_handle();
  a.owned = r.read_handle();
  a.second_value = r.data.read_bit_long_signed();
  a.third_value = r.data.read_bit_long_signed();
  a.dependencies = read_assoc_dependency_refs(r, r.data.read_bit_long_signed());
  // Lower class versions end after the dependencies; the handle list and value parameters stay
  // empty.
  if (a.class_version < 2) return a;
  // The short before each of the two lists is not kept, but it must be consumed so that the count
  // after it is read from the right position.
  r.data.read_bit_short();
  a.owned_handles = read_handle_list(r, r.data.read_bit_long_signed());
  r.data.read_bit_short();
  a.value_params = read_assoc_value_params(r, r.data.read_bit_long_signed());
  return a;
}

// Each parameter holds an inner list with its own count. Handles follow the same nesting: those of
// the inner values are taken before the parameter's own.
std::vector<AssocValueParam> read_assoc_value_params(DwgObjectReader& r, std::int32_t count) {
  const std::size_t n = family_lists::data_and_handle_count(r, count, kValueParamBits);
  std::vector<AssocValueParam> params;
  params.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    AssocValueParam p;
    p.first_value = r.data.read_bit_long_signed();
    p.name = r.read_text();
    p.second_value = r.data.read_bit_long_signed();
    const std::size_t values = family_lists::data_and_handle_count(r, r.data.read_bit_long_signed(), kValueAndHandleBits);
    p.values.reserve(values);
    for (std::size_t k = 0; k < values; ++k) {
      AssocValueAndHandle v;
      // The value may itself be a handle, in which case it is taken before the one paired with it.
      v.value = read_assoc_value(r);
      v.handle = r.read_handle();
      p.values.push_back(std::move(v));
    }
    p.handle = r.read_handle();
    params.push_back(std::move(p));
  }
  return params;
}

// The group code decides both how the value is encoded and which type the result holds. A code of
// kind None consumes nothing more and leaves the value as constructed.
AssocValue read_assoc_value(DwgObjectReader& r) {
  AssocValue v;
  v.group_code = r.data.read_bit_short_signed();
  switch (value_kind(v.group_code)) {
    case ValueKind::Handle: v.value.emplace<Handle>(r.read_handle()); break;
    case ValueKind::Text: v.value.emplace<std::string>(r.read_text()); break;
    case ValueKind::Real: v.value.emplace<double>(r.data.read_bit_double()); break;
    case ValueKind::Short: v.value.emplace<std::int16_t>(r.data.read_bit_short_signed()); break;
    case ValueKind::Long: v.value.emplace<std::int32_t>(r.data.read_bit_long_signed()); break;
    case ValueKind::Byte: v.value.emplace<std::uint8_t>(r.data.read_raw_char()); break;
    case ValueKind::None: break;
  }
  return v;
}

AssocActionBodyData read_assoc_action_body_data(DwgObjectReader& r, CadVersion version) {
  AssocActionBodyData b;
  // From AC1027 the part is not stored here, so callers get defaults and the reader does not move.
  if (version >= CadVersion::AC1027) return b;
  b.first_value = r.data.read_bit_long_signed();
  b.second_value = r.data.read_bit_long_signed();
  b.handles = read_handle_list(r, r.data.read_bit_long_signed());
  b.third_value = r.data.read_bit_long_signed();
  b.value_params = read_assoc_value_params(r, r.data.read_bit_long_signed());
  return b;
}

AssocDependencyData read_assoc_dependency_data(DwgObjectReader& r) {
  AssocDependencyData d;
  d.class_version = r.data.read_bit_short_signed();
  d.first_value = r.data.read_bit_long_signed();
  // The flags are consecutive single bits, and the size of the array sets how many are consumed.
  for (bool& flag : d.flags) flag = r.data.read_bit();
  d.second_value = r.data.read_bit_long_signed();
  d.first_handle = r.read_handle();
  // A presence bit precedes the name; when it is clear, no text is read and the second handle
  // comes next.
  if (r.data.read_bit()) d.name = r.read_text();
  d.second_handle = r.read_handle();
  d.third_handle = r.read_handle();
  d.fourth_handle = r.read_handle();
  d.closing_value = r.data.read_bit_long_signed();
  return d;
}

AssocParamData read_assoc_param_data(DwgObjectReader& r, CadVersion version) {
  AssocParamData p;
  p.class_version = r.data.read_bit_short_signed();
  // This value exists only from AC1027, so the version must match the record or the following
  // fields shift.
  if (version >= CadVersion::AC1027) p.value = r.data.read_bit_long_signed();
  p.name = r.read_text();
  return p;
}

AssocDependencyParamData read_assoc_dependency_param(DwgObjectReader& r, CadVersion version) {
  AssocDependencyParamData p;
  p.head = read_assoc_param_data(r, version);
  p.value = r.data.read_bit_long_signed();
  p.dependency = r.read_handle();
  p.closing_value = r.data.read_bit_long_signed();
  return p;
}

// Whether the point-reference tail exists is not marked in the data; the caller must know it from
// the record type. Without it, point_ref stays empty.
AssocCompoundParamData read_assoc_compound_param(DwgObjectReader& r, CadVersion version, bool with_point_reference) {
  AssocCompoundParamData p;
  p.head = read_assoc_param_data(r, version);
  p.first_value = r.data.read_bit_short_signed();
  p.second_value = r.data.read_bit_short_signed();
  p.handles = read_handle_list(r, r.data.read_bit_long_signed());
  if (!with_point_reference) return p;
  AssocPointRefTail& tail = p.point_ref.emplace();
  tail.value = r.data.read_bit_short_signed();
  tail.count_value = r.data.read_bit_long_signed();
  tail.first_handle = r.read_handle();
  // Despite being tested like a count, this only switches one group of fields on: 1 and 5 both
  // read two more handles and one value, and 0 reads none.
  if (tail.count_value != 0) {
    tail.second_handle = r.read_handle();
    tail.second_value = r.data.read_bit_long_signed();
    tail.third_handle = r.read_handle();
  }
  return p;
}

}  // namespace zaruziru
