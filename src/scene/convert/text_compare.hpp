#pragma once

// Name comparisons of the conversion: ASCII case folding only, never the process locale.

#include <string_view>

#include "document/unicode_text.hpp"

namespace vorn::convert {

inline bool equals_ascii_ci(std::string_view a, std::string_view b) { return zaruziru::ascii_iequals(a, b); }

// ASCII white space (space, tab, line feed, vertical tab, form feed, carriage return) off both ends.
inline std::string_view trim_ascii(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

inline std::string_view trim_text(std::string_view s) { return zaruziru::trim_unicode_whitespace(s); }

}  // namespace vorn::convert
