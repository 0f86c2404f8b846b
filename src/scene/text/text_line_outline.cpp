/*
 * Turns glyph geometry into placed strokes and fill points, appended to the caller's lists. A
 * pending string is first tried as one shaped outline and otherwise drawn glyph by glyph; either
 * way the pen moves on in unscaled glyph units, since the placement applies scale and width factor
 * itself.
 */
#include "scene/text/text_line_outline.hpp"

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/text/missing_glyphs.hpp"
#include "scene/text/ttf_glyph.hpp"

namespace vorn::text {

void append_placed_glyph(const GlyphGeometry& glyph, const LinePlacement& place, float pen,
                         std::vector<GlyphPolyline>& strokes, std::vector<GlyphPoint>& fills) {
  for (const auto& stroke : glyph.strokes) {
    if (stroke.size() < 2) continue;
    GlyphPolyline out;
    out.reserve(stroke.size());
    for (const auto& p : stroke) out.push_back(place(p[0], p[1], pen));
    strokes.push_back(std::move(out));
  }
  fills.reserve(fills.size() + glyph.fills.size());
  for (const auto& p : glyph.fills) fills.push_back(place(p[0], p[1], pen));
}

void text_glyph_outlines(std::string& pending, float& pen, std::vector<GlyphPolyline>& strokes,
                         std::vector<GlyphPoint>& fills, const std::optional<std::string>& family,
                         const LinePlacement& place, const FontSource& source, std::string_view font_name,
                         float spacing) {
  if (pending.empty()) return;
  if (auto outline = truetype_text_outline(family ? *family : std::string_view(), pending)) {
    for (const auto& g : outline->glyphs) {
      for (const auto& stroke : g.strokes) {
        if (stroke.size() < 2) continue;
        GlyphPolyline out;
        out.reserve(stroke.size());
        // The shaped glyphs already hold their offsets within the string, so all of them are
        // placed at the same pen, which moves once by the whole width afterwards.
        for (const auto& p : stroke) out.push_back(place(p[0], p[1], pen));
        strokes.push_back(std::move(out));
      }
      for (const auto& p : g.fills) fills.push_back(place(p[0], p[1], pen));
    }
    pen += outline->width;
  } else {
    const float letter_spacing = letter_spacing_of(source);
    for (std::size_t pos = 0; pos < pending.size();) {
      const std::uint32_t c = zaruziru::utf8_next(pending, pos);
      if (auto glyph = font_glyph(source, c)) {
        append_placed_glyph(*glyph, place, pen, strokes, fills);
        pen += letter_spacing * spacing + glyph->advance;
      } else {
        warn_missing_glyph(font_name, c);
        // A missing glyph still takes room: with letter spacing 3 and factor 1 the pen moves 3 + 6
        // = 9 units.
        pen += letter_spacing * spacing + 6.0f;
      }
    }
  }
  // Emptied on both paths, or the next call would draw these characters again.
  pending.clear();
}

}  // namespace vorn::text
