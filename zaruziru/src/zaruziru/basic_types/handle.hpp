#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zaruziru {

// Identifier of a record of a drawing (entity, table entry, non-graphical object).
// 0 stands for "no handle" where a field is not optional.
struct Handle {
  std::uint64_t value = 0;

  constexpr Handle() = default;
  constexpr explicit Handle(std::uint64_t v) : value(v) {}

  constexpr bool is_null() const { return value == 0; }
  constexpr auto operator<=>(const Handle&) const = default;

  // Parses the hexadecimal text of a handle: white space trimmed, then the rule of from_hex_digits.
  static std::optional<Handle> from_hex(std::string_view text);
  // The handle rule on the text exactly as given: an optional leading '+', hexadecimal digits of
  // either case, a value within 64 bits (leading zeros allowed). Empty text, a lone sign, '-', any
  // other character (a blank included) or overflow: nothing.
  static std::optional<Handle> from_hex_digits(std::string_view text);

  // Upper-case hexadecimal without leading zeros, as DXF writes it ("0" for the zero handle).
  std::string to_hex() const;
  // "0x" followed by to_hex(), as diagnostics and error messages print it.
  std::string to_display() const;
};

// The handle of a trimmed hexadecimal text, 0 when the text is not a handle.
inline Handle parse_handle_text(std::string_view text) { return Handle::from_hex(text).value_or(Handle{}); }

}  // namespace zaruziru

template <>
struct std::hash<zaruziru::Handle> {
  std::size_t operator()(const zaruziru::Handle& h) const noexcept {
    // Handles are dense small numbers; a multiplicative mix spreads them over buckets.
    return static_cast<std::size_t>(h.value * 0x9E3779B97F4A7C15ull);
  }
};
