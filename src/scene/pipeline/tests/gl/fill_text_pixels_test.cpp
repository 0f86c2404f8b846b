// Pixels of glyphs, fills, the clip mask and the ViewCube; GPU objects given back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scene/convert/fill_interior.hpp"
#include "scene/pipeline/tests/gl/gl_fixture.hpp"
#include "scene/pipeline/wipeout_gpu.hpp"
#include "scene/pipeline/wire_runs.hpp"

namespace vorn::pipeline::testing {
namespace {

using FillTextPixels = GlTest;

// A 64 x 64 distance field of a vertical bar 16 texels wide, edge at 0.5.
std::vector<std::uint8_t> bar_field() {
  std::vector<std::uint8_t> page(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float sd = std::clamp(0.5f + (8.0f - std::fabs(static_cast<float>(x) + 0.5f - 32.0f)) / 16.0f, 0.0f, 1.0f);
      page[static_cast<std::size_t>(y * 64 + x)] = static_cast<std::uint8_t>(std::lround(sd * 255.0f));
    }
  return page;
}

TEST_P(FillTextPixels, SdfGlyphStroke) {
  PixelFrame frame(device());
  frame.uniforms.viewport_background = {0, 0, 0, 1};
  ViewerPipelines& r = frame.prepare(device());
  const std::vector<std::uint8_t> page = bar_field();
  const TextAtlasSource source{[] { return std::uint64_t{1}; }, [] { return std::uint64_t{1}; },
                               [&](const std::function<void(const TextAtlasPixels&, std::uint64_t)>& read) {
                                 read(TextAtlasPixels{64, 64, {std::span<const std::uint8_t>(page)}}, 1);
                                 return true;
                               }};
  // A 128 x 128 pixel quad: the bar is 32 pixels wide around x = 192.
  const auto vertex = [](float x, float y, float u, float v) {
    TextVertex t;
    t.pos = {x, y, 0};
    t.uv = {u, v};
    t.color = {1, 1, 0, 1};
    return t;
  };
  const std::vector<TextVertex> quad{vertex(128, 64, 0, 1),  vertex(256, 64, 1, 1), vertex(256, 192, 1, 0),
                                     vertex(128, 64, 0, 1),  vertex(256, 192, 1, 0), vertex(128, 192, 0, 0)};
  upload_text_vertices(r.text, device(), source, r.text_atlas_bgl, quad);
  const std::vector<std::uint8_t> px = frame.render(device());
  EXPECT_TRUE(near_rgb(frame.pixel(px, 192, 128), {255, 255, 0}));
  EXPECT_TRUE(near_rgb(frame.pixel(px, 180, 100), {255, 255, 0}));
  EXPECT_TRUE(near_rgb(frame.pixel(px, 150, 128), {0, 0, 0}));
  EXPECT_TRUE(near_rgb(frame.pixel(px, 230, 128), {0, 0, 0}));
}

HatchModel square_with_island() {
  HatchModel m;
  const float nan = std::nanf("");
  m.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(std::vector<std::array<float, 2>>{
      {0, 0}, {200, 0}, {200, 200}, {0, 200}, {nan, nan}, {50, 50}, {150, 50}, {150, 150}, {50, 150}});
  m.world_origin = {92, 28};  // the square spans x 92..292, y 28..228
  m.pattern = {HatchFillKind::Solid{}};
  m.color = {0, 1, 0, 1};
  return m;
}

TEST_P(FillTextPixels, HatchWithAnIsland) {
  PixelFrame frame(device());
  frame.uniforms.viewport_background = {0, 0, 0, 1};
  ViewerPipelines& r = frame.prepare(device());
  const std::vector<HatchModel> hatches{square_with_island()};
  r.hatch.upload_hatches(device(), hatches);
  const std::vector<std::uint8_t> px = frame.render(device());
  // Image rows count from the top: world y 128 is row 128.
  EXPECT_TRUE(near_rgb(frame.pixel(px, 110, 128), {0, 255, 0}));  // in the ring
  EXPECT_TRUE(near_rgb(frame.pixel(px, 192, 128), {0, 0, 0}));    // in the island
  EXPECT_TRUE(near_rgb(frame.pixel(px, 60, 128), {0, 0, 0}));     // outside
  EXPECT_TRUE(near_rgb(frame.pixel(px, 192, 40), {0, 255, 0}));
}

// The even-odd test at a point, as the fill programs run it over every loop.
bool inside_even_odd(const std::vector<std::array<float, 2>>& points, double x, double y) {
  bool inside = false;
  std::size_t first = 0;
  for (std::size_t i = 0; i <= points.size(); ++i) {
    if (i < points.size() && std::isfinite(points[i][0])) continue;
    for (std::size_t j = first; j < i; ++j) {
      const auto& a = points[j];
      const auto& c = points[j + 1 < i ? j + 1 : first];
      if ((a[1] > y) != (c[1] > y) && x < (c[0] - a[0]) * (y - a[1]) / (c[1] - a[1]) + a[0]) inside = !inside;
    }
    first = i + 1;
  }
  return inside;
}

double distance_to_edges(const std::vector<std::array<float, 2>>& points, double x, double y) {
  double best = 1e30;
  std::size_t first = 0;
  for (std::size_t i = 0; i <= points.size(); ++i) {
    if (i < points.size() && std::isfinite(points[i][0])) continue;
    for (std::size_t j = first; j < i; ++j) {
      const auto& a = points[j];
      const auto& c = points[j + 1 < i ? j + 1 : first];
      const double ex = c[0] - a[0], ey = c[1] - a[1];
      const double len = ex * ex + ey * ey;
      const double t = len > 0 ? std::clamp(((x - a[0]) * ex + (y - a[1]) * ey) / len, 0.0, 1.0) : 0.0;
      best = std::min(best, std::hypot(x - a[0] - t * ex, y - a[1] - t * ey));
    }
    first = i + 1;
  }
  return best;
}

TEST_P(FillTextPixels, InteriorTrianglesCoverWhatTheBoundaryTestCovers) {
  // A five-pointed star drawn in one stroke (its centre is outside under even-odd) and a round island
  // cut into one of its points.
  std::vector<std::array<float, 2>> points;
  for (int k = 0; k < 5; ++k) {
    const double a = 1.5707963 + k * 2.0 * 2.0 * 3.14159265 / 5.0;
    points.push_back({static_cast<float>(190 + 120 * std::cos(a)), static_cast<float>(118 + 120 * std::sin(a))});
  }
  points.push_back({NAN, NAN});
  for (int k = 0; k < 64; ++k) {
    const double a = k * 2.0 * 3.14159265 / 64.0;
    points.push_back({static_cast<float>(190 + 12 * std::cos(a)), static_cast<float>(200 + 12 * std::sin(a))});
  }
  HatchModel m;
  m.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(points);
  m.pattern = {HatchFillKind::Solid{}};
  m.color = {0, 1, 0, 1};
  ASSERT_FALSE(convert::interior_triangles(m).empty());

  PixelFrame frame(device());
  frame.uniforms.viewport_background = {0, 0, 0, 1};
  ViewerPipelines& r = frame.prepare(device());
  const std::vector<HatchModel> hatches{m};
  r.hatch.upload_hatches(device(), hatches);
  const std::vector<std::uint8_t> px = frame.render(device());
  std::size_t both = 0, either = 0, far_mismatches = 0;
  for (std::uint32_t row = 0; row < frame.height; ++row) {
    for (std::uint32_t x = 0; x < frame.width; ++x) {
      // Rows count from the top; world y 0 is the bottom edge.
      const double wx = x + 0.5, wy = frame.height - (row + 0.5);
      const bool want = inside_even_odd(points, wx, wy);
      const bool got = frame.pixel(px, x, row)[1] > 127;
      both += want && got ? 1 : 0;
      either += want || got ? 1 : 0;
      if (want != got && distance_to_edges(points, wx, wy) > 1.0) ++far_mismatches;
    }
  }
  ASSERT_GT(either, 10000u);
  EXPECT_GE(static_cast<double>(both) / static_cast<double>(either), 0.98);
  EXPECT_EQ(far_mismatches, 0u);
}

TEST_P(FillTextPixels, PatternLinesEveryEightPixels) {
  PixelFrame frame(device());
  frame.uniforms.viewport_background = {0, 0, 0, 1};
  ViewerPipelines& r = frame.prepare(device());
  HatchModel m = square_with_island();
  m.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(
      std::vector<std::array<float, 2>>{{0, 0}, {200, 0}, {200, 200}, {0, 200}});
  m.pattern = {HatchFillKind::Pattern{{PatFamily{0, 0, 0.5f, 0, 8, {}}}}};
  const std::vector<HatchModel> hatches{m};
  r.hatch.upload_hatches(device(), hatches);
  const std::vector<std::uint8_t> px = frame.render(device());
  // Rows 32 to 223 of one column inside the fill: a one-pixel line every 8 pixels.
  int lines = 0;
  bool lit = false;
  for (std::uint32_t y = 40; y < 216; ++y) {
    const bool now = frame.pixel(px, 190, y)[1] > 100;
    if (now && !lit) ++lines;
    lit = now;
  }
  EXPECT_EQ(lines, 22);
}

TEST_P(FillTextPixels, DrawDepthOrdersFillsAndWires) {
  // A sheet-like fill at draw depth -2 lies behind a wire of draw depth -0.5; a fill at 0.5 covers it.
  PixelFrame frame(device());
  frame.uniforms.viewport_background = {0, 0, 0, 1};
  ViewerPipelines& r = frame.prepare(device());
  WireModel line;
  line.name = "1";
  line.points = {{20, 128, 0}, {360, 128, 0}};
  line.color = {1, 1, 1, 1};
  line.line_weight_px = 5;
  const std::vector<WireModel> wires{line};
  r.draw.wire_records = build_wire_run_buffers(device(), wire_refs(wires), {{zaruziru::Handle{1}, {-0.5f, 0}}}, false,
                                               r.wire_const_bgl);
  HatchModel behind = square_with_island();
  behind.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(
      std::vector<std::array<float, 2>>{{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  behind.world_origin = {40, 78};  // x 40..140 around the wire
  behind.draw_depth = -2;
  HatchModel above = behind;
  above.world_origin = {200, 78};  // x 200..300
  above.color = {0, 0, 1, 1};
  above.draw_depth = 0.5f;
  const std::vector<HatchModel> hatches{behind, above};
  r.hatch.upload_hatches(device(), hatches);
  const std::vector<std::uint8_t> px = frame.render(device());
  EXPECT_TRUE(near_rgb(frame.pixel(px, 90, 127), {255, 255, 255}));  // the wire over the lower fill
  EXPECT_TRUE(near_rgb(frame.pixel(px, 90, 110), {0, 255, 0}));
  EXPECT_TRUE(near_rgb(frame.pixel(px, 250, 127), {0, 0, 255}));     // the higher fill over the wire
  EXPECT_TRUE(near_rgb(frame.pixel(px, 170, 127), {255, 255, 255}));
}

TEST_P(FillTextPixels, WipeoutHidesLowerDrawDepths) {
  PixelFrame frame(device());
  frame.uniforms.viewport_background = {0, 0, 0, 1};
  ViewerPipelines& r = frame.prepare(device());
  WireModel below;
  below.name = "1";
  below.points = {{20, 128, 0}, {360, 128, 0}};
  below.color = {1, 1, 1, 1};
  below.line_weight_px = 5;
  const std::vector<WireModel> wires{below};
  r.draw.wire_records = build_wire_run_buffers(device(), wire_refs(wires), {{zaruziru::Handle{1}, {-1, 0}}}, false,
                                               r.wire_const_bgl);
  HatchModel w = square_with_island();
  w.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(
      std::vector<std::array<float, 2>>{{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  w.world_origin = {150, 78};  // covers x 150..250 around the wire
  w.color = {0, 0, 1, 1};
  w.draw_depth = 1;
  r.draw.wipeouts.push_back(wipeout_buffers(device(), w, r.wipeout_bgl1));
  const std::vector<std::uint8_t> px = frame.render(device());
  EXPECT_TRUE(near_rgb(frame.pixel(px, 200, 127), {0, 0, 255}));  // the wipeout covers the wire
  EXPECT_TRUE(near_rgb(frame.pixel(px, 100, 127), {255, 255, 255}));
  // A skip flag leaves the wipeout out.
  r.draw.wipeout_skip = {1};
  const std::vector<std::uint8_t> skipped = frame.render(device());
  EXPECT_TRUE(near_rgb(frame.pixel(skipped, 200, 127), {255, 255, 255}));
}

TEST_P(FillTextPixels, ConcaveStencilClip) {
  PixelFrame frame(device());
  ViewerPipelines& r = frame.prepare(device());
  // An L: the top-right quarter of the viewport is cut out (device coordinates, y up).
  const std::vector<std::array<float, 2>> l_shape{{-1, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}};
  ViewerRenderer::upload_clip_boundary(r, device(), l_shape);
  const std::vector<std::uint8_t> px = frame.render(device());
  EXPECT_TRUE(near_rgb(frame.pixel(px, 96, 64), {51, 102, 153}));    // top-left: inside
  EXPECT_TRUE(near_rgb(frame.pixel(px, 288, 192), {51, 102, 153}));  // bottom-right: inside
  EXPECT_EQ(frame.pixel(px, 288, 64)[3], 0);                         // the notch stays untouched
  EXPECT_EQ(frame.pixel(px, 96, 64)[3], 255);
}

TEST_P(FillTextPixels, ViewCubeHoverColour) {
  for (const bool hover : {false, true}) {
    PixelFrame frame(device());
    frame.show_viewcube = true;
    ViewerPipelines& r = frame.prepare(device());
    r.viewcube_renderer(device()).resize(device(), 129, 129);
    const Mat4f identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    r.viewcube->prepare(device(), identity, identity, hover, 0, {0, 0, 0, 1});
    const std::vector<std::uint8_t> px = frame.render(device());
    // The top face, seen from above: the cube's centre is 72.5 pixels from the right and the top;
    // sampled 16 pixels below it, clear of the face's label.
    const auto centre = frame.pixel(px, 384 - 72, 72 + 16);
    if (hover) {
      EXPECT_TRUE(near_rgb(centre, {51, 184, 168})) << int(centre[0]) << "," << int(centre[1]) << "," << int(centre[2]);
    } else {
      EXPECT_TRUE(near_rgb(centre, {158, 194, 214})) << int(centre[0]) << "," << int(centre[1]) << "," << int(centre[2]);
    }
    // The top face's label, rasterised with the toolkit's fonts, darkens the face's centre.
    EXPECT_LT(frame.pixel(px, 384 - 72, 72)[1], 150);
    // Away from the cube the background shows.
    EXPECT_TRUE(near_rgb(frame.pixel(px, 100, 200), {51, 102, 153}));
  }
}

TEST_P(FillTextPixels, ReleasedRendererLeavesNoGpuObjects) {
  const std::int64_t buffers = device().counters().count(gpu::ObjectKind::Buffer);
  const std::int64_t textures = device().counters().count(gpu::ObjectKind::Texture);
  {
    PixelFrame frame(device());
    ViewerPipelines& r = frame.prepare(device());
    const std::vector<HatchModel> hatches{square_with_island()};
    r.hatch.upload_hatches(device(), hatches);
    frame.render(device());
    EXPECT_GT(device().counters().count(gpu::ObjectKind::Buffer), buffers);
    frame.renderer.reset();
    frame.surface.reset();
    frame.last = {};  // recorded commands hold what they draw
    EXPECT_EQ(device().counters().count(gpu::ObjectKind::Buffer), buffers);
    EXPECT_EQ(device().counters().count(gpu::ObjectKind::Texture), textures);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, FillTextPixels, ::testing::ValuesIn(kStorageModes), mode_name);

}  // namespace
}  // namespace vorn::pipeline::testing
