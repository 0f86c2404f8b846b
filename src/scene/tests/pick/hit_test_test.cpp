/*
 * Checks the geometric tests behind picking: points and rectangles against polygons, triangles,
 * text, hatches, wires and meshes, and the projection of a point onto a sheet. Shapes are given in
 * world units and pointer positions in window pixels; unit_view ties them together at one pixel a
 * unit with y turned over, so expected values can be worked out by hand. Rectangle tests come in
 * two modes, window, which needs the whole shape inside, and crossing, which is content with a
 * part.
 */
#include "scene/pick/hit_test.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "pick_test_support.hpp"

namespace vorn::pick {
namespace {

// Stands between two rings in one point list; no edge is drawn to or from it.
constexpr float kHitNaN = std::numeric_limits<float>::quiet_NaN();

// 1 px a unit on a 1024 x 1024 window: window = (512 + x, 512 - y).
PickView unit_view() { return test::plan_view(1024, 1024, 1); }

// The boundary is relative to world_origin, so x and y move the square without changing its
// points.
HatchModel square_hatch(double x, double y, float side) {
  HatchModel hatch;
  hatch.world_origin = {x, y};
  hatch.boundary = std::make_shared<std::vector<std::array<float, 2>>>(
      std::vector<std::array<float, 2>>{{0, 0}, {side, 0}, {side, side}, {0, side}});
  return hatch;
}

TEST(HitTest, PointInPolygonFollowsTheEvenOddRule) {
  // An outer square and an inner one, parted by the NaN point. (4, 4) lies inside both, and an
  // even count means outside.
  const WindowPoint outer[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {kHitNaN, kHitNaN}, {3, 3}, {6, 3}, {6, 6}, {3, 6}};
  EXPECT_TRUE(point_in_polygon({1, 1}, outer));
  EXPECT_FALSE(point_in_polygon({4, 4}, outer));  // in the hole
  EXPECT_FALSE(point_in_polygon({11, 1}, outer));
  // Two points enclose nothing, so even a point on the segment between them is not inside.
  const WindowPoint two[] = {{0, 0}, {10, 10}};
  EXPECT_FALSE(point_in_polygon({5, 5}, two));
  EXPECT_FALSE(point_in_polygon({5, 5}, std::span<const WindowPoint>{}));
}

TEST(HitTest, SegmentsThatOnlyTouchDoNotCross) {
  EXPECT_TRUE(segments_cross({0, 0}, {10, 10}, {0, 10}, {10, 0}));
  EXPECT_FALSE(segments_cross({0, 0}, {5, 5}, {5, 5}, {10, 0}));      // touching at an end
  EXPECT_FALSE(segments_cross({0, 0}, {10, 0}, {5, 0}, {15, 0}));     // collinear
  EXPECT_FALSE(segments_cross({0, 0}, {10, 0}, {5, 0}, {5, 10}));     // ends on the line
}

TEST(HitTest, BoxMissIsStrict) {
  const PickView view = unit_view();
  const std::array<float, 4> box{0, 0, 10, 10};  // window x 512..522
  // The right edge is at 522, so 527 is exactly 5 away and still no miss, while 527.5 is. y = 505
  // lies within the box's 502 to 512, which leaves x to decide.
  EXPECT_FALSE(aabb_misses_point(box, {522 + 5, 505}, 5, view));
  EXPECT_TRUE(aabb_misses_point(box, {522 + 5.5f, 505}, 5, view));
  EXPECT_FALSE(aabb_misses_point(box, {512 - 5, 505}, 5, view));
}

TEST(HitTest, TrianglesAndGlyphQuadsCountWholeGroupsOnly) {
  const PickView view = unit_view();
  std::vector<Point3f> eight;
  test::add_triangle(eight, {100, 100, 0}, {101, 100, 0}, {100, 101, 0});
  test::add_triangle(eight, {0, 0, 0}, {10, 0, 0}, {0, 10, 0});
  eight.push_back({-50, -50, 0});
  eight.push_back({50, -50, 0});
  // The point is (1, 2) in the world. It lies in the second triangle only, so the search must go
  // on past the first.
  EXPECT_TRUE(point_in_triangles({513, 510}, eight, {}, view));
  // The last two vertices with a third would cover (0, -10); they are ignored.
  EXPECT_FALSE(point_in_triangles({512, 522}, eight, {}, view));

  WireModel text;
  test::add_glyph(text, 0, 0, 10, 10);
  // Leaves a glyph followed by an incomplete group, which must not disturb the hit on the glyph.
  // The first five vertices alone make no glyph.
  text.text_verts.resize(11, text.text_verts[0]);
  EXPECT_TRUE(point_in_text_quads({515, 505}, text.text_verts, view));
  EXPECT_FALSE(point_in_text_quads({515, 505}, std::span(text.text_verts).first(5), view));
  WireModel two;
  test::add_glyph(two, 0, 0, 100, 100);
  test::add_glyph(two, 0, 0, 10, 10);
  // The point is (3, 7) in the world and lies in both glyphs; the answer is the size of the one
  // 100 high, not 10.
  EXPECT_EQ(point_in_text_quads({515, 505}, two.text_verts, view), 100.0f);
}

TEST(HitTest, HatchRectangleRules) {
  const PickView view = unit_view();
  const HatchModel hatch = square_hatch(0, 0, 100);  // window 512..612 x 412..512
  // Narrower than a pixel: false for any hatch.
  EXPECT_FALSE(hatch_in_rect({10, 10}, {10.5f, 40}, true, hatch, view));
  // The hatch covers 512 to 612 by 412 to 512, all within this rectangle. Starting at x = 520
  // instead cuts off its left edge, which only crossing accepts.
  EXPECT_TRUE(hatch_in_rect({500, 400}, {700, 600}, false, hatch, view));
  EXPECT_FALSE(hatch_in_rect({520, 400}, {700, 600}, false, hatch, view));
  EXPECT_TRUE(hatch_in_rect({520, 400}, {700, 600}, true, hatch, view));
  // A rectangle wholly inside the fill: crossing mode finds it by the rectangle's corners.
  EXPECT_TRUE(hatch_in_rect({550, 450}, {560, 460}, true, hatch, view));
  EXPECT_FALSE(hatch_in_rect({550, 450}, {560, 460}, false, hatch, view));
  EXPECT_TRUE(point_in_hatch({550, 450}, hatch, view));
  // This hatch reaches from 512 to 1512 in x, so the point is over the fill, but it lies outside
  // the window, which is 1024 wide.
  EXPECT_FALSE(point_in_hatch({1025, 450}, square_hatch(0, 0, 1000), view));
}

TEST(HitTest, WindowAndCrossingRulesOfWires) {
  const PickView view = unit_view();
  const WindowRect rect{500, 400, 600, 500};  // world x -12..88, y 12..112
  struct Case {
    WireModel wire;
    bool window, crossing;
  };
  // The outline runs round the rectangle without touching it. A wire has no inside, so neither
  // mode finds it.
  WireModel closed_around = test::polyline("1", {{-50, -50, 0}, {150, -50, 0}, {150, 150, 0}, {-50, 150, 0}, {-50, -50, 0}});
  WireModel text_only;
  text_only.name = "2";
  test::add_glyph(text_only, 0, 20, 10, 30);
  WireModel only_breaks;
  only_breaks.name = "3";
  test::add_break(only_breaks);
  // The box lies within the rectangle, yet with no real point in the wire there is nothing to
  // find.
  only_breaks.aabb = {0, 20, 1, 21};
  // At 500 and 600 in window x the ends lie on the rectangle's own edges, which count as inside.
  WireModel edge = test::polyline("4", {{-12, 20, 0}, {88, 20, 0}});  // ends exactly on the edges
  // Wire 7 has both ends outside and passes right through, so crossing has to test the segments
  // and not just the points.
  const Case cases[] = {
      {test::polyline("5", {{0, 20, 0}, {10, 30, 0}}), true, true},
      {test::polyline("6", {{0, 20, 0}, {200, 30, 0}}), false, true},
      {test::polyline("7", {{-100, 50, 0}, {200, 50, 0}}), false, true},
      {closed_around, false, false},
      {text_only, true, true},
      {only_breaks, false, false},
      {edge, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wire_in_rect(c.wire, rect, false, view) != nullptr, c.window) << c.wire.name;
    EXPECT_EQ(wire_in_rect(c.wire, rect, true, view) != nullptr, c.crossing) << c.wire.name;
  }
  // The same outline as a fill is found by crossing: a corner of the rectangle lies inside.
  HatchModel around;
  around.boundary = std::make_shared<std::vector<std::array<float, 2>>>(
      std::vector<std::array<float, 2>>{{-50, -50}, {150, -50}, {150, 150}, {-50, 150}});
  EXPECT_TRUE(hatch_in_rect({500, 400}, {600, 500}, true, around, view));
}

TEST(HitTest, MeshRectangleTests) {
  const PickView view = unit_view();
  const std::vector<Point3f> verts{{-100, -100, 0}, {100, -100, 0}, {0, 100, 0}, {5, 5, 0}};
  // Index 9 is past the four vertices, so that triangle must be skipped and not read. Vertex 3
  // belongs to no triangle.
  const std::vector<std::uint32_t> indices{0, 1, 2, 0, 1, 9};  // the second triangle names no vertex
  const MeshView mesh{verts, {}, indices};
  // Crossing: no vertex inside, but a corner of the rectangle lies in the triangle.
  EXPECT_EQ(pick_rect_test({510, 510}, {514, 514}, true, 7, &mesh, view), (std::vector<std::uint64_t>{7}));
  EXPECT_TRUE(pick_rect_test({510, 510}, {514, 514}, false, 7, &mesh, view).empty());
  EXPECT_TRUE(pick_rect_test({300, 300}, {700, 700}, false, 7, &mesh, view).size() == 1);
  // Without a mesh the result is empty, whatever the rectangle.
  EXPECT_TRUE(pick_rect_test({0, 0}, {1, 1}, true, 7, nullptr, view).empty());
  const WindowPoint corners[] = {{600, 600}};
  const WindowPoint points[] = {{0, 0}, {1000, 0}, {0, 1000}};
  const std::uint32_t broken[] = {0, 1, 5};
  // The corner (600, 600) is not tested against anything here: index 5 is past the three points,
  // so the triangle is passed over.
  EXPECT_FALSE(corners_in_triangles(points, broken, corners));
}

TEST(HitTest, SheetProjectionStopsAtTheEye) {
  SheetProjection sheet;
  sheet.right = {1, 0, 0};
  sheet.up = {0, 1, 0};
  sheet.direction = {0, 0, 1};
  sheet.centre = {100, 50};
  sheet.scale = 0.5;
  sheet.elevation = 2.0f;
  // x = 100 + 10 * 0.5 and y = 50 + 20 * 0.5; the third value is the sheet's elevation and not the
  // point's depth.
  EXPECT_EQ(project_to_sheet({10, 20, 0}, sheet), (std::array<float, 3>{105, 60, 2}));
  sheet.perspective = true;
  sheet.lens_distance = 10;
  // The eye is 10 away and the point 5 towards it, so it appears 10 / (10 - 5) = 2 times larger:
  // 100 + 10 * 2 * 0.5 = 110 and 50 + 20 * 2 * 0.5 = 70.
  EXPECT_EQ(project_to_sheet({10, 20, 5}, sheet), (std::array<float, 3>{110, 70, 2}));
  // Only 0.0005 is left to the eye, where the division would enlarge the point 20000 times. NaN
  // marks it as having no place on the sheet.
  EXPECT_TRUE(std::isnan(project_to_sheet({10, 20, 9.9995}, sheet)[0]));
}

}  // namespace
}  // namespace vorn::pick
