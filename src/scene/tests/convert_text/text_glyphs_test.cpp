#include <gtest/gtest.h>

#include "scene/convert/text_support/text_glyphs.hpp"
#include "scene/text/builtin_fonts.hpp"
#include "scene/text/lff_font.hpp"
#include "scene/text/text_codes.hpp"

namespace vorn::text {
namespace {

TEST(LayoutTextGlyphs, EmptyAndDecorated) {
  EXPECT_TRUE(layout_text_glyphs({0, 0}, 0.0f, 0, 1, 0, 1, "standard", "A").strokes.empty());
  EXPECT_TRUE(layout_text_glyphs({0, 0}, 9.0f, 0, 1, 0, 1, "standard", "").strokes.empty());
  // Spaces draw nothing but advance: the underline around them shows it.
  const auto spaces = layout_text_glyphs({0, 0}, 9.0f, 0, 1, 0, 1, "standard", "%%u  %%u");
  ASSERT_EQ(spaces.strokes.size(), 1u);
  EXPECT_FLOAT_EQ(spaces.strokes[0][1][0], 2 * builtin_lff_font("standard").word_spacing);
  EXPECT_FLOAT_EQ(spaces.strokes[0][0][1], -1.5f);
  // \L twice does not restart; \l when off emits nothing; open lines end at the pen.
  const auto twice = layout_text_glyphs({0, 0}, 9.0f, 0, 1, 0, 1, "standard", "\\L\\LI\\l\\l");
  const auto plain = layout_text_glyphs({0, 0}, 9.0f, 0, 1, 0, 1, "standard", "I");
  ASSERT_EQ(twice.strokes.size(), plain.strokes.size() + 1);
  EXPECT_FLOAT_EQ(twice.strokes.back()[0][0], 0.0f);
}

TEST(LayoutTextGlyphs, MirrorAndMissingGlyphs) {
  const auto mirrored = layout_text_glyphs({0, 0}, 9.0f, 0, -2, 0, 1, "standard", "I");
  const auto plain = layout_text_glyphs({0, 0}, 9.0f, 0, 2, 0, 1, "standard", "I");
  ASSERT_EQ(mirrored.strokes.size(), plain.strokes.size());
  EXPECT_FLOAT_EQ(mirrored.strokes[0][0][0], -plain.strokes[0][0][0]);
  // %%1x: a placeholder of 6 units plus spacing, then the x.
  const auto placeholder = layout_text_glyphs({0, 0}, 9.0f, 0, 1, 0, 1, "standard", "%%1I");
  ASSERT_EQ(placeholder.strokes.size(), layout_text_glyphs({0, 0}, 9.0f, 0, 1, 0, 1, "standard", "I").strokes.size());
  EXPECT_FLOAT_EQ(placeholder.strokes[0][0][0], plain.strokes[0][0][0] / 2 + 9.0f);
}

TEST(LayoutTextGlyphs, TrueTypeLinesAreShapedWhole) {
  const auto g = layout_text_glyphs({10, 20}, 9.0f, 0, 1, 0, 1, "DejaVu Sans", "AV A");
  EXPECT_FALSE(g.strokes.empty());
  EXPECT_FALSE(g.triangles.empty());
  for (const auto& s : g.strokes)
    for (const auto& p : s) EXPECT_GE(p[0], 10.0f - 1.0f);
}

// The strokes of a flat layout, each as a list of points again.
std::vector<GlyphPolyline> nested(const FlatGlyphs& flat, std::size_t first, std::size_t count) {
  std::vector<GlyphPolyline> out;
  for (std::size_t k = first; k < first + count; ++k)
    out.emplace_back(flat.points.begin() + static_cast<std::ptrdiff_t>(flat.stroke_begin(k)),
                     flat.points.begin() + static_cast<std::ptrdiff_t>(flat.ends[k]));
  return out;
}

// Lines laid out into shared lists give the same points, stroke for stroke, as lines of their own:
// plain words, codes, decorations, mirrored and turned text, missing glyphs and TrueType faces.
TEST(LayoutTextGlyphs, SharedListsHoldTheSameStrokes) {
  struct Case {
    std::string font, text;
    float rotation, width_factor, oblique;
  };
  const Case cases[] = {
      {"standard", "R12C5", 0.0f, 1.0f, 0.0f},      {"txt", "a b\tc", 0.3f, 0.8f, 0.2f},
      {"romans", "%%u50%%%%d%%u", 0.0f, -1.5f, 0.0f}, {"standard", "\\LAB\\l \\Ox\\K", 1.0f, 1.0f, 0.0f},
      {"standard", "%%123 %%1I \\", 0.0f, 1.0f, 0.0f}, {"standard", "\xe2\x82\xac" "\xff", 0.0f, 1.0f, 0.0f},
      {"DejaVu Sans", "AV %%uA%%u", 0.5f, 1.0f, 0.1f},
  };
  FlatGlyphs flat;
  flat.points.push_back({7.0f, 7.0f});  // what the lists held before stays
  flat.ends.push_back(1);
  for (const Case& c : cases) {
    const TextGlyphGeometry own = layout_text_glyphs({1, 2}, 2.5f, c.rotation, c.width_factor, c.oblique, 1.5f, c.font, c.text);
    const std::size_t first = flat.ends.size(), first_fill = flat.triangles.size();
    append_text_glyphs(flat, {1, 2}, 2.5f, c.rotation, c.width_factor, c.oblique, 1.5f, c.font, c.text);
    EXPECT_EQ(nested(flat, first, flat.ends.size() - first), own.strokes) << c.font << " " << c.text;
    EXPECT_EQ(std::vector<GlyphPoint>(flat.triangles.begin() + static_cast<std::ptrdiff_t>(first_fill), flat.triangles.end()),
              own.triangles)
        << c.text;
  }
  EXPECT_EQ(flat.points.front(), (GlyphPoint{7.0f, 7.0f}));
}

// The code-free walk over a text gives the tokens the decoder gives.
TEST(TextCodes, VisitingATextWithoutCodesGivesTheDecodedTokens) {
  for (const std::string_view text : {"", "R12C5", "a b  c", "\xc3\xa9" "t\xc3\xa9", "\xff\xfe x", "50%", "%%d", "a\\Lb", "\\"}) {
    std::vector<TextToken> visited;
    for_each_text_token(text, [&](const TextToken& t) { visited.push_back(t); });
    EXPECT_EQ(visited, decode_text_codes(text)) << text;
  }
}

// The ASCII index of a stroke font answers as its glyph table does, and a copy of the font, whose
// index is not built, still finds every glyph.
TEST(LffFonts, AsciiIndexAnswersAsTheGlyphTable) {
  const LffFont& font = builtin_lff_font("standard");
  ASSERT_TRUE(font.ascii.built);
  const LffFont copy = font;
  EXPECT_FALSE(copy.ascii.built);
  for (std::uint32_t c = 0; c < 300; ++c) {
    const auto it = font.glyphs.find(c);
    const GlyphGeometry* expected = it == font.glyphs.end() ? nullptr : &it->second;
    EXPECT_EQ(font.glyph(c), expected) << c;
    const GlyphGeometry* copied = copy.glyph(c);
    ASSERT_EQ(copied != nullptr, expected != nullptr) << c;
    if (copied) {
      EXPECT_EQ(*copied, *expected) << c;
    }
  }
}

}  // namespace
}  // namespace vorn::text
