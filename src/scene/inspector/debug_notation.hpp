#pragma once

// The debugging notation some inspector values use: the way a value prints when it is dumped for a
// developer. Doubles in their shortest round-trip form, always with a fraction ("1.0") or with an
// exponent below 1e-4 and from 1e16 on ("1e-7", "1.5e16"); texts in double quotes with backslash
// escapes; colours as their variant ("Index(5)", "Rgb { r: 1, g: 2, b: 3 }"); lists in brackets
// with ", " between the items.

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "zaruziru/basic_types/color.hpp"

namespace vorn::scene {

std::string debug_text(double value);
std::string debug_text(std::string_view text);
std::string debug_text(const zaruziru::Color& color);
inline std::string debug_text(bool flag) { return flag ? "true" : "false"; }
template <std::integral T>
  requires(!std::same_as<T, bool>)
std::string debug_text(T value) {
  return fmt::format("{}", value);
}

// "[" + the items in the debugging notation joined by ", " + "]".
template <class Range>
std::string debug_list(const Range& items) {
  std::string out = "[";
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += ", ";
    first = false;
    out += debug_text(item);
  }
  out += ']';
  return out;
}

// A 16-byte identifier: "{data1:08X}-{data2:04X}-{data3:04X}-" and its last eight bytes as a list.
std::string debug_guid(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3,
                       std::span<const std::uint8_t, 8> data4);

}  // namespace vorn::scene
