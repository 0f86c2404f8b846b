/*
 * Checks the plane helpers, from choosing axes for a bare normal, through frames at an elevation,
 * to solving for coordinates in a frame and testing distance from its plane. Each test builds its
 * own inputs and shares no state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "keelspan/geom2d/plane.hpp"

namespace keelspan {
namespace {

struct AxisCase {
  const char* name;
  Vector3 normal;
  Vector3 x_axis;
};

TEST(ArbitraryAxes, ThresholdOfOneSixtyFourth) {
  const double below = 0.015625 - 1e-12;
  auto unit = [](Vector3 v) { return v / v.length(); };
  // With x and y of the normal both under 1/64, the expected x axis is Y cross normal, otherwise Z
  // cross normal. A y of exactly 1/64 expects (-1, 0, 0), the Z result, so the comparison is
  // strict.
  const AxisCase cases[] = {
      {"+Z", {0, 0, 1}, {1, 0, 0}},
      {"-Z", {0, 0, -1}, {-1, 0, 0}},
      {"+X", {1, 0, 0}, {0, 1, 0}},
      {"just inside the threshold", unit({below, 0, 1}), unit(Vector3{1, 0, -below})},
      {"on the threshold", {0.015625, 0, std::sqrt(1 - 0.015625 * 0.015625)}, {0, 1, 0}},
      {"y on the threshold", {0, 0.015625, std::sqrt(1 - 0.015625 * 0.015625)}, {-1, 0, 0}},
  };
  for (const auto& c : cases) {
    const PlaneAxes a = arbitrary_axes(c.normal);
    EXPECT_NEAR(a.x_axis.x, c.x_axis.x, 1e-12) << c.name;
    EXPECT_NEAR(a.x_axis.y, c.x_axis.y, 1e-12) << c.name;
    EXPECT_NEAR(a.x_axis.z, c.x_axis.z, 1e-12) << c.name;
    EXPECT_NEAR(a.x_axis.length(), 1.0, 1e-15) << c.name;
    EXPECT_NEAR(a.y_axis.dot(a.x_axis), 0.0, 1e-15) << c.name;
    const Vector3 n = a.x_axis.cross(a.y_axis);
    EXPECT_NEAR(n.dot(c.normal), 1.0, 1e-12) << c.name;  // right-handed about the normal
  }
}

TEST(ArbitraryAxes, ZeroNormalFloorsTheDivision) {
  // An unguarded 0 / 0 would give NaN, which equals nothing, and the comparison below would fail.
  const PlaneAxes a = arbitrary_axes({0, 0, 0});
  EXPECT_EQ(a.x_axis, (Vector3{0, 0, 0}));
  EXPECT_EQ(unit_normal_or_z({0, 0, 1e-301}), (Vector3{0, 0, 1}));
  EXPECT_EQ(unit_normal_or_z({0, 0, 3}), (Vector3{0, 0, 1}));
}

TEST(ElevatedPlaneFrame, ExactAndNearlyPlanNormals) {
  const PlaneFrame exact = elevated_plane_frame({0, 0, 1}, 5);
  EXPECT_EQ(exact.origin, (Vector3{0, 0, 5}));
  EXPECT_EQ(exact.x_axis, (Vector3{1, 0, 0}));
  const Vector3 near{5e-11, 0, 1};
  const PlaneFrame nearly = elevated_plane_frame(near, 2);
  // The axes snap to the world's, but the origin still follows the given normal: (1e-10, 0, 2).
  EXPECT_EQ(nearly.origin, near * 2);
  EXPECT_EQ(nearly.x_axis, (Vector3{1, 0, 0}));
  EXPECT_EQ(nearly.y_axis, (Vector3{0, 1, 0}));
  const PlaneFrame tilted = elevated_plane_frame({2e-10, 0, 1}, 2);
  EXPECT_NE(tilted.x_axis, (Vector3{1, 0, 0}));
}

TEST(PlaneCoordinates, SolvesTheGramSystem) {
  // Skewed, non-unit axes rule out plain dot products. The offset (4, -2, 0) has dots 8 and 2, the
  // Gram determinant is 4 * 2 - 2 * 2 = 4, so x = (8 * 2 - 2 * 2) / 4 = 3.
  const PlaneFrame skew{{1, 1, 1}, {2, 0, 0}, {1, 1, 0}};
  const auto q = plane_coordinates(skew, Vector3{1, 1, 1} + Vector3{2, 0, 0} * 3 + Vector3{1, 1, 0} * -2);
  ASSERT_TRUE(q);
  EXPECT_NEAR(q->x, 3, 1e-12);
  EXPECT_NEAR(q->y, -2, 1e-12);
  // Off the plane the point is projected along the plane's normal.
  const auto above = plane_coordinates(PlaneFrame{}, {4, 5, 6});
  EXPECT_EQ(*above, (Vector2{4, 5}));
  const auto v = plane_vector_coordinates(PlaneFrame{{9, 9, 9}, {1, 0, 0}, {0, 1, 0}}, {4, 5, 6});
  EXPECT_EQ(*v, (Vector2{4, 5}));
  // Parallel axes, and axes so nearly parallel that the Gram determinant vanishes, give none; the
  // threshold is relative, so small orthogonal axes still work.
  EXPECT_FALSE(plane_coordinates(PlaneFrame{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {1, 1, 1}));
  // 1 + 1e-18 rounds to 1, so the determinant is 0; with 1e-7 below, about 1e-14 survives.
  EXPECT_FALSE(plane_coordinates(PlaneFrame{{0, 0, 0}, {1, 0, 0}, {1, 1e-9, 0}}, {1, 1, 1}));
  EXPECT_TRUE(plane_coordinates(PlaneFrame{{0, 0, 0}, {1, 0, 0}, {1, 1e-7, 0}}, {1, 1, 1}));
  const auto small = plane_coordinates(PlaneFrame{{0, 0, 0}, {1e-5, 0, 0}, {0, 1e-5, 0}}, {1, 1, 1});
  ASSERT_TRUE(small);
  EXPECT_NEAR(small->x, 1e5, 1e-6);
  // Here the squared lengths are near 1e-320 and their product underflows to zero.
  EXPECT_FALSE(plane_coordinates(PlaneFrame{{0, 0, 0}, {1e-160, 0, 0}, {0, 1e-160, 0}}, {1, 1, 1}));
}

TEST(PointOnPlane, ToleranceBoundary) {
  const PlaneFrame f{{0, 0, 3}, {1, 0, 0}, {0, 1, 0}};
  // A distance equal to the tolerance counts as on the plane.
  EXPECT_TRUE(point_on_plane(f, {5, 5, 3.5}, 0.5));
  EXPECT_FALSE(point_on_plane(f, {5, 5, 3.5000001}, 0.5));
  EXPECT_TRUE(point_on_plane(f, {5, 5, 2.5}, 0.5));
  // Parallel axes have no normal, so even the origin is refused.
  EXPECT_FALSE(point_on_plane(PlaneFrame{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {0, 0, 0}, 1.0));
}

}  // namespace
}  // namespace keelspan
