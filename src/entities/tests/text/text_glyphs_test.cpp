#include <gtest/gtest.h>

#include "entities/text_support/text_glyphs.hpp"
#include "scene/text/builtin_fonts.hpp"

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

}  // namespace
}  // namespace vorn::text
