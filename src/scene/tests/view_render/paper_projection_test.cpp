/*
 * Follows model wires onto a paper sheet: polylines are clipped to a rectangle, colours are toned
 * against the paper, and project_wire does both through a viewport. Clipped runs share one point
 * list, parted by NaN points, which pieces counts. top_projection sets up a viewport of known
 * scale, so that sheet positions can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scene/project/paper_projection.hpp"

namespace vorn::scene {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::array<float, 4> kRect{0.0f, 0.0f, 10.0f, 10.0f};

// Counts the pieces (runs between NaN points) of a clipped polyline.
std::size_t pieces(const std::vector<Point3f>& points) {
  // There is one piece more than there are NaN points, so a NaN at the end of the list would count
  // as a further piece.
  std::size_t n = points.empty() ? 0 : 1;
  for (const Point3f& p : points) n += std::isnan(p[0]) ? 1 : 0;
  return n;
}

TEST(ClipPolyline, CrossingTwiceGivesTwoRuns) {
  const std::vector<Point3f> in{{-5, 5, 0}, {5, 5, 0}, {15, 5, 0}, {15, 8, 0}, {5, 8, 0}, {-5, 8, 0}};
  const std::vector<Point3f> out = clip_polyline_to_rect(in, kRect, 2.0f);
  EXPECT_EQ(pieces(out), 2u);
  // Each run has its entry, its inner point and its exit on the rectangle's edge: 3 + 1 NaN + 3 =
  // 7. The third argument becomes the z of the points.
  ASSERT_EQ(out.size(), 7u);
  EXPECT_EQ(out[0], (Point3f{0, 5, 2}));
  EXPECT_EQ(out[2], (Point3f{10, 5, 2}));
  EXPECT_TRUE(std::isnan(out[3][0]));
  EXPECT_EQ(out[4], (Point3f{10, 8, 2}));
  EXPECT_EQ(out[6], (Point3f{0, 8, 2}));
}

TEST(ClipPolyline, InfinitePointEndsARun) {
  const std::vector<Point3f> in{{1, 1, 0}, {2, 2, 0}, {INFINITY, 3, 0}, {4, 4, 0}, {5, 5, 0}};
  const std::vector<Point3f> out = clip_polyline_to_rect(in, kRect, 0.0f);
  EXPECT_EQ(pieces(out), 2u);
  // Two points on each side and one NaN between them: nothing is drawn towards the infinite point.
  EXPECT_EQ(out.size(), 5u);
}

TEST(ClipPolyline, LineOnTheEdgeIsKept) {
  const std::vector<Point3f> in{{0, 0, 0}, {10, 0, 0}};
  EXPECT_EQ(clip_polyline_to_rect(in, kRect, 0.0f).size(), 2u);
}

TEST(ClipPolyline, SegmentLeftOfTheRectangleStartsANewRun) {
  const std::vector<Point3f> in{{1, 1, 0}, {-5, 1, 0}, {-5, 2, 0}, {1, 2, 0}, {2, 2, 0}};
  const std::vector<Point3f> out = clip_polyline_to_rect(in, kRect, 0.0f);
  EXPECT_EQ(pieces(out), 2u);
  // The list must not end with a separator, even after a stretch outside the rectangle.
  EXPECT_FALSE(std::isnan(out.back()[0]));
  const std::vector<Point3f> nan_only{{kNaN, kNaN, kNaN}};
  EXPECT_TRUE(clip_polyline_to_rect(nan_only, kRect, 0.0f).empty());
}

TEST(PaperTone, WhiteBlackAndColours) {
  const std::array<float, 4> white_paper{1, 1, 1, 1}, dark_paper{0.1f, 0.1f, 0.1f, 1};
  // White on white paper turns black and black on dark paper turns light grey, so that both stay
  // visible; red keeps its hue at 0.8.
  EXPECT_EQ(paper_tone({1, 1, 1, 1}, white_paper), (std::array<float, 4>{0, 0, 0, 0.85f}));
  EXPECT_EQ(paper_tone({0, 0, 0, 1}, dark_paper), (std::array<float, 4>{0.8f, 0.8f, 0.8f, 0.85f}));
  const std::array<float, 4> red = paper_tone({1, 0, 0, 1}, white_paper);
  EXPECT_FLOAT_EQ(red[0], 0.8f);
  EXPECT_FLOAT_EQ(red[3], 0.85f);
}

ViewportProjection top_projection(double scale) {
  ViewCamera camera;
  camera.target = {100.0, 100.0, 0.0};
  // The height seen is 2 * distance * tan(fov / 2) = 20, so a frame 20 * scale high gives just
  // that scale on the sheet.
  camera.distance = 10.0f / std::tan(camera.fov / 2.0f);  // view height 20
  ViewportFrame frame{{50.0, 50.0, 0.0}, 40.0, 20.0 * scale};
  return make_viewport_projection(camera, frame);
}

TEST(ProjectWire, OntoTheSheetClippedAndToned) {
  const ViewportProjection p = top_projection(1.0);
  EXPECT_NEAR(p.sheet.scale, 1.0, 1e-5);
  WireModel w;
  w.name = "42";
  w.points = {{90, 100, 0}, {200, 100, 0}};
  w.points_low = {{0.5f, 0, 0}};
  w.color = {1, 0, 0, 1};
  w.dash = WireDash{.pattern = {1, -1, 0, 0, 0, 0, 0, 0}, .pattern_length = 2.0f};
  w.pick_tris = {{0, 0, 0}};
  const std::optional<WireModel> out = project_wire(w, p, {1, 1, 1, 1}, 3.0f);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->points.size(), 2u);
  // The low part is added first: 90 + 0.5 lies 9.5 left of the target at 100, which lands 9.5 left
  // of the frame's centre at 50.
  EXPECT_NEAR(out->points[0][0], 40.5f, 1e-4);
  EXPECT_EQ(out->points[1][0], 70.0f);  // the viewport's right edge
  EXPECT_TRUE(out->points_low.empty());
  EXPECT_TRUE(out->pick_tris.empty());
  // The last argument stretches the dashes: 2 * 3 = 6.
  EXPECT_EQ(out->dash->pattern_length, 6.0f);
  EXPECT_FLOAT_EQ(out->color[0], 0.8f);
  EXPECT_EQ(out->aabb[2], 70.0f);
}

TEST(ProjectWire, FarAwayWireIsDropped) {
  WireModel w;
  // At scale 1 this lands near 950 on the sheet, far outside the viewport's 30 to 70, so no wire
  // is returned.
  w.points = {{1000, 1000, 0}, {1001, 1000, 0}};
  EXPECT_FALSE(project_wire(w, top_projection(1.0), {1, 1, 1, 1}, 1.0f));
}

TEST(ProjectWire, LensOfOneIsOrthographic) {
  ViewCamera camera;
  ViewportFrame frame{{0, 0, 0}, 10, 10, true, 1.0, 10.0};
  EXPECT_FALSE(make_viewport_projection(camera, frame).sheet.perspective);
  // Only the lens length changes here, so it decides between the two projections by itself.
  frame.lens_length = 50.0;
  EXPECT_TRUE(make_viewport_projection(camera, frame).sheet.perspective);
}

}  // namespace
}  // namespace vorn::scene
