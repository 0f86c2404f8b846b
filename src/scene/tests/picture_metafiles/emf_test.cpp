// EMF playback: the device mapping of the bounds, paths, saved states, pens and brushes, map modes,
// bitmap blocks and raster operations, on files built record by record.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "scene/model/gdi/emf.hpp"
#include "scene/tests/picture_metafiles/metafile_builder.hpp"

namespace vorn::scene::gdi {
namespace {

using test::EmfBuilder;

enum : std::uint32_t {
  kPolygon = 3, kSetWindowExt = 9, kSetMapMode = 17, kMoveTo = 27, kSaveDc = 33, kRestoreDc = 34, kSelect = 37,
  kCreatePen = 38, kCreateBrush = 39, kRectangle = 43, kLineTo = 54, kBeginPath = 59, kEndPath = 60,
  kCloseFigure = 61, kFillPath = 62, kStrokePath = 64, kBitBlt = 76, kStretchDiBits = 81,
};

constexpr std::uint32_t kRedRef_emf = 0x0000FF, kBlueRef_emf = 0xFF0000;

std::array<std::uint8_t, 4> emf_at(const RgbaRaster& r, std::uint32_t x, std::uint32_t y) {
  std::array<std::uint8_t, 4> p;
  std::memcpy(p.data(), r.pixels.data() + (static_cast<std::size_t>(y) * r.width + x) * 4, 4);
  return p;
}
constexpr std::array<std::uint8_t, 4> kWhite_emf{255, 255, 255, 255}, kRed_emf{255, 0, 0, 255}, kBlue_emf{0, 0, 255, 255},
    kBlack_emf{0, 0, 0, 255};

// Bounds 0..400 × 0..100: four output pixels per unit.
EmfBuilder wide() { return EmfBuilder(0, 0, 400, 100); }

EmfBuilder& red_brush_blue_pen(EmfBuilder& b) {
  return b.record(kCreateBrush, {1, 0, kRedRef_emf, 0}).record(kSelect, {1}).record(kCreatePen, {2, 0, 3, 0, kBlueRef_emf}).record(kSelect, {2});
}

TEST(EmfPlayback, BoundsSetTheCanvasAndItsOrientation) {
  struct SizeCase {
    std::int32_t l, t, r, b;
    std::uint32_t width, height;
  };
  constexpr SizeCase kSizes[] = {{0, 0, 400, 200, 1600, 800}, {0, 0, 1, 2000, 1, 1600}, {10, 10, -90, 60, 1600, 800}};
  for (const SizeCase& c : kSizes) {
    const auto r = play_emf(EmfBuilder(c.l, c.t, c.r, c.b).done());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->width, c.width);
    EXPECT_EQ(r->height, c.height);
  }
  EXPECT_FALSE(play_emf(EmfBuilder(0, 0, 0, 100).done()));
  std::vector<std::uint8_t> bad = EmfBuilder(0, 0, 10, 10).done();
  bad[40] = 0;
  EXPECT_FALSE(play_emf(bad));

  // Right below left: the left bound maps to column 0, so the picture is mirrored.
  EmfBuilder b(400, 0, 0, 100);
  red_brush_blue_pen(b).record(kCreatePen, {3, 5, 0, 0, 0}).record(kSelect, {3}).record(kRectangle, {0, 0, 100, 100});
  const auto r = play_emf(b.done());
  ASSERT_TRUE(r);
  EXPECT_EQ(emf_at(*r, 1400, 200), kRed_emf);
  EXPECT_EQ(emf_at(*r, 200, 200), kWhite_emf);
}

TEST(EmfPlayback, PathsDrawOnlyWhenStrokedOrFilled) {
  EmfBuilder open = wide();
  red_brush_blue_pen(open).record(kBeginPath, {}).record(kMoveTo, {10, 50}).record(kLineTo, {390, 50}).record(kEndPath, {});
  const auto nothing = play_emf(open.done());
  ASSERT_TRUE(nothing);
  EXPECT_EQ(emf_at(*nothing, 800, 200), kWhite_emf);

  auto closing_edge = [](bool close) {
    EmfBuilder b = wide();
    red_brush_blue_pen(b).record(kBeginPath, {}).record(kMoveTo, {100, 20}).record(kLineTo, {300, 20}).record(kLineTo, {300, 80});
    if (close) b.record(kCloseFigure, {});
    b.record(kEndPath, {}).record(kStrokePath, {});
    return play_emf(b.done());
  };
  const auto closed = closing_edge(true), open_figure = closing_edge(false);
  ASSERT_TRUE(closed && open_figure);
  EXPECT_EQ(emf_at(*closed, 800, 80), kBlue_emf);  // on the first edge
  EXPECT_EQ(emf_at(*closed, 800, 200), kBlue_emf);  // on the closing diagonal from (300, 80) to (100, 20)
  EXPECT_EQ(emf_at(*open_figure, 800, 200), kWhite_emf);

  EmfBuilder fill = wide();
  red_brush_blue_pen(fill).record(kBeginPath, {}).record(kMoveTo, {100, 20}).record(kLineTo, {300, 20}).record(kLineTo, {300, 80})
      .record(kLineTo, {100, 80}).record(kCloseFigure, {}).record(kEndPath, {}).record(kFillPath, {});
  const auto filled = play_emf(fill.done());
  ASSERT_TRUE(filled);
  EXPECT_EQ(emf_at(*filled, 800, 200), kRed_emf);
  EXPECT_EQ(emf_at(*filled, 800, 80), kRed_emf);  // the pen is not drawn by a fill
}

TEST(EmfPlayback, RestoringByANegativeCountGoesBackThatManyStates) {
  EmfBuilder b = wide();
  b.record(kCreateBrush, {1, 0, kRedRef_emf, 0}).record(kCreateBrush, {2, 0, kBlueRef_emf, 0}).record(kCreatePen, {3, 5, 0, 0, 0}).record(kSelect, {3});
  b.record(kSelect, {1}).record(kSaveDc, {}).record(kSelect, {2}).record(kSaveDc, {}).record(kSelect, {0x80000004});
  b.record(kRestoreDc, {-3}).record(kRectangle, {0, 0, 400, 100});
  const auto r = play_emf(b.done());
  ASSERT_TRUE(r);
  EXPECT_EQ(emf_at(*r, 800, 200), kRed_emf);
}

TEST(EmfPlayback, ANullPenFillsWithoutOutline) {
  EmfBuilder b = wide();
  b.record(kCreateBrush, {1, 0, kRedRef_emf, 0}).record(kSelect, {1}).record(kCreatePen, {2, 5, 10, 0, kBlueRef_emf}).record(kSelect, {2});
  b.record(kPolygon, {0, 0, 0, 0, 3, 100, 10, 300, 10, 200, 90});
  const auto r = play_emf(b.done());
  ASSERT_TRUE(r);
  EXPECT_EQ(emf_at(*r, 800, 150), kRed_emf);
  for (std::uint32_t x = 400; x < 1200; x += 7) EXPECT_NE(emf_at(*r, x, 40), kBlue_emf);
}

TEST(EmfPlayback, OtherMapModesKeepTheWindow) {
  EmfBuilder b = wide();
  // A window twice the bounds: the rectangle (0, 0)-(400, 100) in logical units covers the left half.
  b.record(kSetWindowExt, {800, 200}).record(11, {400, 100}).record(kSetMapMode, {8});
  red_brush_blue_pen(b).record(kCreatePen, {3, 5, 0, 0, 0}).record(kSelect, {3}).record(kRectangle, {0, 0, 400, 100});
  const auto r = play_emf(b.done());
  ASSERT_TRUE(r);
  EXPECT_EQ(emf_at(*r, 400, 100), kRed_emf);
  EXPECT_EQ(emf_at(*r, 1200, 300), kWhite_emf);
  // Mode 1 resets window and viewport.
  EmfBuilder reset = wide();
  reset.record(kSetWindowExt, {800, 200}).record(11, {400, 100}).record(kSetMapMode, {1});
  red_brush_blue_pen(reset).record(kCreatePen, {3, 5, 0, 0, 0}).record(kSelect, {3}).record(kRectangle, {0, 0, 400, 100});
  const auto all = play_emf(reset.done());
  EXPECT_EQ(emf_at(*all, 1200, 300), kRed_emf);
}

// STRETCHDIBITS of a 1 × 1 red 24-bit bitmap, with its bits at `bits_at`.
std::vector<std::uint8_t> stretch_record(std::uint32_t bits_at) {
  std::vector<std::uint8_t> body(80 - 8 + 40 + 4, 0);
  auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) body[at - 8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(24, 100);  // destination x, y
  put(28, 25);
  put(40, 1);  // source size
  put(44, 1);
  put(48, 80);  // header at 80, 40 bytes
  put(52, 40);
  put(56, bits_at);
  put(60, 4);
  put(72, 200);  // destination size
  put(76, 50);
  put(80, 40);  // the information header
  put(84, 1);
  put(88, 1);
  body[80 - 8 + 12] = 1;
  body[80 - 8 + 14] = 24;
  body[120 - 8 + 2] = 255;  // B, G, R
  return body;
}

TEST(EmfPlayback, BitmapBlocksDrawOnlyWhenTheyLieInsideTheRecord) {
  const auto inside = play_emf(wide().record_bytes(kStretchDiBits, stretch_record(120)).done());
  ASSERT_TRUE(inside);
  EXPECT_EQ(emf_at(*inside, 800, 200), kRed_emf);
  EXPECT_EQ(emf_at(*inside, 200, 200), kWhite_emf);
  const auto beyond = play_emf(wide().record_bytes(kStretchDiBits, stretch_record(4000)).done());
  ASSERT_TRUE(beyond);
  EXPECT_EQ(emf_at(*beyond, 800, 200), kWhite_emf);
}

// STRETCHDIBITS of a 10533 × 5888 RLE8 bitmap (index 0 blue, 1 red) whose codes paint only the first
// 255 pixels of its 64 bottom rows red, drawn into the box 100, 25 .. 300, 75.
std::vector<std::uint8_t> run_length_stretch_record() {
  std::vector<std::uint8_t> codes;
  for (int row = 0; row < 64; ++row) codes.insert(codes.end(), {255, 1, 0, 0});
  codes.insert(codes.end(), {0, 1, 0, 0});  // the end of the picture, then padding to whole words
  std::vector<std::uint8_t> body(128 - 8 + codes.size(), 0);
  auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) body[at - 8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(24, 100);
  put(28, 25);
  put(40, 10533);
  put(44, 5888);
  put(48, 80);
  put(52, 48);
  put(56, 128);
  put(60, static_cast<std::uint32_t>(codes.size()));
  put(72, 200);
  put(76, 50);
  put(80, 40);
  put(84, 10533);
  put(88, 5888);
  body[80 - 8 + 12] = 1;
  body[80 - 8 + 14] = 8;
  put(96, 1);   // RLE8
  put(112, 2);  // two colours
  put(120, 0x0000FF);  // blue, as B G R 0
  put(124, 0xFF0000);  // red
  std::copy(codes.begin(), codes.end(), body.begin() + 128 - 8);
  return body;
}

// A few bytes of run-length codes may stand for a picture of sixty million pixels: the canvas reads
// only the rows it samples, so the picture is drawn, unwritten pixels in colour 0, in little time.
TEST(EmfPlayback, RunLengthBitmapsAreReadByTheRowsTheCanvasSamples) {
  const auto start = std::chrono::steady_clock::now();
  const auto r = play_emf(wide().record_bytes(kStretchDiBits, run_length_stretch_record()).done());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  ASSERT_TRUE(r);
  EXPECT_EQ(emf_at(*r, 402, 298), kRed_emf);
  EXPECT_EQ(emf_at(*r, 402, 200), kBlue_emf);
  EXPECT_EQ(emf_at(*r, 800, 298), kBlue_emf);
  EXPECT_EQ(emf_at(*r, 1100, 101), kBlue_emf);
  EXPECT_EQ(emf_at(*r, 200, 200), kWhite_emf);
}

TEST(EmfPlayback, RasterOperationsWithoutBitmap) {
  auto blit = [](std::uint32_t rop, bool null_brush) {
    EmfBuilder b = wide();
    b.record(kCreateBrush, {1, null_brush ? 1 : 0, kRedRef_emf, 0}).record(kSelect, {1});
    b.record(kBitBlt, {0, 0, 0, 0, 100, 25, 200, 50, rop, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    return play_emf(b.done());
  };
  EXPECT_EQ(emf_at(*blit(0x00F00021, false), 800, 200), kRed_emf);
  EXPECT_EQ(emf_at(*blit(0x00F00021, true), 800, 200), kWhite_emf);
  EXPECT_EQ(emf_at(*blit(0x00000042, true), 800, 200), kBlack_emf);
  EmfBuilder white = wide();
  white.record(kCreateBrush, {1, 0, kRedRef_emf, 0}).record(kSelect, {1}).record(kRectangle, {0, 0, 400, 100});
  white.record(kBitBlt, {0, 0, 0, 0, 100, 25, 200, 50, 0x00FF0062, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const auto w = play_emf(white.done());
  EXPECT_EQ(emf_at(*w, 800, 200), kWhite_emf);
  EXPECT_EQ(emf_at(*w, 200, 200), kRed_emf);
}

TEST(EmfPlayback, DamagedRecordsEndOrSkip) {
  EmfBuilder b = wide();
  red_brush_blue_pen(b);
  b.record(kPolygon, {0, 0, 0, 0, 0x7FFFFFFF, 1, 1});  // a count far beyond the record
  b.record(kRectangle, {0, 0});                          // shorter than a rectangle
  std::vector<std::uint8_t> bytes = b.done();
  const auto r = play_emf(bytes);
  ASSERT_TRUE(r);
  EXPECT_EQ(emf_at(*r, 800, 200), kWhite_emf);
  bytes.resize(bytes.size() - 3);  // the last record now reaches beyond the data
  EXPECT_TRUE(play_emf(bytes));
}

}  // namespace
}  // namespace vorn::scene::gdi
