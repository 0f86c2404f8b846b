#pragma once

// Name comparisons of the conversion: ASCII case folding only, never the process locale.

#include <string_view>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::convert {

inline bool equals_ascii_ci(std::string_view a, std::string_view b) { return zaruziru::ascii_iequals(a, b); }


inline std::string_view trim_text(std::string_view s) { return zaruziru::trim_unicode_whitespace(s); }

}  // namespace vorn::convert
