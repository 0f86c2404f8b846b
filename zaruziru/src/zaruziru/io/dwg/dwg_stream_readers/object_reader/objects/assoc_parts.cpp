/*
 * Reads the building blocks that several associative records have in common, filling plain structs
 * from one reader that moves forward with each value. Lists take a count the caller has just read
 * and turn it into the number of elements to loop over, using the fewest data bits one element can
 * take. Typed values are self-describing: a group code comes first and decides the encoding of
 * what follows. The order of reads is the layout itself, and versions differ only by parts that
 * are left out.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/assoc_parts.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/family_lists.hpp"

namespace zaruziru {

namespace {

// Fewest data bits of an element of the lists below.
constexpr std::uint32_t kDependencyRefBits = 1;                     // B, and a handle
// A floor and not a size: the three BL at their shortest, with nothing added for the text, the
// handle or the nested values, which may be none.
constexpr std::uint32_t kValueParamBits = 3 * kMinBlBits;           // BL, BL, BL, a text and a handle
// A code without a value stores nothing after its BS, so the floor cannot count a payload.
constexpr std::uint32_t kValueAndHandleBits = kMinBsBits;           // BS, and a handle

// The encoding that follows a group code in the stream; None means that nothing follows it.
enum class ValueKind : std::uint8_t { None, Handle, Text, Real, Short, Long, Byte };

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
    {300, 309, ValueKind::Text},   {320, 369, ValueKind::Handle}, {370, 389, ValueKind::Short},
    {390, 399, ValueKind::Handle}, {400, 409, ValueKind::Short},  {410, 419, ValueKind::Text},
    {420, 429, ValueKind::Long},   {430, 439, ValueKind::Text},   {440, 459, ValueKind::Long},
    {460, 469, ValueKind::Real},   {470, 479, ValueKind::Text},   {999, 1009, ValueKind::Text},
    {1040, 1042, ValueKind::Real}, {1070, 1070, ValueKind::Short}, {1071, 1071, ValueKind::Long},
});

// Takes the first range that holds the code. The ranges do not overlap, so their order does not
// affect the result. Code 45 falls in 38 to 59 and gives Real; code 290 lies between 280 to 289
// and 300 to 309 and gives None.
ValueKind value_kind(std::int16_t code) {
  if (code < 0) return ValueKind::Handle;
  for (const CodeRange& range : kValueKinds)
    if (code >= range.first && code <= range.last) return range.kind;
  return ValueKind::None;
}

}  // namespace

// Signed, because the position may already stand past the end; callers compare with "greater
// than", so a negative result ends their loops as zero does.
std::int64_t remaining_data_bits(const DwgObjectReader& r) {
  const std::int64_t end = r.data_end > 0 ? r.data_end : r.handles_start;
  // A data end that a corrupt size puts beyond the record counts only as far as the record goes, so
  // that lists read "while data remains" end with the record.
  const auto record_end = static_cast<std::int64_t>(std::min<std::uint64_t>(r.data.length(), INT64_MAX / 8) * 8);
  // With a data end of 1000 in a record of 100 bytes at position 790, the end becomes 800 and 10
  // bits remain, not 210. The cap of INT64_MAX / 8 keeps the change from bytes to bits from
  // overflowing.
  return std::min(end, record_end) - r.data.position();
}

std::vector<Handle> read_handle_list(DwgObjectReader& r, std::int32_t count) {
  return family_lists::read_handles(r, count);
}

// Elements that are a flag and a handle: dependencies of actions, actions of networks.
std::vector<AssocHandleRef> read_assoc_dependency_refs(DwgObjectReader& r, std::int32_t count) {
  // The loop and the reservation use the checked number, never the raw count from the record.
  const std::size_t n = family_lists::data_and_handle_count(r, count, kDependencyRefBits);
  std::vector<AssocHandleRef> refs;
  refs.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    AssocHandleRef ref;
    ref.owned = r.data.read_bit();
    ref.handle = r.read_handle();
    refs.push_back(ref);
  }
  return refs;
}

// With a version below 2 the part ends after the dependency refs, and the owned handles and value
// parameters stay empty.
AssocAction read_assoc_action_data(DwgObjectReader& r) {
  AssocAction a;
  a.version = r.data.read_bit_short_signed();
  a.int32_1 = r.data.read_bit_long_signed();
  a.soft_pointer = r.read_handle();
  a.hard_owner = r.read_handle();
  a.int32_2 = r.data.read_bit_long_signed();
  a.int32_3 = r.data.read_bit_long_signed();
  a.refs = read_assoc_dependency_refs(r, r.data.read_bit_long_signed());
  if (a.version < 2) return a;
  // This BS and the one after the handle list are read and dropped; without these reads the counts
  // behind them would be taken from the wrong bits.
  r.data.read_bit_short();
  a.owned_handles = read_handle_list(r, r.data.read_bit_long_signed());
  r.data.read_bit_short();
  a.value_params = read_assoc_value_params(r, r.data.read_bit_long_signed());
  return a;
}

std::vector<AssocValueParam> read_assoc_value_params(DwgObjectReader& r, std::int32_t count) {
  const std::size_t n = family_lists::data_and_handle_count(r, count, kValueParamBits);
  std::vector<AssocValueParam> params;
  params.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    AssocValueParam p;
    p.int32_1 = r.data.read_bit_long_signed();
    p.name = r.read_text();
    p.int32_2 = r.data.read_bit_long_signed();
    // Each parameter carries its own count of values, so the inner list is checked afresh for
    // every one.
    const std::size_t values = family_lists::data_and_handle_count(r, r.data.read_bit_long_signed(), kValueAndHandleBits);
    p.values.reserve(values);
    for (std::size_t k = 0; k < values; ++k) {
      AssocValueEntry v;
      v.value = read_assoc_value(r);
      v.handle = r.read_handle();
      p.values.push_back(std::move(v));
    }
    // This handle comes after those of the values; reading it earlier would pair every later
    // handle with the wrong field.
    p.soft_pointer = r.read_handle();
    params.push_back(std::move(p));
  }
  return params;
}

// The code is kept even when it has no value, as with code 0, where only the BS is consumed. Code
// 70 reads a further BS, code 90 a BL, and code 1 a text. Naming the type in emplace fixes the
// stored type by the code's kind, with no implicit conversion choosing it.
AssocValue read_assoc_value(DwgObjectReader& r) {
  AssocValue v;
  v.code = r.data.read_bit_short_signed();
  switch (value_kind(v.code)) {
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

AssocParamBasedActionBody read_assoc_action_body_data(DwgObjectReader& r, CadVersion version) {
  AssocParamBasedActionBody b;
  // Leaves before any read, so the caller's next read starts where this part would have stood.
  if (version >= CadVersion::AC1027) return b;
  b.int32_1 = r.data.read_bit_long_signed();
  b.int32_2 = r.data.read_bit_long_signed();
  // Unlike in the action part, no BS stands before either list count here.
  b.owned_handles = read_handle_list(r, r.data.read_bit_long_signed());
  b.int32_3 = r.data.read_bit_long_signed();
  b.value_params = read_assoc_value_params(r, r.data.read_bit_long_signed());
  return b;
}

AssocDependency read_assoc_dependency_data(DwgObjectReader& r) {
  AssocDependency d;
  d.dependency_version = r.data.read_bit_short_signed();
  d.int32_1 = r.data.read_bit_long_signed();
  for (bool* flag : {&d.flag_1, &d.flag_2, &d.flag_3, &d.flag_4}) *flag = r.data.read_bit();
  d.int32_2 = r.data.read_bit_long_signed();
  d.soft_pointer_1 = r.read_handle();
  // The bit is consumed either way; the name is read only when it is set.
  if (r.data.read_bit()) d.name = r.read_text();
  d.soft_pointer_2 = r.read_handle();
  d.soft_pointer_3 = r.read_handle();
  d.hard_owner = r.read_handle();
  d.int32_3 = r.data.read_bit_long_signed();
  return d;
}

AssocActionParam read_assoc_param_data(DwgObjectReader& r, CadVersion version) {
  AssocActionParam p;
  // Stored as a BS in spite of the field's name. A BL has other lengths, so reading one here would
  // misplace the rest of the head.
  p.int32_1 = r.data.read_bit_short_signed();
  if (version >= CadVersion::AC1027) p.int32_2 = r.data.read_bit_long_signed();
  p.name = r.read_text();
  return p;
}

AssocCompoundActionParam read_assoc_compound_param(DwgObjectReader& r, CadVersion version, bool with_point_reference) {
  AssocCompoundActionParam p;
  p.param = read_assoc_param_data(r, version);
  p.compound_version = r.data.read_bit_short_signed();
  p.compound_int16 = r.data.read_bit_short_signed();
  p.params = read_handle_list(r, r.data.read_bit_long_signed());
  if (!with_point_reference) return p;
  // The tail exists whenever it was asked for, even if its count value is 0 and the later handles
  // were not read, so its presence marks a point reference.
  AssocCompoundTail& tail = p.tail.emplace();
  tail.int16 = r.data.read_bit_short_signed();
  tail.int32_1 = r.data.read_bit_long_signed();
  tail.soft_pointer_1 = r.read_handle();
  if (tail.int32_1 != 0) {
    tail.soft_pointer_2 = r.read_handle();
    tail.int32_2 = r.data.read_bit_long_signed();
    tail.soft_pointer_3 = r.read_handle();
  }
  return p;
}

}  // namespace zaruziru
