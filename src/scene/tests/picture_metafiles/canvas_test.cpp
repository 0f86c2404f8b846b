// The metafile canvas and device context: fills under the even-odd and half-open rules, strokes,
// pictures with alpha, the final reduction, objects and saved states.
#include <gtest/gtest.h>

#include <cstring>

#include "scene/model/gdi/gdi_state.hpp"
#include "scene/model/gdi/raster.hpp"
#include "canvas_pixel.hpp"

namespace vorn::scene::gdi {
namespace {

// Reads through canvas_pixel, so the count is the same whether a row is stored as runs or as
// pixels.
std::size_t canvas_count_colour(const MetafileCanvas& c, std::uint32_t colour) {
  std::size_t n = 0;
  for (std::uint32_t y = 0; y < c.height; ++y)
    for (std::uint32_t x = 0; x < c.width; ++x) n += canvas_pixel(c, static_cast<int>(x), static_cast<int>(y)) == colour;
  return n;
}

// Red is the lowest byte and alpha the highest, which in little-endian memory gives the byte order
// R, G, B, A.
constexpr std::uint32_t kRed_canvas = 0xFF0000FF;

TEST(MetafileCanvas, NestedRingsLeaveTheInnerOneUnfilled) {
  MetafileCanvas c = make_canvas(20, 20);
  // Both rings turn the same way, so a non-zero winding rule would fill the inner one too. Only
  // the even-odd rule leaves the hole.
  const Ring rings[] = {{{2, 2}, {18, 2}, {18, 18}, {2, 18}}, {{6, 6}, {14, 6}, {14, 14}, {6, 14}}};
  fill_polygon(c, rings, kRed_canvas);
  EXPECT_EQ(canvas_pixel(c, 3, 3), kRed_canvas);
  EXPECT_EQ(canvas_pixel(c, 10, 10), kOpaqueWhite);
  EXPECT_EQ(canvas_count_colour(c, kRed_canvas), 16u * 16u - 8u * 8u);
}

TEST(MetafileCanvas, AVertexOnAScanLineIsCrossedOnce) {
  MetafileCanvas c = make_canvas(20, 10);
  // A diamond whose left and right corners lie on the scan line of row 4 (y = 4.5).
  const Ring diamond[] = {{{10, 0.5f}, {16, 4.5f}, {10, 8.5f}, {4, 4.5f}}};
  fill_polygon(c, diamond, kRed_canvas);
  // Row 4 is sampled at y = 4.5, where each side corner belongs to two edges. Counting a corner
  // once gives the crossings 4 and 16, hence pixels 4 to 15. Counting it twice or not at all would
  // spoil the pairing.
  for (int x = 4; x < 16; ++x) EXPECT_EQ(canvas_pixel(c, x, 4), kRed_canvas) << x;
  EXPECT_EQ(canvas_pixel(c, 3, 4), kOpaqueWhite);
  EXPECT_EQ(canvas_pixel(c, 16, 4), kOpaqueWhite);
}

TEST(MetafileCanvas, FillsStayInsideTheClipAndCanvas) {
  MetafileCanvas c = make_canvas(10, 10);
  // Left, top, right, bottom, with right and bottom exclusive: (7 - 2) × (8 - 3) = 25 pixels
  // remain of a rectangle far larger than the canvas.
  c.clip = {2, 3, 7, 8};
  fill_rect(c, -50, -50, 50, 50, kRed_canvas);
  EXPECT_EQ(canvas_count_colour(c, kRed_canvas), 25u);
  EXPECT_EQ(canvas_pixel(c, 2, 3), kRed_canvas);
  EXPECT_EQ(canvas_pixel(c, 7, 3), kOpaqueWhite);
}

TEST(MetafileCanvas, FillsStopWhenTheWorkBudgetIsSpent) {
  MetafileCanvas c = make_canvas(100, 100);
  // Ten bands of 100 × 10 pixels would need 10000. Fewer than 5000 turn red because the budget
  // pays for more than the pixels alone, and it must end at exactly zero.
  c.budget = 5000;
  for (int i = 0; i < 10; ++i) fill_rect(c, 0, static_cast<float>(i * 10), 100, static_cast<float>(i * 10 + 10), kRed_canvas);
  EXPECT_LT(canvas_count_colour(c, kRed_canvas), 5000u);
  EXPECT_GT(canvas_count_colour(c, kRed_canvas), 3000u);
  EXPECT_EQ(c.budget, 0u);
}

TEST(MetafileCanvas, StrokesAreRectanglesOfTheirWidth) {
  MetafileCanvas c = make_canvas(20, 20);
  // A length of 16 and a width of 4 give 64 pixels, so the stroke does not reach past its end
  // points.
  const CanvasPoint line[] = {{2, 10}, {18, 10}};
  stroke_polyline(c, line, 4, kRed_canvas);
  EXPECT_EQ(canvas_count_colour(c, kRed_canvas), 16u * 4u);
  // A segment of no length has no direction to widen across, and it draws nothing.
  const CanvasPoint dot[] = {{5, 5}, {5, 5}};
  stroke_polyline(c, dot, 4, 0xFF00FF00);
  EXPECT_EQ(canvas_count_colour(c, 0xFF00FF00), 0u);
}

TEST(MetafileCanvas, TrianglesFillTheirSpans) {
  MetafileCanvas c = make_canvas(10, 10);
  // Every three points make a triangle. The second one has two equal corners and so no area. The
  // first is bounded by x + y = 10: the centre of pixel (8, 0) sums to 9 and lies inside, that of
  // (9, 9) sums to 19 and lies outside.
  const CanvasPoint tris[] = {{0, 0}, {10, 0}, {0, 10}, {1, 1}, {1, 1}, {2, 2}};
  fill_triangles(c, tris, kRed_canvas);
  EXPECT_EQ(canvas_pixel(c, 0, 0), kRed_canvas);
  EXPECT_EQ(canvas_pixel(c, 8, 0), kRed_canvas);
  EXPECT_EQ(canvas_pixel(c, 9, 9), kOpaqueWhite);
}

TEST(MetafileCanvas, PicturesBlendByAlphaAndMirror) {
  MetafileCanvas c = make_canvas(4, 2);
  const std::uint8_t src[] = {200, 100, 0, 128, 10, 20, 30, 255};  // 2 × 1
  const ImageSource picture{2, 1, [&](std::uint32_t) { return std::span<const std::uint8_t>(src); }};
  draw_image(c, picture, 0, 0, 2, 1, 0, 0, 4, 2);
  const std::uint32_t p = canvas_pixel(c, 0, 0);
  // Alpha 128 over white: (200 × 128 + 255 × 127) / 255 = 57985 / 255, rounded down to 227. The
  // canvas itself stays opaque.
  EXPECT_EQ(p & 0xFFu, (200 * 128 + 255 * 127) / 255);
  EXPECT_EQ(p >> 8 & 0xFFu, (100 * 128 + 255 * 127) / 255);
  EXPECT_EQ(p >> 16 & 0xFFu, (0 * 128 + 255 * 127) / 255);
  EXPECT_EQ(p >> 24, 255u);
  EXPECT_EQ(canvas_pixel(c, 3, 1), 0xFF1E140Au);
  // Right to left mirrors.
  MetafileCanvas m = make_canvas(4, 2);
  // The destination runs from x = 4 to x = 0, so the right source pixel lands on the left.
  draw_image(m, picture, 0, 0, 2, 1, 4, 0, 0, 2);
  EXPECT_EQ(canvas_pixel(m, 0, 0), 0xFF1E140Au);
  // A box under half a pixel draws nothing.
  MetafileCanvas n = make_canvas(4, 2);
  draw_image(n, picture, 0, 0, 2, 1, 1, 0, 1.4f, 2);
  EXPECT_EQ(canvas_count_colour(n, kOpaqueWhite), 8u);
}

TEST(MetafileCanvas, DownsamplingAveragesBlocksAndDropsLeftovers) {
  MetafileCanvas c = make_canvas(5, 3);
  // Byte 0 is the red of pixel (0, 0). The other three pixels of its block stay white, so the
  // average is 765 / 4 = 191.
  canvas_row_to_draw(c, 0)[0] = 0;  // one red channel of the first block
  const RgbaRaster r = joined_rows(downsample(c, 2));
  // Of 5 × 3 pixels only two whole blocks across and one down fit; the fifth column and the third
  // row are left out.
  EXPECT_EQ(r.width, 2u);
  EXPECT_EQ(r.height, 1u);
  EXPECT_EQ(r.pixels[0], 255 * 3 / 4);
  EXPECT_EQ(r.pixels[4], 255);
}

TEST(MetafileCanvas, DownsamplingMakesOnlyTheRowsSomethingWasDrawnOn) {
  MetafileCanvas c = make_canvas(8, 8);
  fill_rect(c, 0, 2, 8, 4, kOpaqueBlack);
  fill_rect(c, 0, 4, 8, 6, kOpaqueWhite);  // a white fill leaves its rows as white as untouched ones
  const PictureRows picture = downsample(c, 2);
  ASSERT_EQ(picture.rows.size(), 4u);
  // An empty row stands for one that is white throughout; joined_rows writes it out in full.
  EXPECT_TRUE(picture.rows[0].empty());
  EXPECT_EQ(picture.rows[1], std::vector<std::uint8_t>({0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
  EXPECT_TRUE(picture.rows[2].empty());
  EXPECT_TRUE(picture.rows[3].empty());
  const RgbaRaster joined = joined_rows(picture);
  ASSERT_EQ(joined.pixels.size(), 64u);
  // An output row is 4 pixels of 4 bytes, so bytes 16 to 31 are the black row, whose every fourth
  // byte, the alpha, is still 255.
  for (std::size_t i = 0; i < joined.pixels.size(); ++i)
    EXPECT_EQ(joined.pixels[i], i >= 16 && i < 32 && i % 4 != 3 ? 0 : 255) << i;
}

// Two by two, every channel of every output pixel is the sum of its four bytes divided by four,
// rounded down: bytes at 0 and 255 (the largest sums) and pseudo-random ones, with a row left white.
TEST(MetafileCanvas, DownsamplingByTwoAveragesEveryChannel) {
  constexpr std::uint32_t kWidth = 64, kHeight = 6;
  MetafileCanvas c = make_canvas(kWidth, kHeight);
  std::uint32_t seed = 12345;
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    // Row 3 stays untouched, so output row 1 averages drawn pixels with a row that was never
    // written.
    if (y == 3) continue;
    std::uint8_t* row = canvas_row_to_draw(c, y);
    for (std::uint32_t i = 0; i < kWidth * 4; ++i) {
      // A fixed seed makes every run draw the same bytes, so a failure can be repeated.
      seed = seed * 1103515245u + 12345u;
      const std::uint32_t pick = seed >> 16;
      // Where a row of 255 meets one of 254 the sum is 1018, and 1018 / 4 must round down to 254.
      // The next 32 bytes test sums of zero and the rest are pseudo-random.
      row[i] = i < 32 ? (y % 2 == 0 ? 255 : 254) : i < 64 ? 0 : static_cast<std::uint8_t>(pick);
    }
  }
  const RgbaRaster r = joined_rows(downsample(c, 2));
  ASSERT_EQ(r.width, kWidth / 2);
  ASSERT_EQ(r.height, kHeight / 2);
  for (std::uint32_t y = 0; y < r.height; ++y) {
    for (std::uint32_t x = 0; x < r.width; ++x) {
      for (std::uint32_t ch = 0; ch < 4; ++ch) {
        unsigned sum = 0;
        for (std::uint32_t dy = 0; dy < 2; ++dy) {
          for (std::uint32_t dx = 0; dx < 2; ++dx)
            sum += canvas_pixel(c, static_cast<int>(2 * x + dx), static_cast<int>(2 * y + dy)) >> (8 * ch) & 0xFFu;
        }
        EXPECT_EQ(r.pixels[(y * r.width + x) * 4 + ch], sum / 4) << x << ", " << y << " channel " << ch;
      }
    }
  }
}

TEST(MetafileCanvas, FillsChangeRunsOfOneColourUntilTheyAreMany) {
  constexpr std::uint32_t kBlue = 0xFFFF0000;
  MetafileCanvas c = make_canvas(100, 3);
  // A run holds its exclusive end and its colour and begins where the previous one ended, so the
  // last run ends at the canvas width.
  fill_rect(c, 10, 0, 30, 1, kRed_canvas);
  EXPECT_TRUE(c.rows[0].pixels.empty());
  EXPECT_EQ(c.rows[0].runs, (std::vector<ColourRun>{{10, kOpaqueWhite}, {30, kRed_canvas}, {100, kOpaqueWhite}}));
  // A span of the colour beside it joins it; one across the whole width leaves one run.
  fill_rect(c, 30, 0, 40, 1, kRed_canvas);
  EXPECT_EQ(c.rows[0].runs, (std::vector<ColourRun>{{10, kOpaqueWhite}, {40, kRed_canvas}, {100, kOpaqueWhite}}));
  fill_rect(c, 0, 1, 100, 2, kRed_canvas);
  // A span inside a run splits it, and the pixels on both sides of each border show that the parts
  // keep their colour.
  fill_rect(c, 40, 1, 50, 2, kBlue);
  EXPECT_EQ(canvas_pixel(c, 39, 1), kRed_canvas);
  EXPECT_EQ(canvas_pixel(c, 40, 1), kBlue);
  EXPECT_EQ(canvas_pixel(c, 49, 1), kBlue);
  EXPECT_EQ(canvas_pixel(c, 50, 1), kRed_canvas);
  fill_rect(c, 0, 1, 100, 2, kOpaqueWhite);
  EXPECT_EQ(c.rows[1].runs, (std::vector<ColourRun>{{100, kOpaqueWhite}}));
  // Past kMaxRowRuns runs the row is pixels, with every span in place.
  for (int x = 0; x < 98; x += 3) fill_rect(c, static_cast<float>(x), 2, static_cast<float>(x + 1), 3, kBlue);
  EXPECT_FALSE(c.rows[2].pixels.empty());
  EXPECT_TRUE(c.rows[2].runs.empty());
  for (int x = 0; x < 100; ++x) EXPECT_EQ(canvas_pixel(c, x, 2), x % 3 == 0 && x < 98 ? kBlue : kOpaqueWhite) << x;
  // Row 2 alone supplies these 33: the blue span on row 1 was painted over in white.
  EXPECT_EQ(canvas_count_colour(c, kBlue), 33u);
}

// The reduction of a canvas drawn with spans, whole rows and pictures, against the average of its
// pixels read one at a time: widths even and odd, factors two and three.
TEST(MetafileCanvas, DownsamplingAveragesWhatTheRowsStoreAndTheirColours) {
  for (const auto [width, height, k] : {std::array<std::uint32_t, 3>{64, 40, 2}, {63, 41, 2}, {65, 30, 3}, {3, 3, 2}}) {
    MetafileCanvas c = make_canvas(width, height);
    std::uint32_t seed = width * 31 + k;
    auto next = [&](std::uint32_t range) {
      seed = seed * 1103515245u + 12345u;
      // The low bits of this kind of generator repeat after short periods, so they are shifted out
      // before the remainder is taken.
      return (seed >> 8) % range;
    };
    for (int shape = 0; shape < 60; ++shape) {
      const std::uint32_t colour = 0xFF000000u | next(1u << 24);
      // The lower edge can lie up to three rows below the canvas, so clipping is tested along with
      // the averages.
      const float y0 = static_cast<float>(next(height)), y1 = y0 + 1 + static_cast<float>(next(4));
      if (shape % 7 == 0) {
        fill_rect(c, 0, y0, static_cast<float>(width), y1, colour);  // whole rows
      } else if (shape % 11 == 0) {
        // One opaque, one half-transparent and one fully transparent pixel; the last must leave
        // what lies beneath it unchanged.
        const std::uint8_t src[] = {10, 20, 30, 255, 200, 100, 0, 128, 0, 0, 0, 0};  // 3 × 1
        const ImageSource picture{3, 1, [&](std::uint32_t) { return std::span<const std::uint8_t>(src); }};
        const float x0 = static_cast<float>(next(width));
        draw_image(c, picture, 0, 0, 3, 1, x0, y0, x0 + 1 + static_cast<float>(next(12)), y1);
      } else {
        const float x0 = static_cast<float>(next(width));
        fill_rect(c, x0, y0, x0 + 1 + static_cast<float>(next(width / 2 + 1)), y1, colour);
      }
    }
    const RgbaRaster r = joined_rows(downsample(c, k));
    ASSERT_EQ(r.width, std::max(1u, width / k));
    ASSERT_EQ(r.height, std::max(1u, height / k));
    for (std::uint32_t y = 0; y < r.height; ++y)
      for (std::uint32_t x = 0; x < r.width; ++x)
        for (std::uint32_t ch = 0; ch < 4; ++ch) {
          unsigned sum = 0;
          for (std::uint32_t dy = 0; dy < std::min(k, height); ++dy)
            for (std::uint32_t dx = 0; dx < std::min(k, width); ++dx)
              sum += canvas_pixel(c, static_cast<int>(k * x + dx), static_cast<int>(k * y + dy)) >> (8 * ch) & 0xFFu;
          // An assertion and not an expectation: it stops at the first wrong channel, where a
          // faulty reduction could otherwise report thousands.
          ASSERT_EQ(r.pixels[(y * r.width + x) * 4 + ch], sum / (k * k)) << width << " wide: " << x << ", " << y;
        }
  }
}

TEST(GdiState, PenWidthsBelowTwoCanvasPixelsAreTwo) {
  GdiState s;
  // Width 0.1 × 5 = 0.5 pixels is raised to 2, width 2 × 5 = 10 is kept, and width 0 also becomes
  // 2.
  s.device_scale = {5, 5};  // 0.1 logical units = 0.5 pixels
  s.dc.pen.width = 0.1f;
  EXPECT_EQ(pen_width_px(s), 2.0f);
  s.dc.pen.width = 2;
  EXPECT_EQ(pen_width_px(s), 10.0f);
  s.dc.pen.width = 0;
  EXPECT_EQ(pen_width_px(s), 2.0f);
}

TEST(GdiState, StockObjectsAndTableSlots) {
  GdiState s;
  // The high bit marks a stock object, which needs no table slot: number 4 is the black brush and
  // number 8 the null pen.
  select_object(s, 0x80000000u | 4, true);
  EXPECT_EQ(s.dc.brush.colour, kOpaqueBlack);
  select_object(s, 0x80000000u | 8, true);
  EXPECT_TRUE(s.dc.pen.null);
  const DcValues before = s.dc;
  // Number 9 names no stock object and slot 3 is empty. Neither selection may disturb the current
  // pen and brush.
  select_object(s, 0x80000000u | 9, true);
  select_object(s, 3, true);
  EXPECT_EQ(s.dc.brush.colour, before.brush.colour);
  EXPECT_EQ(s.dc.pen.null, before.pen.null);

  // A slot number this high is dropped without growing the table, while 4096 is still accepted and
  // extends it to 4097 entries. The bound keeps a damaged slot number from claiming much memory.
  store_object(s, 5000, GdiBrush{});
  EXPECT_TRUE(s.objects.empty());
  store_object(s, 4096, GdiBrush{false, kRed_canvas});
  EXPECT_EQ(s.objects.size(), 4097u);
  select_object(s, 4096, false);
  EXPECT_EQ(s.dc.brush.colour, kRed_canvas);
}

TEST(GdiState, SavedStatesRestoreTheirFieldsAndAreBounded) {
  GdiState s;
  MetafileCanvas c = make_canvas(4, 4);
  s.dc.text_colour = kRed_canvas;
  // The canvas is passed as well because the clip is kept there: restoring must bring back both
  // the text colour and the full clip.
  save_state(s, c);
  s.dc.text_colour = kOpaqueWhite;
  c.clip = {1, 1, 2, 2};
  restore_state(s, c);
  EXPECT_EQ(s.dc.text_colour, kRed_canvas);
  EXPECT_EQ(c.clip[2], 4.0f);
  restore_state(s, c);  // nothing left: no change
  // Saves past the limit must not make the stack grow, however many a metafile asks for.
  for (int i = 0; i < 5000; ++i) save_state(s, c);
  EXPECT_EQ(s.saved.size(), kMaxSavedStates);
}

TEST(GdiState, CurvesAndEllipses) {
  // A start point and three more per curve: the first four make one curve and the fifth cannot
  // complete another, so the result ends at (3, 0).
  const LogicalPoint pts[] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {9, 9}};
  const auto flat = flatten_bezier(pts);
  ASSERT_EQ(flat.size(), 13u);  // the start and twelve samples; the lone last point dropped
  EXPECT_EQ(flat.back().x, 3.0f);
  // The 64 points start at angle 0, giving x = 10 + 5 = 15. Point 16 is a quarter turn on, giving
  // y = 20 + 2 = 22.
  const auto ring = ellipse_ring(10, 20, 5, 2);
  ASSERT_EQ(ring.size(), 64u);
  EXPECT_EQ(ring[0].x, 15.0f);
  EXPECT_EQ(ring[16].y, 22.0f);
}

}  // namespace
}  // namespace vorn::scene::gdi
