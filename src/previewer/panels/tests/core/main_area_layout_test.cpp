// The drawing area's overlay geometry: the toolbar's edge, the mosaic lines, the drawn cursor.
#include <gtest/gtest.h>

#include "previewer/panels/main_area/main_area_layout.hpp"

namespace vorn::previewer::panels {
namespace {

// Checks the pure geometry functions behind the drawing area's overlay with hand-worked numbers.
// Each call takes sizes and positions and returns boxes, segments or a shape, so no state passes
// between the tests.
TEST(MainAreaLayout, ToolbarStaysInsideTheArea) {
  const std::array<std::array<float, 3>, 5> cases{{
      {250.0f, 40.0f, 0.0f},    // narrower than the toolbar
      {1000.0f, 900.0f, 700.0f},  // beyond the right edge: flush right
      {1000.0f, -20.0f, 0.0f},
      {1000.0f, 120.0f, 120.0f},
      {300.0f, 0.0f, 0.0f},
  }};
  for (const auto& [width, x, left] : cases) EXPECT_EQ(toolbar_left(width, x), left) << width << " " << x;
}

TEST(MainAreaLayout, MosaicSeparatorsAndFocusedCell) {
  EXPECT_TRUE(mosaic_separators(1, 1, 900, 600).empty());
  // Rows come before columns, and lines are drawn between cells, not along the outer border: three
  // columns over 900 give x = 300 and 600.
  EXPECT_EQ(mosaic_separators(1, 3, 900, 600),
            (std::vector<Segment>{{300, 0, 300, 600}, {600, 0, 600, 600}}));
  EXPECT_EQ(mosaic_separators(2, 1, 900, 600), (std::vector<Segment>{{0, 300, 900, 300}}));
  // The outline is inset by 2 on each side: 450 + 2 = 452, and 450 - 4 = 446 wide. An empty cell
  // stops at size 0 instead of going negative.
  EXPECT_EQ(active_cell_outline({0.5f, 0.0f, 0.5f, 0.5f}, 900, 600), (Box{452, 2, 446, 296}));
  EXPECT_EQ(active_cell_outline({0.0f, 0.0f, 0.0f, 0.0f}, 900, 600), (Box{2, 2, 0, 0}));
}

TEST(MainAreaLayout, DrawnCursor) {
  const DrawnCursor full = drawn_cursor(100, 50, 1000, 600, false);
  ASSERT_EQ(full.arms.size(), 4u);
  EXPECT_EQ(full.arms[0], (Segment{70, 50, 95, 50}));  // 5 % of 600 is 30
  EXPECT_EQ(full.arms[3], (Segment{100, 55, 100, 80}));
  EXPECT_EQ(full.pick_box, (Box{97, 47, 6, 6}));
  // 5 % of 100 is 5, raised to 12, so the arm ends at 10 + 12 = 22.
  EXPECT_EQ(drawn_cursor(10, 10, 100, 100, false).arms[1], (Segment{15, 10, 22, 10}));  // at least 12
  EXPECT_TRUE(drawn_cursor(10, 10, 100, 100, true).arms.empty());
  EXPECT_EQ(grip_shape(0), GripShape::Square);
  EXPECT_EQ(grip_shape(1), GripShape::Square);
  EXPECT_EQ(grip_shape(2), GripShape::Triangle);
  EXPECT_EQ(grip_shape(3), GripShape::Circle);
  EXPECT_EQ(grip_shape(9), GripShape::Circle);
}

}  // namespace
}  // namespace vorn::previewer::panels
