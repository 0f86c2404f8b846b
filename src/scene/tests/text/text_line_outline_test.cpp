// The pending string of a TrueType line: one shaped outline placed from the pen, or glyph by glyph
// through the font source when the family gives no outline.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "scene/text/font_source.hpp"
#include "scene/text/text_line_outline.hpp"

namespace vorn::text {
namespace {

TEST(TextLineOutline, ShapedStringPlacedFromThePen) {
  const FontSource source = resolve_font("DejaVu Sans");
  ASSERT_TRUE(std::holds_alternative<font_source::TrueType>(source));
  std::string pending = "AB";
  float pen = 10.0f;
  std::vector<GlyphPolyline> strokes;
  std::vector<GlyphPoint> fills;
  const LinePlacement place;  // glyph units, unrotated, at the origin
  text_glyph_outlines(pending, pen, strokes, fills, std::get<font_source::TrueType>(source).family, place, source,
                      "DejaVu Sans", 1.0f);
  EXPECT_TRUE(pending.empty());
  EXPECT_GT(pen, 10.0f);
  ASSERT_FALSE(strokes.empty());
  EXPECT_FALSE(fills.empty());
  EXPECT_EQ(fills.size() % 3, 0u);
  for (const auto& stroke : strokes) {
    EXPECT_GE(stroke.size(), 2u);
    for (const auto& p : stroke) EXPECT_GE(p[0], 9.5f);  // placed from the pen on
  }

  // Nothing pending: nothing drawn, the pen stays.
  const float after = pen;
  text_glyph_outlines(pending, pen, strokes, fills, std::string("DejaVu Sans"), place, source, "DejaVu Sans", 1.0f);
  EXPECT_EQ(pen, after);
}

TEST(TextLineOutline, GlyphByGlyphWhenTheFamilyGivesNoOutline) {
  // A stroke font has no family to shape in: each character is its font's glyph, advanced by the
  // glyph's advance plus the letter spacing times the spacing factor; a character no font has
  // advances 6 plus the letter spacing.
  const FontSource source = resolve_font("txt");
  const LffFont* lff = lff_of(source);
  ASSERT_NE(lff, nullptr);
  EXPECT_FLOAT_EQ(lff->letter_spacing, 3.0f);
  EXPECT_FLOAT_EQ(space_advance_of(source), 6.75f);  // its word spacing
  const GlyphRef a = font_glyph(source, 'A');
  ASSERT_NE(a, nullptr);
  std::string pending = "A\xF4\x8F\xBF\xBD";  // A, then U+10FFFD
  float pen = 0.0f;
  std::vector<GlyphPolyline> strokes;
  std::vector<GlyphPoint> fills;
  text_glyph_outlines(pending, pen, strokes, fills, std::nullopt, LinePlacement{}, source, "txt", 2.0f);
  EXPECT_TRUE(pending.empty());
  EXPECT_FLOAT_EQ(pen, a->advance + 2.0f * lff->letter_spacing + 6.0f + 2.0f * lff->letter_spacing);
  EXPECT_FALSE(strokes.empty());
  EXPECT_TRUE(fills.empty());  // stroke glyphs have no fills
}

}  // namespace
}  // namespace vorn::text
