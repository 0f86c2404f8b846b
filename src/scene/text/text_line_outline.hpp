#pragma once

// Placing the glyph strokes and fills of one line of text: the common transform, and the pending
// string of a TrueType line drawn as one shaped outline.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/text/font_source.hpp"
#include "scene/text/glyph_geometry.hpp"

namespace vorn::text {

// Glyph units at pen position p into drawing units: y1 = s * y; x1 = (x + p) * s * w + t * y1;
// then rotated by (c, n) = (cos, sin) and moved to the origin.
struct LinePlacement {
  float s = 1.0f;  // text height / 9
  float w = 1.0f;  // width factor
  float t = 0.0f;  // tangent of the oblique angle
  float c = 1.0f;
  float n = 0.0f;
  float ox = 0.0f;
  float oy = 0.0f;

  GlyphPoint operator()(float x, float y, float pen) const {
    const float y1 = s * y;
    const float x1 = (x + pen) * s * w + t * y1;
    return {x1 * c - y1 * n + ox, x1 * n + y1 * c + oy};
  }
};

// Appends a glyph's strokes of two or more points and all its fill points, placed at the pen.
void append_placed_glyph(const GlyphGeometry& glyph, const LinePlacement& place, float pen,
                         std::vector<GlyphPolyline>& strokes, std::vector<GlyphPoint>& fills);

// Draws the pending characters of a TrueType line as one shaped outline of the family (character
// by character through the font source when the family gives none), advances the pen and empties
// the pending string. `spacing` multiplies the letter spacing of an LFF source.
void text_glyph_outlines(std::string& pending, float& pen, std::vector<GlyphPolyline>& strokes,
                         std::vector<GlyphPoint>& fills, const std::optional<std::string>& family,
                         const LinePlacement& place, const FontSource& source, std::string_view font_name,
                         float spacing);

}  // namespace vorn::text
