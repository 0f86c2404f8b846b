#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::text {

// Tells once per (font, code point) on the standard error stream that a glyph is missing; code
// points below 128 are never told.
void warn_missing_glyph(std::string_view font_name, std::uint32_t code_point);

// The line told for a missing glyph, without its line feed.
std::string missing_glyph_line(std::string_view font_name, std::uint32_t code_point);

}  // namespace vorn::text
