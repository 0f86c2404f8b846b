// WMF playback: the window from its records or the placeable box, mapped as the system maps it,
// object numbering, saved states, pattern blits and text record layouts.
#include <gtest/gtest.h>

#include <cstring>

#include "scene/model/gdi/metafile_text.hpp"
#include "scene/model/gdi/wmf.hpp"
#include "scene/tests/picture_metafiles/metafile_builder.hpp"

namespace vorn::scene::gdi {
namespace {

using test::WmfBuilder;

enum : std::uint16_t {
  kWmfSaveDc = 0x001E, kWmfRestoreDc = 0x0127, kWmfSelect = 0x012D, kWmfDelete = 0x01F0, kWmfWindowOrg = 0x020B, kWmfWindowExt = 0x020C,
  kWmfPalette = 0x00F7, kWmfPen = 0x02FA, kWmfBrush = 0x02FC, kWmfRectangle = 0x041B, kWmfPatBlt = 0x061D, kWmfTextOut = 0x0521,
};

std::array<std::uint8_t, 4> wmf_at(const RgbaRaster& r, std::uint32_t x, std::uint32_t y) {
  std::array<std::uint8_t, 4> p;
  std::memcpy(p.data(), r.pixels.data() + (static_cast<std::size_t>(y) * r.width + x) * 4, 4);
  return p;
}
constexpr std::array<std::uint8_t, 4> kWhite_wmf{255, 255, 255, 255}, kRed_wmf{255, 0, 0, 255}, kBlue_wmf{0, 0, 255, 255};

// A red brush (slot 0) and a null pen (slot 1), selected.
WmfBuilder& red_no_pen(WmfBuilder& b) {
  return b.record(kWmfBrush, {0, 0x00FF, 0, 0}).record(kWmfSelect, {0}).record(kWmfPen, {5, 0, 0, 0, 0}).record(kWmfSelect, {1});
}

TEST(WmfPlayback, TheWindowComesFromItsRecordsOrThePlaceableBox) {
  const auto placeable = play_wmf(WmfBuilder({0, 0, 1000, 500}).done());
  ASSERT_TRUE(placeable);
  EXPECT_EQ(placeable->width, 1600u);
  EXPECT_EQ(placeable->height, 800u);
  const auto records = play_wmf(WmfBuilder({0, 0, 1000, 500}).record(kWmfWindowOrg, {0, 0}).record(kWmfWindowExt, {250, 1000}).done());
  ASSERT_TRUE(records);
  EXPECT_EQ(records->width, 1600u);
  EXPECT_EQ(records->height, 400u);
  EXPECT_FALSE(play_wmf(WmfBuilder().done()));
  EXPECT_FALSE(play_wmf(WmfBuilder().record(kWmfWindowOrg, {0, 0}).record(kWmfWindowExt, {0, 100}).done()));
  std::vector<std::uint8_t> bad = WmfBuilder({0, 0, 10, 10}).done();
  bad[22 + 2] = 8;  // header size in words
  EXPECT_FALSE(play_wmf(bad));
}

TEST(WmfPlayback, ANegativeYExtentPutsTheOriginOnTop) {
  // Window origin (0, 500), extent (1000, −500): y 500 on the top row, y 0 on the bottom row.
  WmfBuilder b;
  b.record(kWmfWindowOrg, {500, 0}).record(kWmfWindowExt, {-500, 1000});
  red_no_pen(b).record(kWmfRectangle, {400, 1000, 500, 0});  // bottom, right, top, left: y 400..500
  const auto r = play_wmf(b.done());
  ASSERT_TRUE(r);
  ASSERT_EQ(r->width, 1600u);
  ASSERT_EQ(r->height, 800u);
  EXPECT_EQ(wmf_at(*r, 800, 50), kRed_wmf);
  EXPECT_EQ(wmf_at(*r, 800, 750), kWhite_wmf);
}

TEST(WmfPlayback, RestoreGoesBackOneStateWhateverItsParameter) {
  WmfBuilder b({0, 0, 100, 100});
  b.record(kWmfBrush, {0, 0x00FF, 0, 0}).record(kWmfBrush, {0, 0, 0x00FF, 0}).record(kWmfPen, {5, 0, 0, 0, 0}).record(kWmfSelect, {2});
  b.record(kWmfSelect, {0}).record(kWmfSaveDc, {}).record(kWmfSelect, {1}).record(kWmfSaveDc, {}).record(kWmfSelect, {0});
  b.record(kWmfRestoreDc, {-2}).record(kWmfRectangle, {100, 100, 0, 0});
  const auto r = play_wmf(b.done());
  ASSERT_TRUE(r);
  EXPECT_EQ(wmf_at(*r, 800, 800), kBlue_wmf);
}

TEST(WmfPlayback, NewObjectsTakeTheLowestFreeSlot) {
  // A pen in slot 0, deleted; the brush then takes slot 0.
  WmfBuilder b({0, 0, 100, 100});
  b.record(kWmfPen, {5, 0, 0, 0, 0}).record(kWmfDelete, {0}).record(kWmfBrush, {0, 0x00FF, 0, 0}).record(kWmfSelect, {0});
  b.record(kWmfPen, {5, 0, 0, 0, 0}).record(kWmfSelect, {1}).record(kWmfRectangle, {100, 100, 0, 0});
  const auto r = play_wmf(b.done());
  EXPECT_EQ(wmf_at(*r, 800, 800), kRed_wmf);
  // A palette first makes the pen slot 1.
  WmfBuilder p({0, 0, 100, 100});
  p.record(kWmfPalette, {0x300, 0}).record(kWmfPen, {0, 40, 0, 0xFF, 0}).record(kWmfSelect, {1}).record(0x0213, {50, 100});
  const auto line = play_wmf(p.done());
  EXPECT_EQ(wmf_at(*line, 800, 400), kRed_wmf);  // (50, 25) on the line from (0, 0) to (100, 50)
}

TEST(WmfPlayback, PatternBlitsUseTheBrushColourEvenWhenHollow) {
  WmfBuilder b({0, 0, 100, 100});
  b.record(kWmfBrush, {1, 0x00FF, 0, 0}).record(kWmfSelect, {0});
  b.record(kWmfPatBlt, {0x0021, 0x00F0, 50, 100, 0, 0});  // PATCOPY, height 50, width 100 at (0, 0)
  const auto r = play_wmf(b.done());
  EXPECT_EQ(wmf_at(*r, 800, 200), kRed_wmf);
  EXPECT_EQ(wmf_at(*r, 800, 1400), kWhite_wmf);
}

TEST(WmfPlayback, TextOutReadsItsPositionAfterThePaddedText) {
  // A font service whose every glyph is a unit square, so that text leaves pixels.
  MetafileFontServices fonts;
  fonts.resolve_system_font = [](const std::string&) { return std::optional<std::string>("Square"); };
  fonts.truetype_glyph = [](const std::string&, char32_t) {
    return std::make_shared<const GlyphOutline>(GlyphOutline{{{0, 0}, {9, 0}, {9, 9}, {0, 0}, {9, 9}, {0, 9}}, 10});
  };
  const MetafileFontServices saved = metafile_font_services();
  set_metafile_font_services(fonts);
  WmfBuilder b({0, 0, 100, 100});
  b.record(0x0209, {0xFF, 0});  // text colour red
  b.record_bytes(kWmfTextOut, {3, 0, 'a', 'b', 'c', 0, 50, 0, 20, 0});  // y 50, x 20
  const auto r = play_wmf(b.done());
  set_metafile_font_services(saved);
  ASSERT_TRUE(r);
  bool red = false;
  for (std::uint32_t y = 800; y < 1100 && !red; ++y)
    for (std::uint32_t x = 320; x < 700 && !red; ++x) red = wmf_at(*r, x, y) == kRed_wmf;
  EXPECT_TRUE(red);
  EXPECT_EQ(wmf_at(*r, 100, 100), kWhite_wmf);
}

}  // namespace
}  // namespace vorn::scene::gdi
