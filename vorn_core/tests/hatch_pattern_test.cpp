#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "vorn_core/geometry/hatch_model.hpp"

namespace vorn {
namespace {

using Points = std::vector<std::array<float, 2>>;

HatchModel pattern_hatch(Points boundary, std::vector<PatFamily> families) {
  HatchModel h;
  h.boundary = std::make_shared<const Points>(std::move(boundary));
  h.pattern.fill = HatchFillKind::Pattern{std::move(families)};
  return h;
}

PatFamily lines(float angle, float dx, float dy, std::vector<float> dashes = {}) {
  PatFamily f;
  f.angle_deg = angle;
  f.dx = dx;
  f.dy = dy;
  f.dashes = std::move(dashes);
  return f;
}

const Points kSquare10{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST(HatchPattern, HorizontalLinesAcrossASquare) {
  const auto segments = hatch_pattern_segments(pattern_hatch(kSquare10, {lines(0, 0, 1)}), false);
  ASSERT_EQ(segments.size(), 11u);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    EXPECT_NEAR(segments[i][0].x, 0, 1e-9) << i;
    EXPECT_NEAR(segments[i][1].x, 10, 1e-9) << i;
    EXPECT_NEAR(segments[i][0].y, static_cast<double>(i), 1e-9) << i;
  }
}

TEST(HatchPattern, ClosingEdgeAndWorldOrigin) {
  // The same square with its first point repeated, around an origin: still four edges.
  Points closed = kSquare10;
  closed.push_back({0, 0});
  HatchModel h = pattern_hatch(closed, {lines(90, 0, 2.5f)});
  h.world_origin = {1000, -50};
  const auto segments = hatch_pattern_segments(h, false);
  ASSERT_EQ(segments.size(), 5u);  // vertical lines at x = 1000, 1002.5 ... 1010
  EXPECT_NEAR(segments[0][0].x, 1010, 1e-9);
  EXPECT_NEAR(std::min(segments[0][0].y, segments[0][1].y), -50, 1e-9);
  EXPECT_NEAR(std::max(segments[0][0].y, segments[0][1].y), -40, 1e-9);
}

TEST(HatchPattern, NothingToDraw) {
  EXPECT_TRUE(hatch_pattern_segments(pattern_hatch(kSquare10, {lines(0, 1, 0)}), false).empty());  // spacing 0
  EXPECT_TRUE(hatch_pattern_segments(pattern_hatch(kSquare10, {}), false).empty());
  EXPECT_TRUE(hatch_pattern_segments(pattern_hatch({{1, 1}}, {lines(0, 0, 1)}), false).empty());
  HatchModel solid = pattern_hatch(kSquare10, {lines(0, 0, 1)});
  solid.pattern.fill = HatchFillKind::Solid{};
  EXPECT_TRUE(hatch_pattern_segments(solid, false).empty());
  HatchModel no_boundary;
  no_boundary.pattern.fill = HatchFillKind::Pattern{{lines(0, 0, 1)}};
  EXPECT_TRUE(hatch_pattern_segments(no_boundary, false).empty());
}

TEST(HatchPattern, DashesAndDots) {
  // One line at y = 0.5 through a 3 x 1 box: dashes 0.5, gap, dot, gap; pattern length 1.
  const Points box{{0, 0}, {3, 0}, {3, 1}, {0, 1}};
  PatFamily f = lines(0, 0, 10, {0.5f, -0.25f, 0.0f, -0.25f});
  f.y0 = 0.5f;
  const auto as_points = hatch_pattern_segments(pattern_hatch(box, {f}), true);
  ASSERT_EQ(as_points.size(), 6u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(as_points[2 * k][0].x, k, 1e-9);
    EXPECT_NEAR(as_points[2 * k][1].x, k + 0.5, 1e-9);
    EXPECT_EQ(as_points[2 * k + 1][0], as_points[2 * k + 1][1]);  // a dot as a point
    EXPECT_NEAR(as_points[2 * k + 1][0].x, k + 0.75, 1e-9);
    EXPECT_NEAR(as_points[2 * k][0].y, 0.5, 1e-9);
  }
  const auto as_dashes = hatch_pattern_segments(pattern_hatch(box, {f}), false);
  ASSERT_EQ(as_dashes.size(), 6u);
  EXPECT_NEAR(as_dashes[1][0].x, 0.72, 1e-9);
  EXPECT_NEAR(as_dashes[1][1].x, 0.78, 1e-9);
}

TEST(HatchPattern, ScaleFloorAndLineCap) {
  // A scale of 0 acts as 1e-6: lines 2e-6 apart would need five million lines across the square, so
  // the family stops after 4097 lines from the lower end of its range (the first misses the square).
  HatchModel tiny = pattern_hatch(kSquare10, {lines(0, 0, 2)});
  tiny.scale = 0.0f;
  const auto segments = hatch_pattern_segments(tiny, false);
  EXPECT_EQ(segments.size(), 4096u);
  for (const auto& s : segments) EXPECT_LT(s[0].y, 4096 * 2e-6);
}

TEST(HatchPattern, FinePatternStopsAtTheSegmentCap) {
  // 4097 lines a family, each cut into 0.002-long dashes across 10 units: far more than the cap.
  HatchModel fine = pattern_hatch(kSquare10, {lines(0, 0, 0.0025f, {0.001f, -0.001f})});
  const auto segments = hatch_pattern_segments(fine, true);
  EXPECT_GE(segments.size(), 200000u);
  EXPECT_LE(segments.size(), 200001u);
}

}  // namespace
}  // namespace vorn
