#pragma once

// A text style, as an entity names it, turned into the font name the font machinery resolves and
// the style's width factor, oblique angle and mirroring; and the measure of one line of text.

#include <optional>
#include <string>
#include <string_view>

#include "zaruziru/document/document.hpp"

namespace vorn::text {

struct TextStyleFont {
  std::string font_name;
  float width_factor = 1.0f;
  // Radians. The document keeps a style's angle in degrees (as DXF does, and as the DWG reader
  // converts to); this is the one place that turns it into the radians every text path uses.
  float oblique_angle = 0.0f;
  bool backward = false;
  bool upside_down = false;

  bool operator==(const TextStyleFont&) const = default;
};

// Never fails; a style that is not found passes its trimmed name on as the font name.
TextStyleFont resolve_text_style_font(std::string_view style_name, const zaruziru::Document& document);

// A style's oblique angle in radians.
float style_oblique_radians(const zaruziru::TextStyle& style);

struct TextExtents {
  float min_x = 0.0f;
  float min_y = 0.0f;
  float max_x = 0.0f;
  float max_y = 0.0f;
  float total_advance = 0.0f;

  bool operator==(const TextExtents&) const = default;
};

// The ink box of the glyph strokes and the pen advance of a line in drawing units, from the start
// of the baseline; none for an empty text, a height not above 0, or nothing measurable.
// `oblique_angle` is in radians.
std::optional<TextExtents> text_extents(std::string_view font_name, std::string_view text, float height,
                                        float width_factor, float oblique_angle);

}  // namespace vorn::text
