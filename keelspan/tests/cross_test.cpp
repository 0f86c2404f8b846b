/*
 * Tests where plane curves cross, which parameter a point has on a curve, whether a point lies in
 * a region, and which parts of a curve lie inside one. The later tests lean on the earlier ideas:
 * regions are plain lists of boundary curves, and the inside parts are given as parameter
 * intervals cut at the boundary. Parameters follow the kind of curve: 0 to 1 along a segment,
 * multiples of the direction on a ray or XLine, and the fraction of a turn on a circle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "keelspan/geom2d/angles.hpp"
#include "keelspan/geom2d/cross.hpp"
#include "curve_builders.hpp"

namespace keelspan {
namespace {

constexpr double kTol = 1e-6;
// Where the circle of radius 2 meets the ellipse x^2 / 9 + y^2 = 1.
const double kX = std::sqrt(27.0 / 8.0);
// Subtracting the ellipse's equation from x^2 + y^2 = 4 gives 8 x^2 / 9 = 3, so x^2 = 27 / 8 and
// y^2 = 4 - 27 / 8 = 0.625.
const double kY = std::sqrt(0.625);

using test_curves::line;
Curve2d circle(Vector2 c, double r) { return Curve2d{Curve2d::Circle{c, r}}; }

// Four separate segments, counter-clockwise from the origin, each starting exactly where the one
// before ends so that the boundary has no gap.
std::vector<Curve2d> square(double size) {
  return {line({0, 0}, {size, 0}), line({size, 0}, {size, size}), line({size, size}, {0, size}), line({0, size}, {0, 0})};
}

struct CrossCase {
  const char* name;
  Curve2d a;
  Curve2d b;
  // Listed in order along curve a, since the test compares index by index: the reversed line
  // through the circle expects the same two points swapped.
  std::vector<Vector2> points;
};

TEST(CurveIntersections, PairsOfCurves) {
  // At y = 1.5 this becomes x^2 - 4x + 3 = 0, which is why the row with the arch expects x = 1 and
  // x = 3.
  const NurbsCurve2d arch = *NurbsCurve2d::create(2, {{0, 0}, {2, 4}, {4, 0}}, {});  // y = 2x - x^2 / 2
  const CrossCase cases[] = {
      {"crossing segments", line({0, 0}, {2, 2}), line({0, 2}, {2, 0}), {{1, 1}}},
      {"segments that meet only when extended", line({0, 0}, {1, 1}), line({3, 0}, {4, -1}), {}},
      {"segments end to end", line({0, 0}, {1, 0}), line({1, 0}, {1, 5}), {{1, 0}}},
      {"parallel", line({0, 0}, {1, 0}), line({0, 1}, {1, 1}), {}},
      {"collinear", line({0, 0}, {1, 0}), line({2, 0}, {3, 0}), {}},
      {"line through a circle", line({-2, 0}, {2, 0}), circle({0, 0}, 1), {{-1, 0}, {1, 0}}},
      {"line through a circle, reversed", line({2, 0}, {-2, 0}), circle({0, 0}, 1), {{1, 0}, {-1, 0}}},
      {"tangent line", line({-2, 1}, {2, 1}), circle({0, 0}, 1), {{0, 1}}},
      {"circles touching outside", circle({0, 0}, 1), circle({2, 0}, 1), {{1, 0}}},
      {"concentric circles", circle({0, 0}, 1), circle({0, 0}, 2), {}},
      {"line across an ellipse", line({-5, 0}, {5, 0}), Curve2d{Curve2d::Ellipse{{0, 0}, {1, 0}, 3, 1, 0, 0}},
       {{-3, 0}, {3, 0}}},
      {"line across a polyline", line({1, -1}, {1, 5}), Curve2d{Curve2d::Polyline{{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, false}},
       {{1, 0}, {1, 2}}},
      {"line across a nurbs arch", line({0, 1.5}, {4, 1.5}), Curve2d{Curve2d::Nurbs{arch}}, {{1, 1.5}, {3, 1.5}}},
      {"circle across an ellipse", circle({0, 0}, 2), Curve2d{Curve2d::Ellipse{{0, 0}, {1, 0}, 3, 1, 0, 0}},
       {{kX, kY}, {-kX, kY}, {-kX, -kY}, {kX, -kY}}},
  };
  for (const auto& c : cases) {
    const auto found = curve2d_intersections(c.a, c.b, kTol);
    // Must stop here on a mismatch, because the loop below uses the indices of found to read
    // c.points.
    ASSERT_EQ(found.size(), c.points.size()) << c.name;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_NEAR(found[i].point.x, c.points[i].x, 1e-5) << c.name << i;
      EXPECT_NEAR(found[i].point.y, c.points[i].y, 1e-5) << c.name << i;
      if (i > 0) {
        EXPECT_LE(found[i - 1].param_a, found[i].param_a) << c.name;
      }
    }
  }
}

TEST(CurveIntersections, ParametersOfEndToEndSegments) {
  const auto found = curve2d_intersections(line({0, 0}, {1, 0}), line({1, 0}, {1, 5}), kTol);
  ASSERT_EQ(found.size(), 1u);
  // The shared point (1, 0) is the end of the first segment and the start of the second. Both
  // parameters are compared exactly, so they must land on the ends and not merely near them.
  EXPECT_EQ(found[0].param_a, 1.0);
  EXPECT_EQ(found[0].param_b, 0.0);
}

TEST(CurveIntersections, CornerCrossingsMergeIntoOne) {
  // A ray through the square's corner meets two of its sides there.
  const Curve2d ray{Curve2d::Ray{{-1, -1}, {1, 1}}};
  std::vector<CurveIntersection> all;
  for (const Curve2d& side : square(2)) {
    for (const auto& x : curve2d_intersections(ray, side, kTol)) all.push_back(x);
  }
  EXPECT_EQ(all.size(), 4u);  // both corners, each from two sides
  const Curve2d diagonal_polyline{Curve2d::Polyline{{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, true}};
  // The same square as one closed polyline gives each corner once: crossings merge within one
  // call, while the four separate calls above cannot know of each other.
  EXPECT_EQ(curve2d_intersections(ray, diagonal_polyline, kTol).size(), 2u);
}

// The NaN center spoils every point of the ellipse, and the answer must be an empty list, not
// crossings with NaN in them.
TEST(CurveIntersections, NonFiniteCurvesHaveNoCrossings) {
  const double nan = std::nan("");
  const Curve2d broken{Curve2d::Ellipse{{nan, 0}, {1, 0}, 3, 1, 0, 0}};
  EXPECT_TRUE(curve2d_crossings(broken, circle({0, 0}, 1), kTol).empty());
}

TEST(ParamOnCurve, RangesAndTolerance) {
  EXPECT_FALSE(param_on_curve(line({0, 0}, {1, 0}), {2, 0}, kTol));
  // The point lies 1e-10 past the end, within kTol, and the parameter comes back as exactly 1.0,
  // not slightly above it.
  EXPECT_EQ(*param_on_curve(line({0, 0}, {1, 0}), {1 + 1e-10, 0}, kTol), 1.0);
  EXPECT_FALSE(param_on_curve(line({0, 0}, {1, 0}), {0.5, 0.1}, kTol));
  // An XLine runs both ways, so a negative parameter is valid; the same point is refused on the
  // ray below, which starts at 0.
  EXPECT_EQ(*param_on_curve(Curve2d{Curve2d::XLine{{0, 0}, {1, 0}}}, {-7, 0}, kTol), -7.0);
  EXPECT_FALSE(param_on_curve(Curve2d{Curve2d::Ray{{0, 0}, {1, 0}}}, {-7, 0}, kTol));
  // (0, -1) is at 270 degrees counter-clockwise from +x, three quarters of a turn.
  EXPECT_NEAR(*param_on_curve(circle({0, 0}, 1), {0, -1}, kTol), 0.75, 1e-15);
}

// A region may be bounded by several segments or by one closed curve. Its boundary counts as
// inside, and an empty boundary contains nothing.
TEST(PointInRegion, SquareAndCircle) {
  const auto box = square(2);
  EXPECT_TRUE(point_in_region(box, {1, 1}, kTol));
  EXPECT_TRUE(point_in_region(box, {0, 1}, kTol));  // on the boundary
  EXPECT_FALSE(point_in_region(box, {3, 1}, kTol));
  EXPECT_FALSE(point_in_region(box, {-1, -1}, kTol));
  EXPECT_FALSE(point_in_region({}, {1, 1}, kTol));
  const std::vector<Curve2d> round{circle({0, 0}, 1)};
  EXPECT_TRUE(point_in_region(round, {0.2, 0.3}, kTol));
  EXPECT_FALSE(point_in_region(round, {1.2, 0.3}, kTol));
}

TEST(PointInRegion, ProbeThroughACornerTakesTheNextDirection) {
  // The +x probes from (1, 2) and (-1, 2) pass through the diamond's corners, where its open sides
  // end; the second direction decides.
  const std::vector<Curve2d> diamond{line({2, 0}, {4, 2}), line({4, 2}, {2, 4}), line({2, 4}, {0, 2}), line({0, 2}, {2, 0})};
  EXPECT_TRUE(point_in_region(diamond, {1, 2}, kTol));
  // This +x probe passes through both (0, 2) and (4, 2), while the one from (1, 2) meets only (4,
  // 2).
  EXPECT_FALSE(point_in_region(diamond, {-1, 2}, kTol));
  EXPECT_FALSE(point_in_region(diamond, {5, 2}, kTol));
}

TEST(CurveInsideIntervals, CutsCurvesAtTheBoundary) {
  const auto box = square(10);
  EXPECT_TRUE(curve_inside_intervals({}, line({1, 1}, {2, 2}), kTol).empty());
  const auto inside = curve_inside_intervals(box, line({1, 1}, {2, 2}), kTol);
  ASSERT_EQ(inside.size(), 1u);
  // A curve that stays inside without meeting the boundary keeps its whole range as one interval.
  EXPECT_EQ(inside[0], (std::pair<double, double>{0.0, 1.0}));
  EXPECT_TRUE(curve_inside_intervals(box, line({11, 1}, {12, 2}), kTol).empty());
  const auto across = curve_inside_intervals(box, Curve2d{Curve2d::XLine{{-5, 5}, {1, 0}}}, kTol);
  ASSERT_EQ(across.size(), 1u);
  // The line starts at x = -5 with direction (1, 0), so it enters at x = 0 with parameter 5 and
  // leaves at x = 10 with parameter 15.
  EXPECT_NEAR(across[0].first, 5.0, 1e-9);
  EXPECT_NEAR(across[0].second, 15.0, 1e-9);
  const auto half = curve_inside_intervals(box, line({5, 5}, {15, 5}), kTol);
  ASSERT_EQ(half.size(), 1u);
  EXPECT_NEAR(half[0].first, 0.0, 1e-12);
  // The segment runs from x = 5 to x = 15, so the side at x = 10 cuts it halfway.
  EXPECT_NEAR(half[0].second, 0.5, 1e-9);
  EXPECT_TRUE(curve_inside_intervals(box, Curve2d{Curve2d::XLine{{-5, 50}, {1, 0}}}, kTol).empty());
  // A circle crossing the square's right side: the part inside.
  const auto arc_part = curve_inside_intervals(box, circle({10, 5}, 2), kTol);
  ASSERT_EQ(arc_part.size(), 1u);
  // The circle's center lies on the side x = 10, which it crosses at a quarter and at three
  // quarters of a turn; the left half between them is inside.
  EXPECT_NEAR(arc_part[0].first, 0.25, 1e-6);
  EXPECT_NEAR(arc_part[0].second, 0.75, 1e-6);
}

TEST(CurvePiece, DeviationAndBox) {
  const CurvePiece straight = CurvePiece::make(line({0, 0}, {4, 0}), 0, 1);
  EXPECT_EQ(straight.deviation, 0.0);
  EXPECT_EQ(straight.box_min, (Vector2{0, 0}));
  EXPECT_EQ(straight.box_max, (Vector2{4, 0}));
  const CurvePiece half = CurvePiece::make(circle({0, 0}, 1), 0, 0.5);
  // The half circle's chord runs from (1, 0) to (-1, 0), and the arc's top at (0, 1) is 1 away
  // from it.
  EXPECT_NEAR(half.deviation, 1.0, 1e-12);
  EXPECT_NEAR(half.box_min.y, -1.0, 1e-12);
  // The box is wider than the arc, whose y runs from 0 to 1: that range is grown by the deviation
  // of 1 on both sides, giving -1 to 2.
  EXPECT_NEAR(half.box_max.y, 2.0, 1e-12);
  EXPECT_TRUE(curve2d_is_closed(circle({0, 0}, 1)));
  // Equal start and end angles mean a full turn, as in arc_sweep, and so a closed arc.
  EXPECT_TRUE(curve2d_is_closed(Curve2d{Curve2d::Arc{{0, 0}, 1, 1, 1}}));
  EXPECT_FALSE(curve2d_is_closed(Curve2d{Curve2d::Arc{{0, 0}, 1, 0, 1}}));
  // Both ends coincide, yet a segment does not count as closed.
  EXPECT_FALSE(curve2d_is_closed(line({0, 0}, {0, 0})));
}

}  // namespace
}  // namespace keelspan
