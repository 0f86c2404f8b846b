// Actions, networks, variables, value parameters and the typed values they hold.
#include <array>
#include <type_traits>
#include <variant>

#include "zaruziru/io/dxf/reader/objects/families/assoc/assoc_kind_readers.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

namespace {

enum class ValueKind : std::uint8_t { None, Double, Int32, Int16, Int8, Text, Handle };

struct CodeRange {
  std::int16_t first;
  std::int16_t last;
  ValueKind kind;
};

// The value kinds by group code; the first row that holds a code decides (5 is a handle, though
// 0 to 9 are texts).
constexpr auto kValueKinds = std::to_array<CodeRange>({
    {-32768, -1, ValueKind::Handle}, {5, 5, ValueKind::Handle},         {105, 105, ValueKind::Handle},
    {320, 329, ValueKind::Handle},   {390, 399, ValueKind::Handle},     {0, 9, ValueKind::Text},
    {100, 102, ValueKind::Text},     {300, 309, ValueKind::Text},       {410, 419, ValueKind::Text},
    {430, 439, ValueKind::Text},     {470, 479, ValueKind::Text},       {999, 1009, ValueKind::Text},
    {38, 59, ValueKind::Double},     {140, 149, ValueKind::Double},     {460, 469, ValueKind::Double},
    {1040, 1042, ValueKind::Double}, {60, 79, ValueKind::Int16},        {170, 179, ValueKind::Int16},
    {270, 279, ValueKind::Int16},    {370, 389, ValueKind::Int16},      {400, 409, ValueKind::Int16},
    {1070, 1070, ValueKind::Int16},  {80, 99, ValueKind::Int32},        {420, 429, ValueKind::Int32},
    {440, 459, ValueKind::Int32},    {1071, 1071, ValueKind::Int32},    {280, 289, ValueKind::Int8},
});

// The pointer and owner codes, which a value parameter's references take.
constexpr std::int16_t kFirstReferenceCode = 330;
constexpr std::int16_t kLastReferenceCode = 369;

ValueKind value_kind_of(std::int16_t code) {
  for (const CodeRange& r : kValueKinds)
    if (code >= r.first && code <= r.last) return r.kind;
  return ValueKind::None;
}

bool flag_of(std::int32_t value) { return value != 0; }

// The action's values in reading order. Skipping passes each reference up to the next pair of the
// code that stands at the position, where reading scans to the next 330 or 360.
AssocAction read_action_at(DxfPairCursor& c, bool skipping) {
  AssocAction a;
  a.version = static_cast<std::int16_t>(c.next_i32(90));
  a.int32_1 = c.next_i32(90);
  a.soft_pointer = c.next_handle(330);
  a.hard_owner = c.next_handle(360);
  a.int32_2 = c.next_i32(90);
  a.int32_3 = c.next_i32(90);
  const std::size_t refs = c.next_count(90);
  if (!skipping) a.refs.reserve(refs);
  for (std::size_t i = 0; i < refs; ++i) {
    if (skipping) {
      c.next_handle(c.at_code(360) ? 360 : 330);
      continue;
    }
    const CursorHandle ref = c.next_330_or_360();
    a.refs.push_back(AssocHandleRef{ref.handle, ref.owned});
  }
  if (a.version <= 1) return a;
  c.next_i32(90);
  const std::size_t owned = c.next_count(90);
  a.owned_handles.reserve(owned);
  for (std::size_t i = 0; i < owned; ++i) a.owned_handles.push_back(c.next_handle(360));
  c.next_i32(90);
  const std::size_t params = c.next_count(90);
  a.value_params.reserve(params);
  for (std::size_t i = 0; i < params; ++i) a.value_params.push_back(read_assoc_value_param(c));
  return a;
}

}  // namespace

std::size_t assoc_value_alternative(std::int16_t code) {
  // The kinds are declared in the order of the value's alternatives.
  using Alternatives = decltype(AssocValue::value);
  static_assert(std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(ValueKind::Int8), Alternatives>,
                               std::uint8_t> &&
                std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(ValueKind::Handle), Alternatives>,
                               Handle>);
  return static_cast<std::size_t>(value_kind_of(code));
}

AssocValue read_assoc_value(DxfPairCursor& c) {
  AssocValue v;
  const SubclassPair* at = c.current();
  if (!at) return v;
  std::int16_t code = static_cast<std::int16_t>(at->code);
  bool tagged = false;
  if (at->code == 70) {
    const SubclassPair* next = c.following();
    const auto tag = parse_int16_text(trim_dxf_text(at->text));
    if (tag && next && static_cast<std::int16_t>(next->code) == *tag) {
      c.next_i32(70);
      code = *tag;
      tagged = true;
    }
  }
  v.code = code;
  // An untagged 330 to 369 is the reference after the value; a tagged one is a handle value.
  const bool tagged_reference = tagged && code >= kFirstReferenceCode && code <= kLastReferenceCode;
  switch (tagged_reference ? ValueKind::Handle : value_kind_of(code)) {
    case ValueKind::Handle: v.value = c.next_handle(code); break;
    case ValueKind::Text: v.value = c.next_text(code); break;
    case ValueKind::Double: v.value = c.next_f64(code); break;
    case ValueKind::Int16: v.value = static_cast<std::int16_t>(c.next_i32(code)); break;
    case ValueKind::Int32: v.value = c.next_i32(code); break;
    case ValueKind::Int8: v.value = static_cast<std::uint8_t>(c.next_i32(code)); break;
    case ValueKind::None: break;
  }
  return v;
}

AssocValueParam read_assoc_value_param(DxfPairCursor& c) {
  AssocValueParam p;
  p.int32_1 = c.next_i32(90);
  p.name = c.next_text(1);
  p.int32_2 = c.next_i32(90);
  const std::size_t count = c.next_count(90);
  p.values.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    AssocValue value = read_assoc_value(c);
    p.values.push_back(AssocValueEntry{std::move(value), c.next_handle(330)});
  }
  p.soft_pointer = c.next_handle(330);
  return p;
}

AssocAction read_assoc_action(const DxfSubclassPairs& pairs) {
  DxfPairCursor c = DxfPairCursor::for_marker(pairs, "AcDbAssocAction");
  return read_action_at(c, false);
}

void skip_assoc_action(DxfPairCursor& cursor) { read_action_at(cursor, true); }

AssocNetwork read_assoc_network(const DxfSubclassPairs& pairs) {
  AssocNetwork n;
  DxfPairCursor c = DxfPairCursor::for_marker(pairs, "AcDbAssocNetwork");
  n.network_version = static_cast<std::int16_t>(c.next_i32(90));
  n.network_int32 = c.next_i32(90);
  const std::size_t actions = c.next_count(90);
  n.actions.reserve(actions);
  for (std::size_t i = 0; i < actions; ++i) {
    const CursorHandle ref = c.next_330_or_360();
    n.actions.push_back(AssocHandleRef{ref.handle, ref.owned});
  }
  const std::size_t handles = c.next_count(90);
  n.handles_330.reserve(handles);
  for (std::size_t i = 0; i < handles; ++i) n.handles_330.push_back(c.next_handle(330));
  n.action = read_assoc_action(pairs);
  return n;
}

AssocVariable read_assoc_variable(const DxfSubclassPairs& pairs) {
  AssocVariable v;
  DxfPairCursor c = DxfPairCursor::for_marker(pairs, "AcDbAssocVariable");
  v.int32_1 = c.next_i32(90);
  v.text_1 = c.next_text(1);
  v.text_2 = c.next_text(1);
  v.text_3 = c.next_text(1);
  v.text_4 = c.next_text(1);
  v.value = read_assoc_value(c);
  v.flag_1 = flag_of(c.next_i32(290));
  if (v.flag_1) v.text_5 = c.next_text(1);
  v.flag_2 = flag_of(c.next_i32(290));
  v.int32_2 = c.next_i32(90);
  v.action = read_assoc_action(pairs);
  return v;
}

}  // namespace zaruziru::object_reading
