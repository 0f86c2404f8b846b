/*
 * Checks how a string becomes positioned quads, and how quads become triangle vertices. The run
 * helper fills in the usual arguments, and a test reads glyph_cache only after a run on the same
 * atlas, because laying out text is what puts the glyphs there. Glyphs are drawn 9 units tall, so
 * at the default height of 9 one font unit is one output unit and the expected positions can be
 * read as font units.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "scene/text/builtin_fonts.hpp"
#include "scene/text/glyph_run.hpp"

namespace vorn::text {
namespace {

std::vector<GlyphQuad> run(SdfAtlas& a, std::string_view text, float height = 9.0f, float rotation = 0.0f,
                           float width = 1.0f, float oblique = 0.0f, float tracking = 1.0f,
                           std::string_view font = "standard") {
  return place_glyph_run(a, height, rotation, width, oblique, tracking, font, false, text);
}

// A decoration's uv box is shrunk to the single point solid_uv, which tells it apart from a glyph
// quad.
bool is_solid(const SdfAtlas& a, const GlyphQuad& q) {
  return q.uv == std::array<float, 4>{a.solid_uv[0], a.solid_uv[1], a.solid_uv[0], a.solid_uv[1]};
}

TEST(GlyphRun, NothingForEmptyTextOrHeight) {
  SdfAtlas a = SdfAtlas::create(2048, 2048);
  EXPECT_TRUE(run(a, "").empty());
  EXPECT_TRUE(run(a, "A", 0.0f).empty());
  EXPECT_TRUE(run(a, "A", -1.0f).empty());
  EXPECT_TRUE(run(a, "   ").empty());
}

TEST(GlyphRun, GlyphQuadFollowsTheAtlasBox) {
  SdfAtlas a = SdfAtlas::create(2048, 2048);
  const auto quads = run(a, "I", 18.0f);
  ASSERT_EQ(quads.size(), 1u);
  const auto entry = a.glyph_cache.at({"standard", 'I', false});
  ASSERT_TRUE(entry);
  // Height 18 over the 9 units of a capital gives 2, and the cached rect is in font units.
  const float s = 2.0f;
  EXPECT_FLOAT_EQ(quads[0].corners[0][0], entry->rect[0] * s);
  EXPECT_FLOAT_EQ(quads[0].corners[0][1], entry->rect[1] * s);
  EXPECT_FLOAT_EQ(quads[0].corners[2][0], entry->rect[2] * s);
  EXPECT_FLOAT_EQ(quads[0].corners[2][1], entry->rect[3] * s);
  EXPECT_EQ(quads[0].uv, entry->uv);
}

struct WidthCase {
  float given;
  float used;
};

TEST(GlyphRun, WidthFactorClamps) {
  SdfAtlas a = SdfAtlas::create(2048, 2048);
  const auto reference = run(a, "I", 9.0f, 0.0f, 1.0f);
  // The magnitude is held between 0.01 and 100 and the sign is kept, so a negative factor still
  // mirrors; zero counts as positive and becomes 0.01.
  const WidthCase cases[] = {{0.0f, 0.01f}, {1000.0f, 100.0f}, {-1000.0f, -100.0f}, {-0.001f, -0.01f}, {-1.0f, -1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const auto q = run(a, "I", 9.0f, 0.0f, c.given);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].corners[1][0], reference[0].corners[1][0] * c.used);
  }
}

TEST(GlyphRun, Decorations) {
  SdfAtlas a = SdfAtlas::create(2048, 2048);
  const LffFont& standard = builtin_lff_font("standard");
  // Three spaces underlined: one quad three word spacings long.
  const auto spaces = run(a, "%%u   %%u", 9.0f, 0.0f, 2.0f);
  ASSERT_EQ(spaces.size(), 1u);
  EXPECT_TRUE(is_solid(a, spaces[0]));
  EXPECT_FLOAT_EQ(spaces[0].corners[1][0] - spaces[0].corners[0][0], 3 * standard.word_spacing * 2.0f);
  // The underline is 0.7 thick around y = -1.5. A width factor of 2 stretches its length but not
  // its thickness.
  EXPECT_FLOAT_EQ(spaces[0].corners[0][1], -1.85f);
  EXPECT_FLOAT_EQ(spaces[0].corners[3][1], -1.15f);

  // Never turned off: runs to the end, after the glyph quads.
  const auto open = run(a, "\\LAB");
  ASSERT_EQ(open.size(), 3u);
  EXPECT_FALSE(is_solid(a, open[0]));
  EXPECT_TRUE(is_solid(a, open[2]));
  // The letter spacing of 3 is added after each glyph, the last one included, hence two spacings
  // for two letters.
  const float end = 2 * 3.0f + a.glyph_cache.at({"standard", 'A', false})->advance +
                    a.glyph_cache.at({"standard", 'B', false})->advance;
  EXPECT_FLOAT_EQ(open[2].corners[1][0], end);

  // A second "on" keeps the first start; "off" of a line that is off adds nothing.
  const auto twice = run(a, "\\LA\\LB\\l\\l\\k");
  ASSERT_EQ(twice.size(), 3u);
  EXPECT_FLOAT_EQ(twice[2].corners[0][0], 0.0f);
  // Underline and strike-through overlap; one closed in the middle comes first.
  const auto both = run(a, "\\L\\KA\\kB");
  // The two glyphs come first, then the lines in the order they were closed, not the order they
  // were opened.
  ASSERT_EQ(both.size(), 4u);
  EXPECT_FLOAT_EQ(both[2].corners[0][1], 4.15f);  // strike-through, closed after A
  EXPECT_FLOAT_EQ(both[3].corners[0][1], -1.85f);
}

TEST(GlyphRun, MissingCharactersAdvanceSix) {
  SdfAtlas a = SdfAtlas::create(2048, 2048);
  const auto q = run(a, "\xF4\x8F\xBF\xBD" "I");  // U+10FFFD is in no font
  ASSERT_EQ(q.size(), 1u);
  const auto plain = run(a, "I");
  // The missing character yields no quad but still moves the pen by 6, plus the usual letter
  // spacing of 3.
  EXPECT_FLOAT_EQ(q[0].corners[0][0] - plain[0].corners[0][0], 6.0f + 3.0f);
}

TEST(GlyphRun, RotationAndOblique) {
  SdfAtlas a = SdfAtlas::create(2048, 2048);
  const auto flat = run(a, "I", 9.0f, 0.0f, 2.0f, 0.3f);
  const auto turned = run(a, "I", 9.0f, std::numbers::pi_v<float> / 2, 2.0f, 0.3f);
  ASSERT_EQ(flat.size(), 1u);
  // Slant and width factor apply before the rotation, so turning the finished flat quad must give
  // the same corners. The tolerance absorbs the rounding of a quarter turn in float.
  for (int k = 0; k < 4; ++k) {
    // (x, y) -> (-y, x): the run goes along +y, glyph tops to -x.
    EXPECT_NEAR(turned[0].corners[k][0], -flat[0].corners[k][1], 1e-4f);
    EXPECT_NEAR(turned[0].corners[k][1], flat[0].corners[k][0], 1e-4f);
  }
}

TEST(GlyphRun, TrackingSpacesStrokeFontsOnly) {
  SdfAtlas a = SdfAtlas::create(2048, 2048);
  const auto lff1 = run(a, "II", 9.0f, 0.0f, 1.0f, 0.0f, 1.0f);
  const auto lff2 = run(a, "II", 9.0f, 0.0f, 1.0f, 0.0f, 2.0f);
  // Tracking multiplies the letter spacing: going from 1 to 2 adds one more 3 before the second
  // glyph.
  EXPECT_FLOAT_EQ(lff2[1].corners[0][0] - lff1[1].corners[0][0], 3.0f);
  const auto tt1 = run(a, "II", 9.0f, 0.0f, 1.0f, 0.0f, 1.0f, "DejaVu Sans");
  const auto tt2 = run(a, "II", 9.0f, 0.0f, 1.0f, 0.0f, 2.0f, "DejaVu Sans");
  EXPECT_EQ(tt1, tt2);
}

TEST(GlyphRun, PageRidesInU) {
  SdfAtlas a = SdfAtlas::create(64, 64);
  a.max_height = 128;  // one glyph a page
  a.max_pages = 8;
  std::vector<GlyphQuad> q;
  for (std::uint32_t cp = 'A'; cp <= 'F'; ++cp) {
    std::string s(1, static_cast<char>(cp));
    auto r = run(a, s);
    q.insert(q.end(), r.begin(), r.end());
  }
  ASSERT_EQ(q.size(), 6u);
  EXPECT_LT(q[0].uv[2], 1.0001f);
  EXPECT_GE(q[5].uv[0], 2.0f);  // a later page: u carries 2 per page
  // Halving u and rounding down gives the page: 2.25 is page 1 at 0.25. Stepping by 2 keeps a
  // right edge at exactly 1 on its own page, and both edges of a quad must agree.
  EXPECT_EQ(std::floor(q[5].uv[0] / 2.0f), std::floor(q[5].uv[2] / 2.0f));
}

TEST(GlyphQuads, SixVerticesInHighAndLowParts) {
  GlyphQuad q;
  q.corners = {{{0, 0}, {1, 0}, {1, 2}, {0, 2}}};
  q.uv = {0.1f, 0.2f, 0.3f, 0.4f};
  std::vector<TextVertex> out;
  push_glyph_quads(out, {}, {0, 0, 0}, 1.0, {1, 1, 1, 1}, 0.0f);
  EXPECT_TRUE(out.empty());
  // Near 1e7 neighbouring floats are a whole unit apart, so pos alone would lose the fraction;
  // pos_low carries the rest.
  const std::array<double, 3> origin{1e7 + 0.123456789, -5.0, 3.25};
  push_glyph_quads(out, {q}, origin, 2.0, {0.5f, 0.25f, 1.0f, 1.0f}, 0.5f);
  ASSERT_EQ(out.size(), 6u);
  // The bottom left corner takes the larger v, 0.4, so v grows downwards while y grows upwards.
  EXPECT_EQ(out[0].uv, (std::array<float, 2>{0.1f, 0.4f}));
  EXPECT_EQ(out[1].uv, (std::array<float, 2>{0.3f, 0.4f}));
  EXPECT_EQ(out[2].uv, (std::array<float, 2>{0.3f, 0.2f}));
  EXPECT_EQ(out[5].uv, (std::array<float, 2>{0.1f, 0.2f}));
  // The second triangle starts again at the first corner and ends at the top left one.
  EXPECT_EQ(out[3].pos, out[0].pos);
  EXPECT_DOUBLE_EQ(static_cast<double>(out[1].pos[0]) + out[1].pos_low[0], 1e7 + 0.123456789 + 2.0);
  // Corner y of 2 times the scale 2, added to the origin's -5.
  EXPECT_EQ(out[2].pos[1], -1.0f);
  EXPECT_EQ(out[0].pos[2], 3.25f);
  EXPECT_EQ(out[0].draw_depth, 0.5f);
}

}  // namespace
}  // namespace vorn::text
