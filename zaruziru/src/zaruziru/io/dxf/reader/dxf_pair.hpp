#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"

namespace zaruziru {

// Value class of a group code: how a binary file stores the value and how its text is parsed.
enum class DxfValueKind : std::uint8_t {
  Unknown = 0,
  String = 1,
  Bool = 2,
  Byte = 3,
  Int16 = 4,
  Int32 = 5,
  Int64 = 6,
  Double = 7,
  BinaryChunk = 9,
  Handle = 10,
};

// A group code mapped to the set of known codes: the code itself when known, Invalid otherwise.
enum class DxfCode : std::int32_t { Invalid = -9999 };

namespace dxf_code_tables {
inline constexpr std::int32_t kLastTableCode = 1071;
// By code from 0 to kLastTableCode: the value kind, and whether the code is a known one.
extern const std::array<DxfValueKind, kLastTableCode + 1> kValueKinds;
extern const std::array<bool, kLastTableCode + 1> kKnownCodes;
}  // namespace dxf_code_tables

// Both are asked once per pair: inline table look-ups.
inline DxfValueKind value_kind_of_code(std::int32_t code) {
  if (code < 0 || code > dxf_code_tables::kLastTableCode) return DxfValueKind::Unknown;
  return dxf_code_tables::kValueKinds[static_cast<std::size_t>(code)];
}

inline DxfCode dxf_code_from_raw(std::int32_t code) {
  const bool known = (code >= -6 && code < 0) || (code >= 0 && code <= dxf_code_tables::kLastTableCode &&
                                                  dxf_code_tables::kKnownCodes[static_cast<std::size_t>(code)]);
  return known ? static_cast<DxfCode>(code) : DxfCode::Invalid;
}

// Value class used by the OBJECTS reader for generic value lists (XRECORD values and the like).
enum class ObjectValueKind : std::uint8_t {
  String = 0,
  Point = 1,
  Double = 2,
  Byte = 3,
  Int16 = 4,
  Int32 = 5,
  Int64 = 6,
  Handle = 7,
  ObjectReference = 8,
  Bool = 9,
  BinaryChunk = 10,
  Unknown = 11,
};

ObjectValueKind object_value_kind_of_code(std::int32_t code);

// The typed value of a pair. Strings, handles and binary chunks stay in the pair's text.
struct DxfValue {
  enum class Tag : std::uint8_t { None, Integer, Double, Bool };

  Tag tag = Tag::None;
  std::int64_t integer = 0;
  double real = 0.0;
  bool boolean = false;

  static constexpr DxfValue none() { return {}; }
  static constexpr DxfValue of_integer(std::int64_t v) { return {Tag::Integer, v, 0.0, false}; }
  static constexpr DxfValue of_double(double v) { return {Tag::Double, 0, v, false}; }
  static constexpr DxfValue of_bool(bool v) { return {Tag::Bool, 0, 0.0, v}; }

  constexpr bool is_none() const { return tag == Tag::None; }
  constexpr bool is_integer() const { return tag == Tag::Integer; }
  constexpr bool is_double() const { return tag == Tag::Double; }
  constexpr bool is_bool() const { return tag == Tag::Bool; }

  std::optional<std::int64_t> as_i64() const;
  // The integer when it fits the width; nothing otherwise (no narrowing).
  std::optional<std::int32_t> as_i32() const;
  std::optional<std::int16_t> as_i16() const;
  std::optional<double> as_double() const;
  std::optional<bool> as_bool() const;

  bool operator==(const DxfValue& o) const;
};

// One group-code/value pair.
//
// The value text is either a view into the bytes the stream reader reads (the common case: no copy
// per pair), a short number text held inline (binary files), or an owned string (text that had to be
// decoded or unescaped). A pair that views the reader's bytes must not outlive them; readers copy
// the text when a record keeps it.
class DxfPair {
 public:
  DxfValue value;
  DxfCode code = DxfCode::Invalid;
  std::int32_t raw_code = 0;

  // User-provided on purpose: `DxfPair()` then skips the zero-filling of value-initialisation,
  // which would cost more than reading the pair.
  DxfPair() noexcept {}

  // Constructors for the readers, which build each pair in the caller's result slot.
  struct ViewTag {};     // the text views the reader's bytes
  struct OwnedTag {};    // the text was decoded or unescaped
  struct DecodedTag {};  // a binary value whose text is its decimal form
  DxfPair(ViewTag, std::int32_t code, std::string_view text, DxfValue parsed) noexcept
      : value(parsed), code(dxf_code_from_raw(code)), raw_code(code), view_(text), storage_(Storage::View) {}
  DxfPair(ViewTag, std::int32_t code, std::string_view text) { assign_view(code, text); }
  DxfPair(OwnedTag, std::int32_t code, std::string text) { assign_text(code, std::move(text)); }
  DxfPair(DecodedTag, std::int32_t code, std::string_view text, DxfValue decoded) {
    assign_decoded(code, text, decoded);
  }

  // Parses the typed value from the text by the code's value kind (the text is kept untrimmed).
  static DxfPair from_text(std::int32_t code, std::string text);
  // The same over borrowed text, which must outlive the pair.
  static DxfPair from_view(std::int32_t code, std::string_view text);
  // A pair whose value was decoded already (binary numbers); the text is copied.
  static DxfPair make(std::int32_t code, std::string_view text, DxfValue value);

  // Refills the pair in place (the readers reuse one pair object instead of building and moving).
  void assign_view(std::int32_t code, std::string_view text);
  void assign_text(std::int32_t code, std::string text);
  void assign_decoded(std::int32_t code, std::string_view text, DxfValue decoded);
  // A view whose value the caller has parsed already.
  void assign_parsed_view(std::int32_t code, std::string_view text, DxfValue parsed) {
    raw_code = code;
    this->code = dxf_code_from_raw(code);
    value = parsed;
    view_ = text;
    storage_ = Storage::View;
  }

  std::string_view value_text() const {
    switch (storage_) {
      case Storage::View: return view_;
      case Storage::Inline: return std::string_view(reinterpret_cast<const char*>(inline_.data()), inline_length_);
      case Storage::Owned: return owned_;
    }
    return {};
  }
  // A copy of the text, for records that keep it.
  std::string text() const { return std::string(value_text()); }
  // The value text with Unicode white space removed at both ends.
  std::string_view trimmed_text() const;
  // True when the pair has this raw code and exactly this text.
  bool is(std::int32_t code_number, std::string_view text) const {
    return raw_code == code_number && value_text() == text;
  }

 private:
  enum class Storage : std::uint8_t { View, Inline, Owned };

  void set_text(std::string_view text);

  std::string_view view_;
  std::string owned_;
  // Left uninitialised: only the first inline_length_ bytes are ever read.
  std::array<unsigned char, 32> inline_;
  std::uint8_t inline_length_ = 0;
  Storage storage_ = Storage::View;
};

// Parsing rules of pair texts, shared by the section readers.
// Removes Unicode white space (the White_Space property) at both ends.
std::string_view trim_dxf_text(std::string_view text);
// A signed 64-bit decimal integer: an optional single '+' or '-', then digits only.
std::optional<std::int64_t> parse_dxf_integer(std::string_view text);
// A decimal floating-point number (optional sign, digits, fraction, exponent; inf, infinity, nan).
std::optional<double> parse_dxf_double(std::string_view text);

// Gathers the X, Y and Z pairs of one point by slot.
struct PointAccumulator {
  std::optional<double> x;
  std::optional<double> y;
  std::optional<double> z;
  std::optional<std::uint32_t> slot;

  void reset() { *this = PointAccumulator{}; }
  bool has_xy() const { return x.has_value() && y.has_value(); }
};

// Takes the pair as a coordinate of the point being gathered. False when the code is no coordinate
// code, belongs to another point (the caller finishes the current one first), or holds no double.
bool point_axis_of_code(PointAccumulator& accumulator, const DxfPair& pair);

// Decodes the hexadecimal text of a binary chunk: all bytes or a failure. Text of odd length or
// with non-ASCII characters fails too.
CadResult<std::vector<std::uint8_t>> decode_hex_text(std::string_view text);

}  // namespace zaruziru
