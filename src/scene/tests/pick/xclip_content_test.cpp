// What a picker meets of block content cut by an XCLIP boundary: fills under a concave boundary,
// key vertices and the wire's box; fill outlines cut as closed polygons.

#include <gtest/gtest.h>

#include <functional>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <string>

#include "pick_test_support.hpp"
#include "scene/convert/clip_content.hpp"

namespace vorn::pick {
namespace {

double triangles_area(std::span<const Point3f> tris) {
  double area = 0.0;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    const auto& a = tris[i];
    const auto& b = tris[i + 1];
    const auto& c = tris[i + 2];
    area += std::abs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) / 2.0;
  }
  return area;
}

TEST(XclipContent, AConcaveBoundaryKeepsTheFillInsideItsArms) {
  // A U: two arms 10 wide with a notch between them from y = 10 up.
  const convert::ClipPolygon u{{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
  struct Case {
    std::array<double, 3> a, b, c;
    double kept;
  };
  const Case cases[] = {
      {{2, 2, 0}, {8, 2, 0}, {2, 8, 0}, 18.0},       // wholly inside an arm's foot
      {{5, 20, 0}, {25, 20, 0}, {15, 28, 0}, 20.0},  // across the notch: only the parts in the arms
      {{12, 12, 0}, {18, 12, 0}, {15, 18, 0}, 0.0},  // wholly in the notch
  };
  for (const auto& c : cases) {
    std::vector<WireModel> wires(1);
    wires[0].name = "1";
    test::add_triangle(wires[0].fill_tris, c.a, c.b, c.c);
    test::set_box(wires[0]);
    convert::clip_block_content(wires, u);
    const double kept = wires.empty() ? 0.0 : triangles_area(wires[0].fill_tris);
    EXPECT_NEAR(kept, c.kept, 1e-4) << c.a[0] << "," << c.a[1];
  }
}

using Outline = std::vector<std::array<float, 2>>;

// Whether the loops of an outline (relative to the origin) cover the world point by the even-odd rule.
bool covers(const Outline& outline, const std::array<double, 2>& origin, double x, double y) {
  bool inside = false;
  convert::ClipPolygon loop;
  const auto flush = [&] {
    if (loop.size() >= 3 && convert::point_in_polygon(loop, x, y)) inside = !inside;
    loop.clear();
  };
  for (const auto& p : outline) {
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) {
      flush();
      continue;
    }
    loop.push_back({p[0] + origin[0], p[1] + origin[1]});
  }
  flush();
  return inside;
}

std::size_t loop_count(const Outline& outline) {
  std::size_t n = outline.empty() ? 0 : 1;
  for (const auto& p : outline) n += std::isnan(p[0]) ? 1 : 0;
  return n;
}

TEST(XclipContent, FillOutlinesAreCutAsClosedPolygons) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Outline square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // The same square written closed, with a square hole from 3 to 7.
  const Outline holed{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {nan, nan}, {3, 3}, {7, 3}, {7, 7}, {3, 7}};
  const convert::ClipPolygon band{{-5, 4}, {15, 4}, {15, 6}, {-5, 6}};
  const convert::ClipPolygon overlap{{5, 5}, {15, 5}, {15, 15}, {5, 15}};
  const convert::ClipPolygon turned_overlap{{5, 15}, {15, 15}, {15, 5}, {5, 5}};  // clockwise
  // A U over the square: two arms from x 0 to 4 and 6 to 12 joined below y 2.
  const convert::ClipPolygon u{{-2, -2}, {12, -2}, {12, 12}, {6, 12}, {6, 2}, {4, 2}, {4, 12}, {-2, 12}};
  const convert::ClipPolygon away{{20, 20}, {30, 20}, {30, 30}};
  using Inside = std::function<bool(double, double)>;
  const auto in_square = [](double x, double y) { return x > 0 && x < 10 && y > 0 && y < 10; };
  const auto in_hole = [](double x, double y) { return x > 3 && x < 7 && y > 3 && y < 7; };
  struct Case {
    const char* what;
    const Outline* outline;
    std::array<double, 2> origin;
    convert::ClipPolygon boundary;
    Inside expected;  // relative to the origin
    std::size_t loops;
  };
  const Case cases[] = {
      {"a band across the square keeps its rectangle", &square, {0, 0}, band,
       [&](double x, double y) { return in_square(x, y) && y > 4 && y < 6; }, 1},
      {"an overlapping square keeps the corner square", &square, {0, 0}, overlap,
       [&](double x, double y) { return x > 5 && x < 10 && y > 5 && y < 10; }, 1},
      {"a clockwise boundary cuts the same", &square, {0, 0}, turned_overlap,
       [&](double x, double y) { return x > 5 && x < 10 && y > 5 && y < 10; }, 1},
      {"far from the origin", &square, {1.0e6, -2.0e6},
       {{1.0e6 - 5, -2.0e6 + 4}, {1.0e6 + 15, -2.0e6 + 4}, {1.0e6 + 15, -2.0e6 + 6}, {1.0e6 - 5, -2.0e6 + 6}},
       [&](double x, double y) { return in_square(x, y) && y > 4 && y < 6; }, 1},
      {"a hole stays a hole", &holed, {0, 0}, band,
       [&](double x, double y) { return in_square(x, y) && !in_hole(x, y) && y > 4 && y < 6; }, 2},
      {"a concave boundary keeps the fill in both arms", &square, {0, 0}, u,
       [&](double x, double y) { return in_square(x, y) && (x < 4 || x > 6 || y < 2); }, 0},
      {"a concave boundary over a hole", &holed, {0, 0}, u,
       [&](double x, double y) { return in_square(x, y) && !in_hole(x, y) && (x < 4 || x > 6 || y < 2); }, 0},
      {"a boundary away from the fill leaves nothing", &square, {0, 0}, away,
       [](double, double) { return false; }, 0},
  };
  for (const Case& c : cases) {
    const Outline cut = convert::clip_fill_outline(*c.outline, c.origin, c.boundary);
    for (const auto& p : cut) EXPECT_TRUE(std::isnan(p[0]) || (std::isfinite(p[0]) && std::isfinite(p[1]))) << c.what;
    if (c.loops != 0) {
      EXPECT_EQ(loop_count(cut), c.loops) << c.what;
    }
    std::size_t wrong = 0;
    for (double y = -1.75; y < 11.5; y += 0.5)
      for (double x = -1.75; x < 11.5; x += 0.5)
        if (covers(cut, c.origin, c.origin[0] + x, c.origin[1] + y) != c.expected(x, y)) ++wrong;
    EXPECT_EQ(wrong, 0u) << c.what;
  }
  EXPECT_TRUE(convert::clip_fill_outline(square, {0, 0}, {{20, 20}, {30, 20}, {30, 30}}).empty());
  // A boundary of two points cuts nothing.
  EXPECT_EQ(convert::clip_fill_outline(square, {0, 0}, {{5, 5}, {15, 15}}), square);
}

TEST(XclipContent, CutAwayKeyVerticesGoAndTheBoxShrinks) {
  std::vector<WireModel> wires{test::polyline("1", {{0, 0, 0}, {100, 0, 0}})};
  wires[0].key_vertices = {{0, 0, 0}, {100, 0, 0}};
  const convert::ClipPolygon square{{-10, -10}, {50, -10}, {50, 10}, {-10, 10}};
  convert::clip_block_content(wires, square);
  ASSERT_EQ(wires.size(), 1u);
  EXPECT_EQ(wires[0].key_vertices, (std::vector<std::array<double, 3>>{{0, 0, 0}}));
  EXPECT_EQ(wires[0].aabb, (std::array<float, 4>{0, 0, 50, 0}));
}

TEST(XclipContent, ALineAlongTheBoundaryIsKeptUprightAndTurned) {
  // A block's side from (5, 5) to (10, 5) on the first edge of its boundary triangle, placed as the
  // block and the boundary are, upright and turned by 30 degrees about (15, 5) at scale 2, a
  // ten-billionth outside the edge as the block's placement may round it: the side is kept whole in
  // both; a line a tenth beside the edge, outside the triangle, is not.
  for (const double angle : {0.0, 30.0}) {
    const double c = std::cos(angle * std::numbers::pi / 180.0), s = std::sin(angle * std::numbers::pi / 180.0);
    const double scale = angle == 0.0 ? 1.0 : 2.0;
    const auto place = [&](double x, double y) {
      const double u = (x - 5.0) * scale, v = (y - 5.0) * scale;
      return std::array<double, 3>{15.0 + c * u - s * v, 5.0 + s * u + c * v, 0.0};
    };
    const convert::ClipPolygon triangle{{place(5, 5)[0], place(5, 5)[1]},
                                        {place(10, 5)[0], place(10, 5)[1]},
                                        {place(7.5, 10)[0], place(7.5, 10)[1]}};
    std::vector<WireModel> wires{test::polyline("side", {place(5, 5 - 1e-10), place(10, 5 - 1e-10)}),
                                 test::polyline("below", {place(5, 4.9), place(10, 4.9)})};
    convert::clip_block_content(wires, triangle);
    ASSERT_EQ(wires.size(), 1u) << angle;
    EXPECT_EQ(wires[0].name, "side");
    ASSERT_EQ(wires[0].points.size(), 2u) << angle;
    for (std::size_t i = 0; i < 2; ++i) {
      const auto end = i == 0 ? place(5, 5) : place(10, 5);
      EXPECT_NEAR(wires[0].points[i][0], end[0], 1e-4) << angle;
      EXPECT_NEAR(wires[0].points[i][1], end[1], 1e-4) << angle;
    }
  }
}

}  // namespace
}  // namespace vorn::pick
