// Pixels of whole frames: background, wires and their draw order, dashes, the blit crop and the reuse
// of an unchanged frame.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>

#include "scene/pipeline/tests/gl/gl_fixture.hpp"
#include "scene/pipeline/wire_lod.hpp"
#include "scene/pipeline/wire_runs.hpp"

namespace vorn::pipeline::testing {
namespace {

using FramePixels = GlTest;

WireModel line(std::string name, Point3f a, Point3f b, std::array<float, 4> color, float width_px) {
  WireModel w;
  w.name = std::move(name);
  w.points = {a, b};
  w.color = color;
  w.line_weight_px = width_px;
  w.aabb = {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]), std::max(a[1], b[1])};
  return w;
}

// The wire records of a list, in the device's wire mode.
std::vector<WireRunBuffer> runs_of(gpu::Device& device, const ViewerPipelines& r, std::span<const WireModel> wires,
                                   const DrawDepthTable& depths = {}) {
  return build_wire_run_buffers(device, wire_refs(wires), depths, false, r.wire_const_bgl);
}

TEST_P(FramePixels, BackgroundFillsTheViewport) {
  PixelFrame frame(device());
  EXPECT_TRUE(frame.prepare(device()).flags.solid_background);
  const std::vector<std::uint8_t> px = frame.render(device());
  for (const auto& [x, y] : std::array<std::array<std::uint32_t, 2>, 4>{{{3, 3}, {380, 3}, {3, 252}, {200, 128}}})
    EXPECT_TRUE(near_rgb(frame.pixel(px, x, y), {51, 102, 153})) << x << "," << y;
}

TEST_P(FramePixels, GradientBackgroundTakesTheFullProgram) {
  // Kind 6: a two-colour gradient from the first row to the last.
  PixelFrame frame(device());
  frame.uniforms.background_params = {6, 0, 0, 0};
  frame.uniforms.background_top = {1, 0, 0, 1};
  frame.uniforms.background_bottom = {0, 0, 1, 1};
  ViewerPipelines& r = frame.prepare(device());
  EXPECT_FALSE(r.flags.solid_background);
  const std::vector<std::uint8_t> px = frame.render(device());
  const auto first = frame.pixel(px, 200, 3);
  const auto last = frame.pixel(px, 200, 252);
  EXPECT_GT(first[2], 240);  // the first row in the second colour
  EXPECT_LT(first[0], 15);
  EXPECT_GT(last[0], 240);
  EXPECT_LT(last[2], 15);
}

TEST_P(FramePixels, FivePixelWireIsLitAtItsCentreAndDarkAway) {
  PixelFrame frame(device());
  frame.uniforms.viewport_background = {0, 0, 0, 1};
  ViewerPipelines& r = frame.prepare(device());
  // A horizontal wire across the middle row (world y 128 is image row 127.5).
  const std::vector<WireModel> wires{line("1", {20, 128, 0}, {360, 128, 0}, {1, 1, 1, 1}, 5)};
  r.draw.wire_records = runs_of(device(), r, wires);
  const std::vector<std::uint8_t> px = frame.render(device());
  EXPECT_TRUE(near_rgb(frame.pixel(px, 190, 127), {255, 255, 255}));
  EXPECT_TRUE(near_rgb(frame.pixel(px, 190, 128), {255, 255, 255}));
  EXPECT_TRUE(near_rgb(frame.pixel(px, 190, 127 - 8), {0, 0, 0}));
  EXPECT_TRUE(near_rgb(frame.pixel(px, 190, 128 + 8), {0, 0, 0}));
  // Round ends stick out by half the width, no more.
  EXPECT_TRUE(near_rgb(frame.pixel(px, 19, 127), {255, 255, 255}));
  EXPECT_TRUE(near_rgb(frame.pixel(px, 12, 127), {0, 0, 0}));
}

TEST_P(FramePixels, HigherDrawDepthWinsInBothOrders) {
  for (const bool red_first : {true, false}) {
    PixelFrame frame(device());
    ViewerPipelines& r = frame.prepare(device());
    const WireModel red = line("5", {40, 128, 0}, {340, 128, 0}, {1, 0, 0, 1}, 9);
    const WireModel green = line("6", {190, 20, 0}, {190, 240, 0}, {0, 1, 0, 1}, 9);
    // Red draws in front (+0.5), green behind (-0.5).
    const DrawDepthTable depths{{zaruziru::Handle{5}, {0.5f, 0}}, {zaruziru::Handle{6}, {-0.5f, 0}}};
    const std::vector<WireModel> wires = red_first ? std::vector<WireModel>{red, green} : std::vector<WireModel>{green, red};
    r.draw.wire_records = runs_of(device(), r, wires, depths);
    const std::vector<std::uint8_t> px = frame.render(device());
    EXPECT_TRUE(near_rgb(frame.pixel(px, 190, 127), {255, 0, 0})) << "red first: " << red_first;
    EXPECT_TRUE(near_rgb(frame.pixel(px, 190, 60), {0, 255, 0}));
  }
}

TEST_P(FramePixels, DashesMakeRuns) {
  PixelFrame frame(device());
  frame.uniforms.viewport_background = {0, 0, 0, 1};
  ViewerPipelines& r = frame.prepare(device());
  // One pixel wide along the centre of image row 127.
  WireModel w = line("1", {32, 128.5f, 0}, {352, 128.5f, 0}, {1, 1, 1, 1}, 1);
  // Dashes from the first point: 8 dashes of 20 px over 320 px.
  w.dash = WireDash{.pattern = {20, -20}, .pattern_length = 40, .from_start = true};
  r.draw.wire_records = runs_of(device(), r, std::vector<WireModel>{w});
  const std::vector<std::uint8_t> px = frame.render(device());
  int runs = 0;
  bool lit = false;
  for (std::uint32_t x = 3; x < frame.width - 3; ++x) {
    const bool now = frame.pixel(px, x, 127)[0] > 128;
    if (now && !lit) ++runs;
    lit = now;
  }
  EXPECT_EQ(runs, 8);
}

TEST_P(FramePixels, UnchangedFrameRecordsNoSceneDraws) {
  PixelFrame frame(device());
  ViewerPipelines& r = frame.prepare(device());
  const std::vector<WireModel> wires{line("1", {20, 128, 0}, {360, 128, 0}, {1, 1, 1, 1}, 3)};
  r.draw.wire_records = runs_of(device(), r, wires);
  const std::vector<std::uint8_t> first = frame.render(device());
  EXPECT_GT(frame.last.draw_count("wire.render_pass"), 0u);
  ViewerPipelines& again = frame.prepare(device());
  again.flags.content_unchanged = true;
  const std::vector<std::uint8_t> second = frame.render(device());
  // Only the blit remains: the resolve texture still holds the last image.
  EXPECT_EQ(frame.last.pass_labels(), std::vector<std::string>{"blit.render_pass"});
  EXPECT_EQ(frame.last.draw_count() - frame.last.draw_count("blit.render_pass"), 0u);
  EXPECT_EQ(first, second);
}

// The labels of the pipelines a frame sets, each once.
std::set<std::string> pipelines_set(const gpu::CommandList& list) {
  std::set<std::string> out;
  for (const gpu::Pass& pass : list.passes)
    for (const gpu::Command& command : pass.commands)
      if (const auto* set = std::get_if<gpu::SetPipeline>(&command); set && set->pipeline)
        out.insert(set->pipeline->desc().label);
  return out;
}

TEST_P(FramePixels, AFrameSetsOnlyThePipelinesItDrawsWith) {
  // Setting a pipeline builds its program: a frame of wires alone builds no hatch, text, image, face or
  // mesh program.
  PixelFrame frame(device());
  ViewerPipelines& r = frame.prepare(device());
  const std::vector<WireModel> wires{line("1", {20, 128, 0}, {360, 128, 0}, {1, 1, 1, 1}, 3)};
  r.draw.wire_records = runs_of(device(), r, wires);
  frame.render(device());
  const std::set<std::string> set = pipelines_set(frame.last);
  for (const gpu::RenderPipelineRef* unused : {&r.hatch.pipeline, &r.text.pipeline, &r.image_pipeline, &r.face3d_pipeline,
                                               &r.mesh_pipeline, &r.wipeout_pipeline})
    EXPECT_EQ(set.count((*unused)->desc().label), 0u) << (*unused)->desc().label;
  EXPECT_EQ(set.count(r.solid_background_pipeline->desc().label), 1u);
  EXPECT_EQ(set.count(r.blit_pipeline->desc().label), 1u);
}

TEST_P(FramePixels, ViewportHalfOutsideIsCropped) {
  PixelFrame frame(device());
  frame.screen_rect = {-0.5f, 0, 1, 1};  // the left half sticks out of the surface
  frame.uniforms.viewport_background = {0, 0, 0, 1};
  ViewerPipelines& r = frame.prepare(device());
  // A vertical wire at the viewport's x = 288 lands on the surface at x = 96.
  const std::vector<WireModel> wires{line("1", {288, 10, 0}, {288, 246, 0}, {1, 1, 0, 1}, 5)};
  r.draw.wire_records = runs_of(device(), r, wires);
  const std::vector<std::uint8_t> px = frame.render(device());
  EXPECT_TRUE(near_rgb(frame.pixel(px, 96, 128), {255, 255, 0}));
  EXPECT_TRUE(near_rgb(frame.pixel(px, 150, 128), {0, 0, 0}));
  // The right half of the surface is not covered: it keeps its clear (transparent black).
  EXPECT_EQ(frame.pixel(px, 300, 128)[3], 0);
  EXPECT_EQ(frame.pixel(px, 100, 128)[3], 255);
}

// The frame of the wires as the full lists draw them (one quad a segment) and as the reduced lists
// do, with the number of point records among the reduced ones.
struct FullAndReduced {
  std::vector<std::uint8_t> full, reduced;
  std::uint64_t points = 0;
};

FullAndReduced drawn_full_and_reduced(gl::GlDevice& device, const std::vector<WireModel>& wires,
                                      bool refine_curves = false) {
  FullAndReduced out;
  for (const bool reduced : {false, true}) {
    PixelFrame frame(device);
    frame.uniforms.viewport_background = {0, 0, 0, 1};
    ViewerPipelines& r = frame.prepare(device);
    auto owner = std::make_shared<const std::vector<WireModel>>(wires);
    std::optional<WireLod> lod;
    if (reduced) {
      std::array<std::vector<const WireModel*>, 2> sets;
      for (const WireModel& w : *owner) sets[0].push_back(&w);
      lod = WireLod::build(device, owner, sets, DrawDepthTable{}, r.wire_const_bgl, r.wire_pull_bgl);
      EXPECT_TRUE(lod);
      const std::optional<PlanScreenMap> map = plan_screen_map(frame.uniforms.view_rot, {0, 0, 10},
                                                               static_cast<float>(frame.width),
                                                               static_cast<float>(frame.height), refine_curves);
      EXPECT_TRUE(map);
      if (!lod || !map) return out;
      r.draw.wire_records = lod->reduced_records(device, *map, {-10, -10, 400, 300}, nullptr, &out.points);
    } else {
      r.draw.wire_records = runs_of(device, r, *owner);
    }
    (reduced ? out.reduced : out.full) = frame.render(device);
  }
  return out;
}

struct LitPixels {
  std::size_t lit = 0, differ = 0, shaded = 0;
};

LitPixels compare_lit(const std::vector<std::uint8_t>& full, const std::vector<std::uint8_t>& reduced) {
  LitPixels out;
  EXPECT_EQ(full.size(), reduced.size());
  for (std::size_t i = 0; i < std::min(full.size(), reduced.size()); i += 4) {
    out.lit += full[i] > 0 ? 1 : 0;
    out.differ += (full[i] > 0) != (reduced[i] > 0) ? 1 : 0;
    out.shaded += full[i] != reduced[i] ? 1 : 0;
  }
  return out;
}

// A circle of `chords` chords, two pixels wide, with its circle record when `with_record` (else with
// a line record, as a polyline of straight sides keeps it).
WireModel sampled_circle(double cx, double cy, double r, int chords, bool with_record) {
  WireModel w = line("5", {0, 0, 0}, {0, 0, 0}, {1, 1, 1, 1}, 2.0f);
  w.points.clear();
  for (int i = 0; i <= chords; ++i) {
    const double a = 2.0 * M_PI * i / chords;
    w.points.push_back({static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a)), 0});
  }
  w.aabb = {static_cast<float>(cx - r), static_cast<float>(cy - r), static_cast<float>(cx + r), static_cast<float>(cy + r)};
  if (with_record)
    w.tangent_geoms.push_back(WireTangentGeom{WireTangentGeom::kCircle,
                                              {static_cast<float>(cx), static_cast<float>(cy), 0, static_cast<float>(r), 0, 0}});
  else
    w.tangent_geoms.push_back(WireTangentGeom{WireTangentGeom::kLine, {w.points[0][0], w.points[0][1], 0, w.points[1][0], w.points[1][1], 0}});
  return w;
}

// A circle kept as 32 chords, in a view zoomed in past its fit: 60 pixels across, where each chord
// lies within half a pixel of the curve, the reduced lists draw the very frame they draw without its
// circle record; 1,000 pixels across, its arc through the frame is drawn as a circle of 2,048 chords
// draws it, where its own chords would leave a polygon (and do, in a view not past its fit).
TEST_P(FramePixels, CirclesAreDrawnSmoothWhereTheirChordsWouldShowAndUnchangedWhereTheyServe) {
  if (GetParam() == 0) GTEST_SKIP() << "plan views draw the full lists without storage wires";
  const auto reduced_frame = [&](const WireModel& w, bool refine = true) {
    return drawn_full_and_reduced(device(), {w}, refine).reduced;
  };
  const std::vector<std::uint8_t> small = reduced_frame(sampled_circle(192, 128, 30, 32, true));
  EXPECT_EQ(small, reduced_frame(sampled_circle(192, 128, 30, 32, false)));
  EXPECT_GT(compare_lit(small, small).lit, 300u);

  const std::vector<std::uint8_t> curve = reduced_frame(sampled_circle(192, -372, 500, 32, true));
  const std::vector<std::uint8_t> smooth = reduced_frame(sampled_circle(192, -372, 500, 2048, false));
  const std::vector<std::uint8_t> polygon = reduced_frame(sampled_circle(192, -372, 500, 32, false));
  const LitPixels against_smooth = compare_lit(smooth, curve);
  const LitPixels polygon_against_smooth = compare_lit(smooth, polygon);
  EXPECT_GT(against_smooth.lit, 500u);
  EXPECT_LE(against_smooth.differ, against_smooth.lit / 10) << "of " << against_smooth.lit << " pixels";
  EXPECT_GT(polygon_against_smooth.differ, 4 * against_smooth.differ);
  EXPECT_GT(polygon_against_smooth.differ, polygon_against_smooth.lit / 4) << "of " << polygon_against_smooth.lit;
  EXPECT_EQ(reduced_frame(sampled_circle(192, -372, 500, 32, true), false), polygon);
}

TEST_P(FramePixels, ShortSegmentsDrawnAsPointsCoverTheirQuadsPixels) {
  if (GetParam() == 0) GTEST_SKIP() << "plan views draw the full lists without storage wires";
  // Segments up to twice as long as they are wide, at angles and sub-pixel places of every kind, 1 to
  // 6 pixels wide, as the reduced lists draw them (one point each) and as the full lists do (one quad
  // each); continuous, and dashed with gaps shorter than the segments, which the dash test cuts.
  std::size_t continuous_lit = 0;
  for (const bool dashed : {false, true}) {
    SCOPED_TRACE(dashed ? "dashed" : "continuous");
    std::vector<WireModel> wires;
    for (int i = 0; i < 96; ++i) {
      const float x = 12.0f + 30.0f * static_cast<float>(i % 12) + 0.13f * static_cast<float>(i % 7);
      const float y = 14.0f + 30.0f * static_cast<float>(i / 12) + 0.29f * static_cast<float>(i % 5);
      const float angle = 0.37f * static_cast<float>(i);
      const float width = 1.0f + static_cast<float>(i % 6);
      const float length = width * (0.1f + 1.85f * static_cast<float>((i * 5) % 11) / 10.0f);
      wires.push_back(line(std::to_string(i + 1), {x, y, 0},
                           {x + length * std::cos(angle), y + length * std::sin(angle), 0}, {1, 1, 1, 1}, width));
      if (dashed) {
        wires.back().dash = WireDash{.pattern = {2.0f, -1.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, .pattern_length = 3.5f};
      }
    }
    const FullAndReduced drawn = drawn_full_and_reduced(device(), wires);
    EXPECT_EQ(drawn.points, wires.size());
    // The same pixels lit, nearly all to the same shade (the quads' corners are snapped to the
    // rasterizer's grid, which moves a sample on their edge now and then).
    const LitPixels c = compare_lit(drawn.full, drawn.reduced);
    EXPECT_GT(c.lit, dashed ? 300u : 500u);
    if (dashed) EXPECT_LT(c.lit, continuous_lit * 9 / 10);
    continuous_lit = c.lit;
    EXPECT_EQ(c.differ, 0u) << "of " << c.lit << " pixels";
    EXPECT_LE(c.shaded, c.lit / 100) << "of " << c.lit << " pixels";
  }
}

TEST_P(FramePixels, AFrameHandedToTheDriverInBatchesIsTheSameFrame) {
  // Overlapping wires of every kind the wire pass draws, in front of and behind each other: short
  // ones (one point each in the reduced lists), long ones, wide, dashed and see-through ones, in
  // batches of 7 primitives (draws split in the middle, fences between them) and in one batch.
  std::vector<WireModel> wires;
  DrawDepthTable depths;
  for (int i = 0; i < 420; ++i) {
    const float x = 8.0f + static_cast<float>((i * 37) % 360) + 0.21f * static_cast<float>(i % 9);
    const float y = 8.0f + static_cast<float>((i * 53) % 236) + 0.17f * static_cast<float>(i % 7);
    const float angle = 0.61f * static_cast<float>(i);
    const float length = i % 3 == 0 ? 40.0f + static_cast<float>(i % 90) : 0.3f + 0.4f * static_cast<float>(i % 5);
    const std::array<float, 4> color{static_cast<float>(i % 5) / 4.0f, static_cast<float>(i % 7) / 6.0f,
                                     static_cast<float>(i % 3) / 2.0f, i % 11 == 0 ? 0.5f : 1.0f};
    wires.push_back(line(std::to_string(i + 1), {x, y, 0}, {x + length * std::cos(angle), y + length * std::sin(angle), 0},
                         color, 1.0f + static_cast<float>(i % 4)));
    if (i % 4 == 1) {
      wires.back().dash = WireDash{.pattern = {6.0f, -2.0f, 0.0f, -2.0f, 0.0f, 0.0f, 0.0f, 0.0f}, .pattern_length = 10.0f};
    }
    depths[zaruziru::Handle{static_cast<std::uint64_t>(i + 1)}] = {static_cast<float>((i * 7) % 13) / 13.0f - 0.5f, 0};
  }
  std::vector<std::vector<std::uint8_t>> frames;
  for (const std::uint32_t batch : {0u, 7u}) {
    gl::GlDevice& batched = GlWorld::get().device(GetParam(), batch);
    PixelFrame frame(batched);
    ViewerPipelines& r = frame.prepare(batched);
    r.draw.wire_records = runs_of(batched, r, wires, depths);
    frames.push_back(frame.render(batched));
    if (GetParam() != 0) {
      const FullAndReduced drawn = drawn_full_and_reduced(batched, wires);
      EXPECT_GT(drawn.points, 200u);
      frames.push_back(drawn.reduced);
    }
  }
  ASSERT_EQ(frames.size() % 2, 0u);
  const std::size_t half = frames.size() / 2;
  for (std::size_t i = 0; i < half; ++i) {
    std::size_t lit = 0, differ = 0;
    for (std::size_t k = 0; k < frames[i].size(); k += 4) {
      lit += frames[i][k] + frames[i][k + 1] + frames[i][k + 2] > 0 ? 1 : 0;
      for (std::size_t c = 0; c < 4; ++c) differ += frames[i][k + c] != frames[half + i][k + c] ? 1 : 0;
    }
    EXPECT_GT(lit, 3000u) << (i == 0 ? "full lists" : "reduced lists");
    EXPECT_EQ(differ, 0u) << (i == 0 ? "full lists" : "reduced lists");
  }
}

TEST_P(FramePixels, ShortSegmentsJustOutsideTheViewStillLightItsEdge) {
  if (GetParam() == 0) GTEST_SKIP() << "plan views draw the full lists without storage wires";
  // Short wide segments along all four edges whose middles lie outside the view by less than their
  // half width: their quads reach in, and a point the driver drops for its centre would not.
  std::vector<WireModel> wires;
  const float width = 6.0f, height = 256.0f, right = 384.0f;
  for (int i = 0; i < 32; ++i) {
    const float along = 20.0f + 10.5f * static_cast<float>(i % 8);
    const float out = 0.3f + 0.35f * static_cast<float>(i % 7);  // past the edge, below the half width
    const float half_length = 0.5f + 0.2f * static_cast<float>(i % 4);
    Point3f a{}, b{};
    switch (i / 8) {
      case 0: a = {-out, along - half_length, 0}; b = {-out, along + half_length, 0}; break;
      case 1: a = {right + out, along - half_length, 0}; b = {right + out, along + half_length, 0}; break;
      case 2: a = {along - half_length, -out, 0}; b = {along + half_length, -out, 0}; break;
      default: a = {along - half_length, height + out, 0}; b = {along + half_length, height + out, 0}; break;
    }
    wires.push_back(line(std::to_string(i + 1), a, b, {1, 1, 1, 1}, width));
  }
  const FullAndReduced drawn = drawn_full_and_reduced(device(), wires);
  const LitPixels c = compare_lit(drawn.full, drawn.reduced);
  EXPECT_GT(c.lit, 32u);
  EXPECT_EQ(c.differ, 0u) << "of " << c.lit << " pixels";
}

TEST_P(FramePixels, AViewDrawnFromTheBuffersOfTheLastViewIsTheFreshReductionsFrame) {
  if (GetParam() == 0) GTEST_SKIP() << "plan views draw the full lists without storage wires";
  // Circles from under a pixel to tens of pixels, one in three dashed, and short wide strokes: lists of
  // segments and points of both kinds. The view before was reduced at another scale, larger or
  // smaller, and its records let go: this view's lists fill its buffers (one longer than a list keeps
  // what it held past it, one shorter takes part of it), and draw the frame a fresh reduction draws.
  std::vector<WireModel> wires;
  for (int i = 0; i < 60; ++i) {
    const float cx = 20.0f + 34.0f * static_cast<float>(i % 10) + 0.37f * static_cast<float>(i % 3);
    const float cy = 22.0f + 36.0f * static_cast<float>(i / 10);
    const float radius = 0.2f + 2.3f * static_cast<float>(i % 7);
    WireModel w = line(std::to_string(i + 1), {cx, cy, 0}, {cx, cy, 0}, {1, 1, 1, 1}, 1.0f + static_cast<float>(i % 3));
    w.points.clear();
    for (int k = 0; k <= 96; ++k) {
      const float t = 6.2831853f * static_cast<float>(k) / 96.0f;
      w.points.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t), 0});
    }
    w.aabb = {cx - radius, cy - radius, cx + radius, cy + radius};
    if (i % 3 == 0) {
      w.dash = WireDash{.pattern = {2.0f, -1.0f, 0, 0, 0, 0, 0, 0}, .pattern_length = 3.0f};
    }
    wires.push_back(std::move(w));
    wires.push_back(line(std::to_string(i + 100), {cx + 9, cy - 9, 0}, {cx + 10, cy - 8.5f, 0}, {1, 0.5f, 0, 1}, 4.0f));
  }
  auto owner = std::make_shared<const std::vector<WireModel>>(wires);
  std::array<std::vector<const WireModel*>, 2> sets;
  for (const WireModel& w : *owner) sets[0].push_back(&w);
  const auto frame_of = [&](std::optional<float> scale_before, std::size_t* filled_again) {
    PixelFrame frame(device());
    frame.uniforms.viewport_background = {0, 0, 0, 1};
    ViewerPipelines& r = frame.prepare(device());
    std::optional<WireLod> lod = WireLod::build(device(), owner, sets, DrawDepthTable{}, r.wire_const_bgl, r.wire_pull_bgl);
    EXPECT_TRUE(lod);
    const auto map_at = [&](float scale) {
      Mat4f view = frame.uniforms.view_rot;
      for (auto& column : view) {
        column[0] *= scale;
        column[1] *= scale;
      }
      return plan_screen_map(view, {0, 0, 10}, static_cast<float>(frame.width), static_cast<float>(frame.height));
    };
    const std::optional<PlanScreenMap> map = map_at(1.0f);
    EXPECT_TRUE(map);
    if (!lod || !map) return std::vector<std::uint8_t>{};
    std::set<const gpu::Buffer*> before;
    if (scale_before) {
      const std::optional<PlanScreenMap> earlier = map_at(*scale_before);
      EXPECT_TRUE(earlier);
      if (earlier)
        for (const WireRunBuffer& record : lod->reduced_records(device(), *earlier, {-1000, -1000, 1000, 1000}))
          before.insert(record.instance_buffer.get());
    }
    r.draw.wire_records = lod->reduced_records(device(), *map, {-10, -10, 400, 300});
    if (filled_again)
      for (const WireRunBuffer& record : r.draw.wire_records) *filled_again += before.count(record.instance_buffer.get());
    return frame.render(device());
  };
  const std::vector<std::uint8_t> fresh = frame_of(std::nullopt, nullptr);
  std::size_t lit = 0;
  for (std::size_t i = 0; i < fresh.size(); i += 4) lit += fresh[i] > 0 ? 1 : 0;
  EXPECT_GT(lit, 2000u);
  for (const float scale_before : {0.8f, 0.9f, 1.15f, 1.3f}) {
    std::size_t filled_again = 0;
    const std::vector<std::uint8_t> after = frame_of(scale_before, &filled_again);
    EXPECT_GE(filled_again, 1u) << "after a view at " << scale_before;
    EXPECT_TRUE(after == fresh) << "after a view at " << scale_before;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, FramePixels, ::testing::ValuesIn(kStorageModes), mode_name);

}  // namespace
}  // namespace vorn::pipeline::testing
