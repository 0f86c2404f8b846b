// What a picker meets of block content cut by an XCLIP boundary: fills under a concave boundary,
// key vertices and the wire's box.

#include <gtest/gtest.h>

#include "pick_test_support.hpp"
#include "scene/convert/clip_content.hpp"

namespace vorn::pick {
namespace {

double triangles_area(const std::vector<Point3f>& tris) {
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

TEST(XclipContent, CutAwayKeyVerticesGoAndTheBoxShrinks) {
  std::vector<WireModel> wires{test::polyline("1", {{0, 0, 0}, {100, 0, 0}})};
  wires[0].key_vertices = {{0, 0, 0}, {100, 0, 0}};
  const convert::ClipPolygon square{{-10, -10}, {50, -10}, {50, 10}, {-10, 10}};
  convert::clip_block_content(wires, square);
  ASSERT_EQ(wires.size(), 1u);
  EXPECT_EQ(wires[0].key_vertices, (std::vector<std::array<double, 3>>{{0, 0, 0}}));
  EXPECT_EQ(wires[0].aabb, (std::array<float, 4>{0, 0, 50, 0}));
}

}  // namespace
}  // namespace vorn::pick
