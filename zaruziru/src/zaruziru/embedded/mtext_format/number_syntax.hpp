#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zaruziru {

// Number syntax shared by the text formats embedded in drawings (MTEXT codes, ACIS text).
// None of these consults the process locale.

// Optional sign, digits, optional fraction, optional exponent, or the words inf, infinity and
// nan in any letter case; a leading '+' is accepted. The whole text must be the number. Values
// beyond the double range give infinity, values below it zero.
std::optional<double> parse_decimal(std::string_view text);

// An optional '+' (or '-' for the signed forms) followed by ASCII digits only, within range.
std::optional<std::int64_t> parse_signed_integer(std::string_view text, std::int64_t min, std::int64_t max);
std::optional<std::uint64_t> parse_unsigned_integer(std::string_view text, std::uint64_t max);

inline std::optional<std::int32_t> parse_i32(std::string_view text) {
  auto v = parse_signed_integer(text, INT32_MIN, INT32_MAX);
  if (!v) return std::nullopt;
  return static_cast<std::int32_t>(*v);
}
inline std::optional<std::int64_t> parse_i64(std::string_view text) {
  return parse_signed_integer(text, INT64_MIN, INT64_MAX);
}
inline std::optional<std::uint8_t> parse_u8(std::string_view text) {
  auto v = parse_unsigned_integer(text, UINT8_MAX);
  if (!v) return std::nullopt;
  return static_cast<std::uint8_t>(*v);
}
inline std::optional<std::uint32_t> parse_u32(std::string_view text) {
  auto v = parse_unsigned_integer(text, UINT32_MAX);
  if (!v) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}
inline std::optional<std::uint64_t> parse_u64(std::string_view text) { return parse_unsigned_integer(text, UINT64_MAX); }

// Shortest decimal text that reads back to the same double, never in exponent form
// ("0.5", "1234.5678", "0.0000001", "inf", "-inf", "NaN").
std::string shortest_plain_decimal(double value);

}  // namespace zaruziru
