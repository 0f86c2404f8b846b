#pragma once

// How much of one text the scene lays out. A DWG file holds each text with a signed 16-bit length,
// so the drawing program itself never keeps a text longer than 32,767 characters; a file that holds
// a longer one (a DXF value line of megabytes) is drawn with the part the program could hold. Each
// character costs its glyph's strokes and triangles in the drawing's wires, some 170 bytes, so the
// bound keeps one text at a few megabytes whatever the file says.

#include <cstddef>
#include <string_view>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::text {

inline constexpr std::size_t kMostDrawnTextCharacters = 32767;

// The text, or its first kMostDrawnTextCharacters characters (whole UTF-8 sequences).
inline std::string_view drawn_text(std::string_view text) {
  // A text of no more bytes than that has no more characters either.
  if (text.size() <= kMostDrawnTextCharacters) return text;
  return text.substr(0, zaruziru::utf8_prefix_bytes(text, kMostDrawnTextCharacters));
}

// Whether the scene draws the text only in part.
inline bool drawn_in_part(std::string_view text) { return drawn_text(text).size() < text.size(); }

}  // namespace vorn::text
