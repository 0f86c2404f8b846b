#pragma once

// Stroke fonts in the LFF text format: glyphs of pen strokes in glyph units (capitals from y = 0
// to y = 9), keyed by code point, and named glyphs (the shapes of complex linetypes).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "scene/text/glyph_geometry.hpp"

namespace vorn::text {

struct LffFont {
  std::string name = "Unknown";
  std::unordered_map<std::uint32_t, GlyphGeometry> glyphs;
  // Keyed by the block's name in ASCII upper case.
  std::unordered_map<std::string, GlyphGeometry> named_glyphs;
  float letter_spacing = 3.0f;
  float word_spacing = 6.75f;
  float line_spacing_factor = 1.0f;

  // The named glyph, the name's letters a-z compared as A-Z (other bytes exact).
  const GlyphGeometry* named_glyph(std::string_view name) const;
};

// Reads an LFF text; never fails: what it cannot read it skips.
LffFont parse_lff_font(std::string_view text);

}  // namespace vorn::text
