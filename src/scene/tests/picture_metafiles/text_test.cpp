// Metafile text with a font service of square glyphs: heights, the smallest drawn text, alignment,
// escapement, advance lists, font fallback, the current-position flag and the byte decoding.
#include <gtest/gtest.h>

#include <cstring>

#include "scene/model/gdi/metafile_text.hpp"
#include "canvas_pixel.hpp"

namespace vorn::scene::gdi {
namespace {

constexpr std::uint32_t kRed = 0xFF0000FF;

// Every glyph a square of 9 × 9 text units (the capital height) advancing 10 units; metrics:
// ascent 1, capital height 1, so that a glyph is exactly as tall as the character height.
class SquareFonts : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = metafile_font_services();
    MetafileFontServices fonts;
    fonts.resolve_system_font = [this](const std::string& name) -> std::optional<std::string> {
      asked_.push_back(name);
      if (name == "Liberation Sans" || name == "Squares") return name;
      return std::nullopt;
    };
    fonts.font_metrics = [](const std::string&) { return std::optional<std::pair<float, float>>({1.0f, 1.0f}); };
    fonts.truetype_glyph = [](const std::string&, char32_t c) -> SharedGlyph {
      if (c == U'?') return nullptr;
      return std::make_shared<const GlyphOutline>(GlyphOutline{{{0, 0}, {9, 0}, {9, 9}, {0, 0}, {9, 9}, {0, 9}}, 10});
    };
    set_metafile_font_services(fonts);
    state_.dc.text_colour = kRed;
    state_.dc.text_align = 24;  // baseline
  }
  void TearDown() override { set_metafile_font_services(saved_); }

  // The box of red pixels: min x, min y, max x + 1, max y + 1.
  std::array<int, 4> red_box() const {
    std::array<int, 4> box{1 << 30, 1 << 30, -1, -1};
    for (std::uint32_t y = 0; y < canvas_.height; ++y)
      for (std::uint32_t x = 0; x < canvas_.width; ++x) {
        if (canvas_pixel(canvas_, int(x), int(y)) != kRed) continue;
        box = {std::min(box[0], int(x)), std::min(box[1], int(y)), std::max(box[2], int(x) + 1), std::max(box[3], int(y) + 1)};
      }
    return box;
  }

  MetafileFontServices saved_;
  std::vector<std::string> asked_;
  MetafileCanvas canvas_ = make_canvas(300, 200);
  GdiState state_;
};

TEST_F(SquareFonts, CharacterHeightsFromNegativeAndPositiveFontHeights) {
  for (float height : {-20.0f, 23.0f}) {
    canvas_ = make_canvas(300, 200);
    state_.dc.font.height = height;
    metafile_text(canvas_, state_, 10, 100, U"A", std::nullopt, std::nullopt);
    const auto box = red_box();
    EXPECT_EQ(box[3] - box[1], 20) << height;
    EXPECT_EQ(box[3], 100);
  }
}

TEST_F(SquareFonts, TextUnderHalfAPixelDrawsNothingNotEvenItsBackground) {
  state_.dc.font.height = -0.4f;
  state_.dc.background_colour = kRed;
  metafile_text(canvas_, state_, 10, 100, U"A", std::nullopt, OpaqueBox{0, 0, 100, 100});
  EXPECT_EQ(red_box()[2], -1);
}

TEST_F(SquareFonts, CentredTextStartsHalfItsWidthLeftAndEscapementTurnsIt) {
  state_.dc.font.height = -10;
  state_.dc.text_align = 24 | 6;
  const float advances[] = {50, 50};
  metafile_text(canvas_, state_, 150, 100, U"AB", std::span<const float>(advances), std::nullopt);
  EXPECT_EQ(red_box()[0], 100);  // width 100: starts 50 left of the reference
  canvas_ = make_canvas(300, 200);
  state_.dc.text_align = 24;
  state_.dc.font.escapement = 900;
  metafile_text(canvas_, state_, 150, 150, U"AB", std::span<const float>(advances), std::nullopt);
  const auto box = red_box();
  EXPECT_EQ(box[3], 150);  // runs upwards from the reference point
  EXPECT_EQ(box[1], 150 - 60);
  EXPECT_EQ(box[0], 140);  // the glyphs' height now runs to the left
  EXPECT_EQ(box[2], 150);
}

TEST_F(SquareFonts, ShortAdvanceListsStackTheRestAtTheLastPosition) {
  state_.dc.font.height = -10;
  const float advances[] = {20};
  metafile_text(canvas_, state_, 10, 100, U"ABCD", std::span<const float>(advances), std::nullopt);
  const auto box = red_box();
  EXPECT_EQ(box[0], 10);
  EXPECT_EQ(box[2], 40);  // the last three squares at x 30
}

TEST_F(SquareFonts, AnUninstalledFaceFallsBackThroughTheListInOrder) {
  state_.dc.font.face = "Nope Sans";
  metafile_text(canvas_, state_, 10, 100, U"A", std::nullopt, std::nullopt);
  const std::vector<std::string> expected{"Nope Sans", "Arial", "Liberation Sans"};
  EXPECT_EQ(asked_, expected);
  EXPECT_NE(red_box()[2], -1);
}

TEST_F(SquareFonts, MissingGlyphsAdvanceByHalfTheHeightAndThePositionFlagContinuesTheLine) {
  state_.dc.font.height = -10;
  state_.dc.text_align = 24 | 1;
  state_.dc.position = {10, 100};
  metafile_text(canvas_, state_, 0, 0, U"?A", std::nullopt, std::nullopt);
  auto box = red_box();
  EXPECT_EQ(box[0], 15);  // after half the height
  EXPECT_FLOAT_EQ(state_.dc.position.x, 10 + 5 + 10 * 10.0f / 9.0f);
  metafile_text(canvas_, state_, 0, 0, U"A", std::nullopt, std::nullopt);
  box = red_box();
  EXPECT_EQ(box[2], 36);  // the second record's square from x 26.1
  EXPECT_EQ(box[3], 100);
}

TEST(MetafileText, WithoutAnyFontNothingIsDrawn) {
  const MetafileFontServices saved = metafile_font_services();
  set_metafile_font_services({});
  MetafileCanvas canvas = make_canvas(50, 50);
  GdiState state;
  metafile_text(canvas, state, 10, 10, U"A", std::nullopt, OpaqueBox{0, 0, 50, 50});
  const RgbaRaster drawn = joined_rows(downsample(canvas, 1));
  EXPECT_TRUE(std::all_of(drawn.pixels.begin(), drawn.pixels.end(), [](std::uint8_t v) { return v == 255; }));
  set_metafile_font_services(saved);
}

TEST(MetafileText, BytesDecodeByTheFontsCharacterSet) {
  GdiState state;
  const std::uint8_t bytes[] = {'A', 0x80, 0x97, 0xDD, 0xFE, 0x81};
  EXPECT_EQ(decode_ansi_text(bytes, state), std::u32string(U"A\u20AC\u2014\u00DD\u00FE\u0081"));
  state.dc.font.charset = 162;
  EXPECT_EQ(decode_ansi_text(bytes, state), std::u32string(U"A\u20AC\u2014\u0130\u015F\u0081"));
}

}  // namespace
}  // namespace vorn::scene::gdi
