#pragma once

// One line of text laid out as glyph strokes and fill triangles in drawing units, from an origin
// along the rotated baseline; decorated stretches add their lines after the glyphs.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "scene/text/glyph_geometry.hpp"

namespace vorn::text {

struct TextGlyphGeometry {
  std::vector<GlyphPolyline> strokes;  // each of two or more points
  std::vector<GlyphPoint> triangles;   // three points a triangle
};

// The strokes and fills of many lines in three shared lists, for callers that copy them on into
// lists of their own: no list is made for each stroke.
struct FlatGlyphs {
  std::vector<GlyphPoint> points;  // the points of every stroke, stroke after stroke
  std::vector<std::size_t> ends;   // one past each stroke's last point
  std::vector<GlyphPoint> triangles;

  std::size_t stroke_begin(std::size_t stroke) const { return stroke == 0 ? 0 : ends[stroke - 1]; }
  void clear() {
    points.clear();
    ends.clear();
    triangles.clear();
  }
};

// Empty for an empty text or a height that is not above 0. The width factor keeps its sign (a
// negative one mirrors) with its magnitude clamped to 0.01 ... 100; `spacing` multiplies the
// letter spacing of a stroke font.
TextGlyphGeometry layout_text_glyphs(std::array<float, 2> origin, float height, float rotation, float width_factor,
                                     float oblique_angle, float spacing, std::string_view font_name,
                                     std::string_view text);
// The same strokes and fills appended to `out`.
void append_text_glyphs(FlatGlyphs& out, std::array<float, 2> origin, float height, float rotation,
                        float width_factor, float oblique_angle, float spacing, std::string_view font_name,
                        std::string_view text);

}  // namespace vorn::text
