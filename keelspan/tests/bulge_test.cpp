/*
 * Checks how the bulge of a segment becomes an arc, and how arcs, circles and ellipses become
 * points. The arc tests mostly use the chord from (0, 0) to (2, 0), so that centers and radii can
 * be worked out by hand. The outline tests ask for points by index range and compare them with
 * known quarter turns.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "keelspan/geom2d/angles.hpp"
#include "keelspan/geom2d/bulge.hpp"

namespace keelspan {
namespace {

struct BulgeCase {
  const char* name;
  double bulge;
  Vector2 center;
  double radius;
  double start_angle;
  double end_angle;
  // Signed, positive for counter-clockwise. The end angles cannot replace it: both half circles
  // run from kPi to 0 and differ only here.
  double sweep;
  Vector2 middle;  // the arc's point halfway
};

TEST(BulgeArc, ArcsOfTheChordFromOriginToTwo) {
  const BulgeCase cases[] = {
      {"half circle counter-clockwise", 1.0, {1, 0}, 1.0, kPi, 0.0, kPi, {1, -1}},
      {"half circle clockwise", -1.0, {1, 0}, 1.0, kPi, 0.0, -kPi, {1, 1}},
      {"flatter arc", 0.5, {1, 0.75}, 1.25, std::atan2(-0.75, -1.0), std::atan2(-0.75, 1.0), 1.8545904360032244, {1, -0.5}},
  };
  for (const auto& c : cases) {
    auto arc = bulge_arc({0, 0}, {2, 0}, c.bulge);
    ASSERT_TRUE(arc) << c.name;
    EXPECT_NEAR(arc->center.x, c.center.x, 1e-12) << c.name;
    EXPECT_NEAR(arc->center.y, c.center.y, 1e-12) << c.name;
    EXPECT_NEAR(arc->radius, c.radius, 1e-12) << c.name;
    EXPECT_NEAR(arc->start_angle, c.start_angle, 1e-12) << c.name;
    EXPECT_NEAR(arc->end_angle, c.end_angle, 1e-12) << c.name;
    EXPECT_NEAR(arc->sweep, c.sweep, 1e-12) << c.name;
    // Halfway is taken along the sweep, not as the mean of the two angles, which would give kPi /
    // 2 for both half circles. Counter-clockwise it is 3 * kPi / 2, the point (1, -1).
    const double phi = arc->start_angle + 0.5 * arc->sweep;
    EXPECT_NEAR(arc->center.x + arc->radius * std::cos(phi), c.middle.x, 1e-12) << c.name;
    EXPECT_NEAR(arc->center.y + arc->radius * std::sin(phi), c.middle.y, 1e-12) << c.name;
  }
}

// Tiny values count as straight, not only exact zeros: a bulge of 1e-13 gives no arc, nor does a
// chord of 5e-13 even with a bulge of 1.
TEST(BulgeArc, DegenerateSegmentsAreStraight) {
  EXPECT_FALSE(bulge_arc({0, 0}, {2, 0}, 1e-13));
  EXPECT_FALSE(bulge_arc({0, 0}, {2, 0}, 0.0));
  EXPECT_FALSE(bulge_arc({0, 0}, {5e-13, 0}, 1.0));
  EXPECT_FALSE(bulge_arc({1, 1}, {1, 1}, 1.0));
}

TEST(BulgeArc, PointsByAngle) {
  const BulgeArc half = *bulge_arc({0, 0}, {2, 0}, 1.0);
  EXPECT_EQ(arc_points_by_angle(half, kHalfPi).size(), 3u);
  // A step of zero falls back to the default, so 180 / 7.5 = 24 pieces and one point more.
  EXPECT_EQ(arc_points_by_angle(half, 0.0).size(), 25u);  // 7.5 degree pieces
  const auto points = arc_points_by_angle(half, kHalfPi);
  EXPECT_NEAR(points[0].x, 0.0, 1e-12);
  EXPECT_NEAR(points[1].y, -1.0, 1e-12);
  EXPECT_NEAR(points[2].x, 2.0, 1e-12);
  // A subnormal step is floored: a half turn in 32,768 pieces, not a saturated count.
  EXPECT_EQ(arc_points_by_angle(half, 1e-310).size(), 32769u);
}

TEST(OutlinePoints, CircleAndEllipseInSixtyFourSteps) {
  // The last two arguments are a half-open range of indices into the 64 steps, so 0 to 64 gives
  // the whole outline without repeating its first point.
  const auto circle = circle_points_f32({1, 2}, 3, 5.0f, 0, 64);
  ASSERT_EQ(circle.size(), 64u);
  EXPECT_EQ(circle[0], (Point3f{4.0f, 2.0f, 5.0f}));
  // Index 16 of 64 is a quarter turn: (1, 2) plus (0, 3) is (1, 5).
  EXPECT_NEAR(circle[16][0], 1.0f, 1e-6f);
  EXPECT_NEAR(circle[16][1], 5.0f, 1e-6f);
  EXPECT_TRUE(circle_points_f32({0, 0}, 1, 0.0f, 10, 10).empty());
  EXPECT_TRUE(circle_points_f32({0, 0}, 1, 0.0f, 12, 3).empty());
  const auto part = circle_points_f32({0, 0}, 1, 0.0f, 16, 17);
  ASSERT_EQ(part.size(), 1u);
  // Exact equality: a point must not depend on the range it was asked for in, so that ranges made
  // separately fit together.
  EXPECT_EQ(part[0], circle_points_f32({0, 0}, 1, 0.0f, 0, 64)[16]);

  // The long half axis is (2, 0) and the ratio 0.5 makes the short one 1, so a quarter turn lands
  // on (0, 1).
  const auto ellipse = ellipse_points_f32({0, 0}, {2, 0}, 0.5, 1.0f, 0, 64);
  ASSERT_EQ(ellipse.size(), 64u);
  EXPECT_EQ(ellipse[0], (Point3f{2.0f, 0.0f, 1.0f}));
  EXPECT_NEAR(ellipse[16][0], 0.0f, 1e-6f);
  EXPECT_NEAR(ellipse[16][1], 1.0f, 1e-6f);
  EXPECT_NEAR(ellipse[32][0], -2.0f, 1e-6f);
}

}  // namespace
}  // namespace keelspan
