/*
 * Checks how circles, arcs, lines and ellipses become lists of world points in double precision.
 * An all-NaN point separates the strokes of one list. An entity with thickness yields a bottom
 * stroke, a top stroke and upright edges, plus side triangles for the wall between them; a thin
 * one yields a single stroke. The last tests cover the helpers underneath: wall triangles, segment
 * counts and the frame derived from a normal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "keelspan/geom2d/angles.hpp"
#include "vorn_core/geometry/wire_points.hpp"

namespace vorn {
namespace {

using keelspan::kHalfPi;
using keelspan::kPi;
using keelspan::kTwoPi;

const double kDeg = kPi / 180.0;

// The tolerance absorbs sine and cosine rounding. A NaN coordinate fails here even against NaN, so
// breaks are tested with is_break.
void expect_near(const Vector3& a, const Vector3& b, const char* what, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

bool is_break(const Vector3& p) { return std::isnan(p.x) && std::isnan(p.y) && std::isnan(p.z); }

struct CircleCountCase {
  const char* name;
  double step;
  std::size_t points;
};

// The count is the number of segments plus the repeated closing point: 2 pi over a quarter turn is
// 4, so 5. Zero, negative and NaN steps fall back to the default of 48 segments, steps above a
// quarter turn are cut to it, and tiny ones stop at 65536 segments.
TEST(CircleWire, RingCountsFollowTheStep) {
  const CircleCountCase cases[] = {
      {"quarter turn", kHalfPi, 5},   {"zero", 0.0, 49},           {"NaN", std::nan(""), 49},
      {"negative", -1.0, 49},         {"above a quarter", kPi, 5}, {"pi / 16", kPi / 16, 33},
      {"subnormal is floored", 4.9e-324, 65537},
  };
  const zaruziru::Circle c({0, 0, 0}, 1);
  for (const auto& k : cases) EXPECT_EQ(circle_wire_points(c, k.step).points.size(), k.points) << k.name;
  const auto wire = circle_wire_points(c, kHalfPi);
  const std::vector<Vector3> ring{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
  for (std::size_t i = 0; i < ring.size(); ++i) expect_near(wire.points[i], ring[i], "ring");
  EXPECT_TRUE(wire.side_triangles.empty());
  EXPECT_EQ(wire.radius, 1.0);
}

// The centre is given in the circle's own frame. For a normal of -z the x axis is (-1, 0, 0) and
// the y axis (0, 1, 0), so (2, 3, 4) lands at (-2, 3, -4), and the ring runs from -x to +y.
TEST(CircleWire, DownwardNormalRunsClockwise) {
  zaruziru::Circle c({2, 3, 4}, 1);
  c.normal = {0, 0, -1};
  const auto wire = circle_wire_points(c, kHalfPi);
  EXPECT_EQ(wire.center, (Vector3{-2, 3, -4}));
  expect_near(wire.points[0], {-2 - 1, 3, -4}, "first");
  expect_near(wire.points[1], {-2, 3 + 1, -4}, "second");
}

// A thick circle ignores the step and uses 64 segments. The points are 65 + break + 65 + break,
// then four edges of two points with three breaks between them: 132 + 11 = 143. Each segment's
// wall is two triangles, so 64 * 6 = 384 corners.
TEST(CircleWire, ThickCircleHasTwoRingsAndFourEdges) {
  zaruziru::Circle c({0, 0, 0}, 1);
  c.thickness = 2;
  for (double step : {0.0, kHalfPi, 0.01}) {
    const auto wire = circle_wire_points(c, step);
    ASSERT_EQ(wire.points.size(), 143u);
    EXPECT_EQ(wire.side_triangles.size(), 384u);
    EXPECT_TRUE(is_break(wire.points[65]));
    expect_near(wire.points[66], {1, 0, 2}, "top ring");
    EXPECT_TRUE(is_break(wire.points[131]));
    expect_near(wire.points[132], {1, 0, 0}, "edge bottom");
    expect_near(wire.points[133], {1, 0, 2}, "edge top");
    expect_near(wire.points[135], {0, 1, 0}, "second edge");
    expect_near(wire.points[142], {0, -1, 2}, "last edge");
  }
}

// The default step is 7.5 degrees: 20 / 7.5 rounds up to 3 segments and 4 points, 340 / 7.5 to 46
// and 47. Equal angles mean a full circle for a thin arc but zero sweep for a thick one, which has
// 32 segments whatever its sweep.
TEST(ArcWire, SweepsOfThinAndThickArcs) {
  auto thin = [](double a0, double a1) { return arc_wire_points(zaruziru::Arc({0, 0, 0}, 1, a0, a1), 0.0); };
  EXPECT_EQ(thin(350 * kDeg, 10 * kDeg).points.size(), 4u);   // 20 degrees
  EXPECT_EQ(thin(10 * kDeg, 350 * kDeg).points.size(), 47u);  // 340 degrees
  EXPECT_EQ(thin(1.0, 1.0).points.size(), 49u);               // a full circle
  expect_near(thin(350 * kDeg, 10 * kDeg).points.back(), {std::cos(10 * kDeg), std::sin(10 * kDeg), 0}, "end");

  zaruziru::Arc thick({0, 0, 0}, 1, 1.0, 1.0);
  thick.thickness = 3;
  const auto flat = arc_wire_points(thick, 0.0);
  ASSERT_EQ(flat.points.size(), 2u * 33 + 7);
  for (int i = 1; i < 33; ++i) EXPECT_EQ(flat.points[i], flat.points[0]);  // zero sweep
  thick.end_angle = 1.0 + kHalfPi;
  const auto wire = arc_wire_points(thick, 0.0);
  EXPECT_EQ(wire.side_triangles.size(), 32u * 6);
  expect_near(wire.points[32], {std::cos(1.0 + kHalfPi), std::sin(1.0 + kHalfPi), 0}, "ring end");
  expect_near(wire.points.back(), {std::cos(1.0 + kHalfPi), std::sin(1.0 + kHalfPi), 3}, "end edge top");
}

TEST(LineWire, ThinAndThick) {
  zaruziru::Line l({0, 0, 0}, {1, 0, 0});
  const auto thin = line_wire_points(l);
  EXPECT_EQ(thin.points, (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}}));
  EXPECT_EQ(thin.end_points, thin.points);
  // A thickness this small counts as none, so no walls or edges appear.
  l.thickness = 1e-11;
  EXPECT_EQ(line_wire_points(l).points.size(), 2u);
  l.thickness = 0.5;
  const auto thick = line_wire_points(l);
  const std::vector<Vector3> expected{{0, 0, 0},   {1, 0, 0}, kBreakPoint, {0, 0, 0.5}, {1, 0, 0.5}, kBreakPoint,
                                      {0, 0, 0},   {0, 0, 0.5}, kBreakPoint, {1, 0, 0},   {1, 0, 0.5}};
  // The break points are NaN and never compare equal, so the lists are compared element by
  // element.
  ASSERT_EQ(thick.points.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (is_break(expected[i])) {
      EXPECT_TRUE(is_break(thick.points[i])) << i;
    } else {
      EXPECT_EQ(thick.points[i], expected[i]) << i;
    }
  }
  EXPECT_EQ(thick.side_triangles,
            (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {1, 0, 0.5}, {0, 0, 0}, {1, 0, 0.5}, {0, 0, 0.5}}));
}

TEST(EllipseWire, PointsAndRefusals) {
  zaruziru::Ellipse e;
  e.center = {0, 0, 0};
  e.major_axis = {2, 0, 0};
  e.minor_axis_ratio = 0.5;
  e.start_parameter = 0;
  e.end_parameter = kTwoPi;
  const auto wire = ellipse_wire_points(e, 0.0);
  ASSERT_TRUE(wire);
  expect_near(wire->points.front(), {2, 0, 0}, "start");
  expect_near(wire->points.back(), {2, 0, 0}, "end");
  // The refinement halves [0, 1] at least twice: the point a quarter of the way along, on the minor
  // axis, is one of the samples.
  EXPECT_TRUE(std::any_of(wire->points.begin(), wire->points.end(), [](const Vector3& p) {
    return std::abs(p.x) < 1e-12 && std::abs(p.y - 1) < 1e-12 && p.z == 0;
  }));
  EXPECT_FALSE(wire->budget_reached);

  // Each refusal starts from a fresh copy of the good ellipse, so one fault alone must cause it.
  // Here the end lies 7 behind the start, more than a full turn of about 6.283.
  auto refused = e;
  refused.start_parameter = 7;
  refused.end_parameter = 0;
  EXPECT_FALSE(ellipse_wire_points(refused, 0.0));
  refused = e;
  refused.minor_axis_ratio = std::nan("");
  EXPECT_FALSE(ellipse_wire_points(refused, 0.0));
  refused = e;
  refused.major_axis = {0, 0, 0};
  EXPECT_FALSE(ellipse_wire_points(refused, 0.0));
  refused = e;
  refused.major_axis = {0, 0, 5};  // along the normal: nothing in the plane
  EXPECT_FALSE(ellipse_wire_points(refused, 0.0));

  // A zero minor axis gives a flat ellipse whose tangent vanishes only at its two tips: the refinement
  // goes deep there alone and stays within the budget of one interval.
  auto flat = e;
  flat.minor_axis_ratio = 0.0;
  const auto line_like = ellipse_wire_points(flat, kPi / 16);
  ASSERT_TRUE(line_like);
  EXPECT_LE(line_like->points.size(), 1 + keelspan::interval_point_allowance(kPi / 16));
}

// The normal is +x, so each sample keeps x = 4. The half axes are 3 along y and 3 * 1/3 = 1 along
// z, which makes u * u + v * v equal 1 on the curve.
TEST(EllipseWire, TiltedPlane) {
  zaruziru::Ellipse e;
  e.normal = {1, 0, 0};
  e.center = {4, 1, 2};
  e.major_axis = {0, 3, 0};
  e.minor_axis_ratio = 1.0 / 3;
  const auto wire = ellipse_wire_points(e, 0.0);
  ASSERT_TRUE(wire);
  for (const Vector3& p : wire->points) {
    EXPECT_NEAR(p.x, 4, 1e-12);
    const double u = (p.y - 1) / 3, v = (p.z - 2) / 1;
    EXPECT_NEAR(u * u + v * v, 1.0, 1e-12);
  }
}

// Each segment inside a run gives two triangles, 6 corners. A lone point gives none, and leading
// or doubled breaks add nothing: the second list has the segments a-b and c-a, so 12.
TEST(ExtrusionSideTriangles, RunsAndBreaks) {
  const Vector3 a{0, 0, 0}, b{1, 0, 0}, c{5, 5, 5};
  const Vector3 up{0, 0, 1};
  EXPECT_EQ(extrusion_side_triangles(std::vector<Vector3>{a, b, kBreakPoint, c}, up).size(), 6u);
  EXPECT_EQ(extrusion_side_triangles(std::vector<Vector3>{kBreakPoint, a, b, kBreakPoint, kBreakPoint, c, a}, up).size(),
            12u);
  EXPECT_TRUE(extrusion_side_triangles(std::vector<Vector3>{a}, up).empty());
  EXPECT_TRUE(extrusion_side_triangles(std::vector<Vector3>{}, up).empty());
}

// A value a rounding error above a whole number snaps down to it, so noise adds no extra segment.
// Results stay between 1 and UINT64_MAX; 2e19 is above 2^64, where a plain cast would be
// undefined.
TEST(WireFrames, SnappedCeilAndObjectFrame) {
  EXPECT_EQ(snapped_ceil(48.00000000000001), 48u);
  EXPECT_EQ(snapped_ceil(48.001), 49u);
  EXPECT_EQ(snapped_ceil(0.2), 1u);
  EXPECT_EQ(snapped_ceil(-3), 1u);
  EXPECT_EQ(snapped_ceil(std::nan("")), 1u);
  EXPECT_EQ(snapped_ceil(std::numeric_limits<double>::infinity()), UINT64_MAX);
  EXPECT_EQ(snapped_ceil(2e19), UINT64_MAX);
  EXPECT_EQ(snapped_ceil(kTwoPi / keelspan::kDefaultAngleStep), 48u);

  // A tilt this small is treated as none, so the x axis is exactly (1, 0, 0).
  const ObjectFrame plan = object_frame({5e-11, -5e-11, 1});
  EXPECT_EQ(plan.x_axis, (Vector3{1, 0, 0}));
  // A stored normal that is not a unit vector: Ay = N x Ax is not normalised again.
  const ObjectFrame scaled = object_frame({0, 0, -2});
  EXPECT_EQ(scaled.x_axis, (Vector3{-1, 0, 0}));
  EXPECT_EQ(scaled.y_axis, (Vector3{0, 2, 0}));
  EXPECT_EQ(object_point_to_world({1, 2}, {0, 0, 1}, 3), (Vector3{1, 2, 3}));
  // A zero or infinite normal has no direction to scale to length 1, so +z stands in.
  EXPECT_EQ(wire_unit_normal({0, 0, 0}), (Vector3{0, 0, 1}));
  EXPECT_EQ(wire_unit_normal({0, 0, std::numeric_limits<double>::infinity()}), (Vector3{0, 0, 1}));
  EXPECT_EQ(wire_unit_normal({0, 3, 0}), (Vector3{0, 1, 0}));
}

}  // namespace
}  // namespace vorn
