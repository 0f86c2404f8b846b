/*
 * Turns the group code and text of a DXF pair into a typed value and keeps both in the pair. Code
 * ranges are expanded into tables indexed by code, which decide how parse_value reads a text and
 * which codes count as known. The assign methods set the codes and the value, then store the text
 * as a view, an inline copy or an owned string; storage_ names the one that value_text reads.
 * from_text, from_view and make wrap them for a new pair. point_axis_of_code then gathers
 * coordinates from pairs already parsed, while decode_hex_text works on text alone.
 */
#include "zaruziru/io/dxf/reader/dxf_pair.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

#include "zaruziru/basic_types/hex_text.hpp"
#include "zaruziru/basic_types/number_text.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/dxf_numbers.hpp"

namespace zaruziru {

namespace {

using dxf_code_tables::kLastTableCode;

// Both ends belong to the range: {480, 481} covers two codes.
template <class Kind>
struct CodeRange {
  std::int32_t first;
  std::int32_t last;
  Kind kind;
};

// Codes in no range, such as 482 to 998, take the fallback Unknown. The kind picks the parser in
// parse_value, so moving a code to another range changes the type its pairs hold.
constexpr CodeRange<DxfValueKind> kValueKindRanges[] = {
    {0, 9, DxfValueKind::String},          {10, 59, DxfValueKind::Double},
    {60, 79, DxfValueKind::Int16},         {90, 99, DxfValueKind::Int32},
    {100, 109, DxfValueKind::String},      {110, 149, DxfValueKind::Double},
    {160, 169, DxfValueKind::Int64},       {170, 179, DxfValueKind::Int16},
    {210, 239, DxfValueKind::Double},      {270, 279, DxfValueKind::Int16},
    {280, 289, DxfValueKind::Byte},        {290, 299, DxfValueKind::Bool},
    {300, 309, DxfValueKind::String},      {310, 319, DxfValueKind::BinaryChunk},
    {320, 369, DxfValueKind::Handle},      {370, 389, DxfValueKind::Int16},
    {390, 399, DxfValueKind::Handle},      {400, 409, DxfValueKind::Int16},
    {410, 419, DxfValueKind::String},      {420, 429, DxfValueKind::Int32},
    {430, 439, DxfValueKind::String},      {440, 459, DxfValueKind::Int32},
    {460, 469, DxfValueKind::Double},      {470, 479, DxfValueKind::String},
    {480, 481, DxfValueKind::Handle},      {999, 1003, DxfValueKind::String},
    {1004, 1004, DxfValueKind::BinaryChunk}, {1005, 1005, DxfValueKind::Handle},
    {1006, 1009, DxfValueKind::String},    {1010, 1059, DxfValueKind::Double},
    {1060, 1070, DxfValueKind::Int16},     {1071, 1071, DxfValueKind::Int32},
};

// A separate classification, not a copy of the one above: code 10 is a Double there and a Point
// here, and 330 is a Handle there and an ObjectReference here.
constexpr CodeRange<ObjectValueKind> kObjectKindRanges[] = {
    {0, 4, ObjectValueKind::String},       {5, 5, ObjectValueKind::Handle},
    {6, 9, ObjectValueKind::String},       {10, 37, ObjectValueKind::Point},
    {38, 59, ObjectValueKind::Double},     {60, 79, ObjectValueKind::Int16},
    {80, 99, ObjectValueKind::Int32},      {100, 102, ObjectValueKind::String},
    {105, 105, ObjectValueKind::Handle},   {110, 139, ObjectValueKind::Point},
    {140, 149, ObjectValueKind::Double},   {150, 169, ObjectValueKind::Int64},
    {170, 179, ObjectValueKind::Int16},    {210, 269, ObjectValueKind::Point},
    {270, 279, ObjectValueKind::Int16},    {280, 289, ObjectValueKind::Byte},
    {290, 299, ObjectValueKind::Bool},     {300, 309, ObjectValueKind::String},
    {310, 319, ObjectValueKind::BinaryChunk}, {320, 329, ObjectValueKind::Handle},
    {330, 369, ObjectValueKind::ObjectReference}, {370, 389, ObjectValueKind::Int16},
    {390, 399, ObjectValueKind::Handle},   {400, 409, ObjectValueKind::Int16},
    {410, 419, ObjectValueKind::String},   {420, 429, ObjectValueKind::Int32},
    {430, 439, ObjectValueKind::String},   {440, 459, ObjectValueKind::Int32},
    {460, 469, ObjectValueKind::Double},   {470, 479, ObjectValueKind::String},
    {480, 481, ObjectValueKind::Handle},   {999, 1003, ObjectValueKind::String},
    {1004, 1004, ObjectValueKind::BinaryChunk}, {1005, 1005, ObjectValueKind::Handle},
    {1010, 1039, ObjectValueKind::Point},  {1040, 1042, ObjectValueKind::Double},
    {1043, 1069, ObjectValueKind::Point},  {1070, 1070, ObjectValueKind::Int16},
    {1071, 1071, ObjectValueKind::Int32},
};

// Known group codes from 0 up; the negative known codes are -6 to -1.
constexpr std::pair<std::int32_t, std::int32_t> kKnownCodeRanges[] = {
    {0, 3},       {7, 18},      {20, 28},     {30, 58},     {60, 62},     {66, 79},
    {90, 101},    {110, 112},   {120, 122},   {130, 132},   {140, 149},   {160, 179},
    {210, 210},   {220, 220},   {230, 230},   {270, 370},   {380, 380},   {390, 390},
    {400, 410},   {420, 420},   {430, 430},   {440, 440},   {450, 481},   {999, 1005},
    {1010, 1013}, {1020, 1023}, {1030, 1033}, {1040, 1042}, {1070, 1071},
};

// Expands the ranges into one entry per code, so that a look-up is a single index. Where ranges
// overlap, the later one wins. No range may start below 0 or end above kLastTableCode, since each
// code is used as an index.
template <class Kind, std::size_t N>
constexpr std::array<Kind, kLastTableCode + 1> make_kind_table(const CodeRange<Kind> (&ranges)[N], Kind fallback) {
  std::array<Kind, kLastTableCode + 1> table{};
  // The fill is needed because a zeroed entry is not Unknown for both enumerations: 0 is String in
  // ObjectValueKind.
  for (auto& k : table) k = fallback;
  for (const auto& r : ranges)
    for (std::int32_t c = r.first; c <= r.last; ++c) table[static_cast<std::size_t>(c)] = r.kind;
  return table;
}

// Known is independent of having a value kind: 59 is read as a Double but lies in no known range,
// so its pair has the code Invalid and keeps 59 in raw_code only.
constexpr std::array<bool, kLastTableCode + 1> make_known_table() {
  std::array<bool, kLastTableCode + 1> table{};
  for (const auto& [first, last] : kKnownCodeRanges)
    for (std::int32_t c = first; c <= last; ++c) table[static_cast<std::size_t>(c)] = true;
  return table;
}

constexpr auto kObjectKinds = make_kind_table(kObjectKindRanges, ObjectValueKind::Unknown);

bool is_ascii_blank(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// Trims Unicode white space, with a fast path for the ASCII blanks that DXF writers use.
std::string_view trim_text(std::string_view text) {
  while (!text.empty() && is_ascii_blank(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && is_ascii_blank(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // Text of blanks alone ends here; front() and back() below need at least one character.
  if (text.empty()) return text;
  // A byte from 0x80 up at either end may belong to a white space character outside ASCII, which
  // the loops above cannot recognise. Such bytes in the middle of the text do not matter.
  if (static_cast<unsigned char>(text.front()) >= 0x80 || static_cast<unsigned char>(text.back()) >= 0x80)
    return trim_unicode_whitespace(text);
  return text;
}

// None means either that the kind is kept as text (String, Handle, BinaryChunk, Unknown) or that a
// number failed to parse; the caller can tell these apart only by the code. The width of an
// integer kind is not checked here: code 70 with "70000" gives the integer 70000, which as_i16
// then refuses.
DxfValue parse_value(std::int32_t code, std::string_view text) {
  switch (value_kind_of_code(code)) {
    case DxfValueKind::Byte:
    case DxfValueKind::Int16:
    case DxfValueKind::Int32:
    case DxfValueKind::Int64:
      if (auto v = parse_dxf_integer(trim_text(text))) return DxfValue::of_integer(*v);
      return DxfValue::none();
    case DxfValueKind::Double:
      if (auto v = parse_dxf_double(trim_text(text))) return DxfValue::of_double(*v);
      return DxfValue::none();
    case DxfValueKind::Bool: {
      auto v = parse_dxf_integer(trim_text(text));
      // Any non-zero number within 32 bits is true, so "2" is true, while "4294967296" gives none.
      if (v && *v >= INT32_MIN && *v <= INT32_MAX) return DxfValue::of_bool(*v != 0);
      return DxfValue::none();
    }
    default:
      return DxfValue::none();
  }
}

}  // namespace

// The tables are computed from constants alone, so they are filled before any start-up code of the
// program can look up a code.
const std::array<DxfValueKind, kLastTableCode + 1> dxf_code_tables::kValueKinds =
    make_kind_table(kValueKindRanges, DxfValueKind::Unknown);
const std::array<bool, kLastTableCode + 1> dxf_code_tables::kKnownCodes = make_known_table();

// Negative codes are handles here, whereas value_kind_of_code gives Unknown for them. The two
// checks also keep the index inside the table.
ObjectValueKind object_value_kind_of_code(std::int32_t code) {
  if (code < 0) return ObjectValueKind::Handle;
  if (code > kLastTableCode) return ObjectValueKind::Unknown;
  return kObjectKinds[static_cast<std::size_t>(code)];
}

std::optional<std::int64_t> DxfValue::as_i64() const {
  if (tag != Tag::Integer) return std::nullopt;
  return integer;
}

std::optional<std::int32_t> DxfValue::as_i32() const {
  if (tag != Tag::Integer || integer < INT32_MIN || integer > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(integer);
}

std::optional<std::int16_t> DxfValue::as_i16() const {
  if (tag != Tag::Integer || integer < INT16_MIN || integer > INT16_MAX) return std::nullopt;
  return static_cast<std::int16_t>(integer);
}

// Nothing is converted between tags: an Integer 3 gives no double, and an Integer 1 gives no bool.
std::optional<double> DxfValue::as_double() const {
  if (tag != Tag::Double) return std::nullopt;
  return real;
}

std::optional<bool> DxfValue::as_bool() const {
  if (tag != Tag::Bool) return std::nullopt;
  return boolean;
}

// Values of different tags differ even when the numbers agree: Integer 1 is not Double 1.0. Two
// NaNs count as equal, so a value always equals its own copy.
bool DxfValue::operator==(const DxfValue& o) const {
  if (tag != o.tag) return false;
  switch (tag) {
    case Tag::Integer: return integer == o.integer;
    case Tag::Double: return real == o.real || (std::isnan(real) && std::isnan(o.real));
    case Tag::Bool: return boolean == o.boolean;
    case Tag::None: return true;
  }
  return true;
}

// Blanks are not skipped, so callers trim first. The digits are gathered without sign in 64 bits,
// and the signed range is checked at the end.
std::optional<std::int64_t> parse_dxf_integer(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  if (text.size() <= 18) {
    // At most 18 digits cannot overflow: the common case without a library call.
    for (char c : text) {
      // A character below '0' wraps to a huge unsigned number, so the one comparison rejects both
      // sides of the digits.
      auto digit = static_cast<unsigned>(c - '0');
      if (digit > 9) return std::nullopt;
      magnitude = magnitude * 10 + digit;
    }
  } else {
    // Longer text can still be valid, for example with leading zeros. from_chars reports a
    // magnitude beyond 64 bits through ec, and the check of end rejects anything after the digits.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, 10);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  }
  if (negative) {
    // The negative side reaches one further than the positive: 9223372036854775808 is accepted
    // only with a minus. Subtracting from 0 while unsigned avoids the signed overflow that
    // negating this number would cause.
    if (magnitude > std::uint64_t{1} << 63) return std::nullopt;
    return static_cast<std::int64_t>(0 - magnitude);
  }
  if (magnitude > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}


std::optional<double> parse_dxf_double(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // No result from the simple parser is not yet a failure; the general one decides.
  if (auto simple = dxf_numbers::parse_simple_decimal(text)) return simple;
  return parse_decimal_real(text);
}

// Copies the text, so the caller's buffer may go afterwards: 32 bytes still fit inline, 33 go to
// owned_.
void DxfPair::set_text(std::string_view text) {
  if (text.size() <= inline_.size()) {
    std::memcpy(inline_.data(), text.data(), text.size());
    inline_length_ = static_cast<std::uint8_t>(text.size());
    // Only the tag is kept, not a view into inline_, so a copied or moved pair reads its own bytes
    // and not those of the old object.
    storage_ = Storage::Inline;
  } else {
    owned_.assign(text);
    storage_ = Storage::Owned;
  }
}

void DxfPair::assign_text(std::int32_t code, std::string text) {
  raw_code = code;
  // The parameter hides the member of the same name, hence this->code.
  this->code = dxf_code_from_raw(code);
  // Must come before the move below, which leaves text without its contents.
  value = parse_value(code, text);
  owned_ = std::move(text);
  storage_ = Storage::Owned;
}

void DxfPair::assign_view(std::int32_t code, std::string_view text) {
  raw_code = code;
  this->code = dxf_code_from_raw(code);
  value = parse_value(code, text);
  view_ = text;
  storage_ = Storage::View;
}

DxfPair DxfPair::from_text(std::int32_t code, std::string text) {
  DxfPair pair;
  pair.assign_text(code, std::move(text));
  return pair;
}

DxfPair DxfPair::from_view(std::int32_t code, std::string_view text) {
  DxfPair pair;
  pair.assign_view(code, text);
  return pair;
}

// The decoded value is taken as it is, without a check against the code's value kind or the text.
void DxfPair::assign_decoded(std::int32_t code, std::string_view text, DxfValue decoded) {
  raw_code = code;
  this->code = dxf_code_from_raw(code);
  value = decoded;
  set_text(text);
}

DxfPair DxfPair::make(std::int32_t code, std::string_view text, DxfValue value) {
  DxfPair pair;
  pair.assign_decoded(code, text, value);
  return pair;
}

// The result is a view: it holds only as long as the pair and its text stay unchanged.
std::string_view DxfPair::trimmed_text() const { return trim_text(value_text()); }

std::string_view trim_dxf_text(std::string_view text) { return trim_text(text); }

namespace {

enum class Axis : std::uint8_t { None, X, Y, Z };

// Codes that are the X, Y and Z of one point share a slot: 11, 21 and 31 all give slot 1. Slot 0
// is a real slot as well as the default, so axis has to be tested to see whether the code is a
// coordinate.
struct AxisSlot {
  Axis axis = Axis::None;
  std::uint32_t slot = 0;
};

AxisSlot axis_slot_of_code(std::int32_t code) {
  if (code >= 10 && code <= 18) return {Axis::X, static_cast<std::uint32_t>(code - 10)};
  if (code >= 20 && code <= 28) return {Axis::Y, static_cast<std::uint32_t>(code - 20)};
  if (code >= 30 && code <= 38) return {Axis::Z, static_cast<std::uint32_t>(code - 30)};
  // Each family gets slots of its own so that points never mix: 10 to 18 give 0 to 8, 110 to 112
  // give 10 to 12, 210 gives 21, and 1010 to 1013 give 100 to 103.
  if (code >= 110 && code <= 112) return {Axis::X, static_cast<std::uint32_t>(code - 100)};
  if (code >= 120 && code <= 122) return {Axis::Y, static_cast<std::uint32_t>(code - 110)};
  if (code >= 130 && code <= 132) return {Axis::Z, static_cast<std::uint32_t>(code - 120)};
  if (code == 210) return {Axis::X, 21};
  if (code == 220) return {Axis::Y, 21};
  if (code == 230) return {Axis::Z, 21};
  if (code >= 1010 && code <= 1013) return {Axis::X, static_cast<std::uint32_t>(code - 910)};
  if (code >= 1020 && code <= 1023) return {Axis::Y, static_cast<std::uint32_t>(code - 920)};
  if (code >= 1030 && code <= 1033) return {Axis::Z, static_cast<std::uint32_t>(code - 930)};
  return {};
}

}  // namespace

bool point_axis_of_code(PointAccumulator& accumulator, const DxfPair& pair) {
  // The enumeration maps unknown codes to Invalid, which has no axis.
  AxisSlot as = axis_slot_of_code(static_cast<std::int32_t>(pair.code));
  if (as.axis == Axis::None) return false;
  // After 10, 20 and 30 have set slot 0, a pair of code 11 has slot 1 and is refused with the
  // accumulator untouched. The caller resets it and offers the same pair again.
  if (accumulator.slot && *accumulator.slot != as.slot) return false;
  // The first coordinate fixes the slot, whichever axis it is. This happens before the value is
  // tested, so a pair without a double still ties the accumulator to its point.
  accumulator.slot = as.slot;
  if (!pair.value.is_double()) return false;
  // A second pair of the same axis and slot replaces the first and returns true, so a repeated
  // code 10 is not reported as a new point.
  switch (as.axis) {
    case Axis::X: accumulator.x = pair.value.real; break;
    case Axis::Y: accumulator.y = pair.value.real; break;
    case Axis::Z: accumulator.z = pair.value.real; break;
    case Axis::None: break;
  }
  return true;
}

// Empty text gives an empty vector, not a failure.
CadResult<std::vector<std::uint8_t>> decode_hex_text(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    // Each piece of two characters is an unsigned byte in base 16 with an optional leading '+'.
    std::string_view piece = text.substr(i, 2);
    if (piece.size() < 2) return std::unexpected(CadError::parse("Invalid hexadecimal text"));
    int value;
    if (piece[0] == '+') {
      value = hex_digit_value(piece[1]);
    } else {
      int hi = hex_digit_value(piece[0]);
      int lo = hex_digit_value(piece[1]);
      // Both digits are tested before they are combined: a high digit of 1 with a low one of -1
      // would otherwise add up to 15 and pass as a valid byte.
      value = (hi < 0 || lo < 0) ? -1 : hi * 16 + lo;
    }
    if (value < 0) return std::unexpected(CadError::parse("Invalid hexadecimal text"));
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return bytes;
}

}  // namespace zaruziru
