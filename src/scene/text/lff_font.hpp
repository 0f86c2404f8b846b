#pragma once

// Stroke fonts in the LFF text format: glyphs of pen strokes in glyph units (capitals from y = 0
// to y = 9), keyed by code point, and named glyphs (the shapes of complex linetypes).

#include <array>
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
  // The glyphs of the ASCII code points, pointing into `glyphs` (null: none), for the layouts that
  // look up every character. Set by index_ascii_glyphs once the font has its final place; a copy
  // starts without them and looks its glyphs up in `glyphs`.
  struct AsciiIndex {
    std::array<const GlyphGeometry*, 128> glyphs{};
    bool built = false;
    AsciiIndex() = default;
    AsciiIndex(const AsciiIndex&) {}
    AsciiIndex& operator=(const AsciiIndex&) {
      glyphs = {};
      built = false;
      return *this;
    }
  } ascii;
  // Keyed by the block's name in ASCII upper case.
  std::unordered_map<std::string, GlyphGeometry> named_glyphs;
  float letter_spacing = 3.0f;
  float word_spacing = 6.75f;
  float line_spacing_factor = 1.0f;

  // The named glyph, the name's letters a-z compared as A-Z (other bytes exact).
  const GlyphGeometry* named_glyph(std::string_view name) const;

  // The glyph of a code point, or null.
  const GlyphGeometry* glyph(std::uint32_t code_point) const {
    if (code_point < ascii.glyphs.size() && ascii.built) return ascii.glyphs[code_point];
    const auto it = glyphs.find(code_point);
    return it == glyphs.end() ? nullptr : &it->second;
  }
};

// Fills the font's ASCII index from its glyphs; the font must not move afterwards.
void index_ascii_glyphs(LffFont& font);

// Reads an LFF text; never fails: what it cannot read it skips.
LffFont parse_lff_font(std::string_view text);

}  // namespace vorn::text
