/*
 * Checks how a WireModel is built from double-precision points, how it gives back spare memory,
 * and how large its GPU records are. A separate test covers the check that a point list encloses
 * some area, where non-finite points cut the list into runs judged one by one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "vorn_core/geometry/visibility.hpp"
#include "vorn_core/geometry/wire_model.hpp"

namespace vorn {
namespace {

// Floats near 1e8 are 8 apart, so the high part is 1e8 and the remaining 0.3 goes to the low part.
// -2.5 fits a float exactly and leaves 0.
TEST(WireModel, FromPointsSplitsHighAndLowParts) {
  std::vector<zaruziru::Vector3> points{{1e8 + 0.3, 0, -2.5}, {std::nan(""), std::nan(""), std::nan("")}};
  const WireModel w = WireModel::from_points("42", std::move(points), {1, 0, 0, 1}, true);
  EXPECT_EQ(w.name, "42");
  EXPECT_TRUE(w.selected);
  ASSERT_EQ(w.points.size(), 2u);
  ASSERT_EQ(w.points_low.size(), 2u);
  EXPECT_EQ(w.points[0][0], 100000000.0f);
  EXPECT_EQ(w.points_low[0][0], 0.3f);
  // The sum has to be taken in double; in float the low part would vanish again.
  EXPECT_NEAR(static_cast<double>(w.points[0][0]) + w.points_low[0][0], 1e8 + 0.3, 1e-7);
  EXPECT_EQ(w.points[0][2], -2.5f);
  EXPECT_EQ(w.points_low[0][2], 0.0f);
  EXPECT_TRUE(std::isnan(w.points[1][0]));  // a run separator stays one
  EXPECT_EQ(w.line_weight_px, 1.0f);
  EXPECT_EQ(w.world_width, 0.0f);
  EXPECT_EQ(*w.dash, WireDash{});
  EXPECT_TRUE(w.plinegen);
  EXPECT_FALSE(w.depth_override);
  EXPECT_EQ(w.aabb[0], -std::numeric_limits<float>::infinity());
  EXPECT_EQ(w.aabb[3], std::numeric_limits<float>::infinity());
  EXPECT_TRUE(w.fill_tris.empty() && w.text_verts.empty() && w.snap_pts.empty());
}

TEST(WireModel, ShrinkBuffersReleasesSlack) {
  WireModel w = WireModel::from_points("", {{0, 0, 0}}, {}, false);
  w.points.reserve(100);
  w.fill_tris.reserve(30);
  w.tangent_geoms.reserve(8);
  w.tangent_geoms.push_back({});
  w.shrink_buffers();
  EXPECT_EQ(w.points.capacity(), 1u);
  EXPECT_EQ(w.fill_tris.capacity(), 0u);
  EXPECT_EQ(w.tangent_geoms.capacity(), 1u);
  EXPECT_EQ(w.points.size(), 1u);
}

// A new field or padding in these structs changes the stride, so code that reads the records on
// the GPU must change with it.
TEST(WireModel, GpuRecordSizes) {
  EXPECT_EQ(sizeof(WireTangentGeom), 28u);
  EXPECT_EQ(sizeof(TextVertex), 52u);
}

struct RunCase {
  const char* name;
  std::vector<zaruziru::Vector2> points;
  bool encloses;
};

// Runs close on themselves, so the square needs no repeated first point. The area is judged
// against the bounding box: the sliver has 5e-4 in a box of 1e12 and counts as nothing, the thin
// triangle 5e6 in the same box and counts.
TEST(FinitePointRuns, AreaOfSomeRun) {
  const double nan = std::nan("");
  const RunCase cases[] = {
      {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
      {"collinear", {{0, 0}, {1, 0}, {2, 0}}, false},
      {"cut into short runs", {{0, 0}, {1, 0}, {nan, 0}, {1, 1}, {0, 1}}, false},
      {"second run counts", {{0, 0}, {1, 0}, {0, nan}, {5, 5}, {6, 5}, {6, 6}}, true},
      {"infinite point cuts", {{0, 0}, {1, 0}, {std::numeric_limits<double>::infinity(), 1}, {0, 1}}, false},
      {"sliver far below the box area", {{0, 0}, {1e6, 1e6}, {1e6, 1e6 + 1e-9}}, false},
      {"thin but not negligible", {{0, 0}, {1e6, 1e6}, {1e6, 1e6 + 10}}, true},
      {"empty", {}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(finite_point_runs(c.points), c.encloses) << c.name;
}

}  // namespace
}  // namespace vorn
