/*
 * Checks curve evaluation, derivatives, projection, distance and polyline splitting against values
 * worked by hand from simple shapes. The small builders make the curves, and tables of named cases
 * feed them to the free functions under test, with the name printed on failure. Parameters are
 * normalised: a bounded curve runs from 0 to 1, and a polyline gives each segment an equal share
 * of that range whatever its length. The derivative test leans on point evaluation, so an error
 * there shows up in both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "keelspan/geom2d/angles.hpp"
#include "keelspan/geom2d/curve.hpp"
#include "curve_builders.hpp"

namespace keelspan {
namespace {

using test_curves::kDeg;

using test_curves::line;
// Angles are in radians and the arc runs counter-clockwise from a0 to a1. An a1 below a0 passes
// through zero: 350 to 10 degrees is a sweep of 20.
Curve2d arc(Vector2 c, double r, double a0, double a1) { return Curve2d{Curve2d::Arc{c, r, a0, a1}}; }
// Centre (1, 2), major axis along +y with radius 3, minor radius 1 along -x. A quarter of the full
// turn is therefore (1, 2) + (-1, 0) = (0, 2).
Curve2d ellipse(double start, double end) { return Curve2d{Curve2d::Ellipse{{1, 2}, {0, 1}, 3, 1, start, end}}; }
using test_curves::polyline;
// The empty knot list makes create supply clamped uniform knots, so the curve ends on its last
// control point, (6, 1). Five control points are enough for degree 3, which the dereference relies
// on.
Curve2d cubic() {
  return Curve2d{Curve2d::Nurbs{*NurbsCurve2d::create(3, {{0, 0}, {1, 2}, {3, 2}, {4, 0}, {6, 1}}, {})}};
}

void expect_near(const Vector2& got, const Vector2& want, double tol, const char* what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
}

struct PointCase {
  const char* name;
  Curve2d curve;
  double t;
  Vector2 expected;
};

TEST(CurvePointAt, EveryVariant) {
  // Polyline parameters scale by the segment count: 5/6 on the closed triangle is 5/6 * 3 = 2.5,
  // the middle of the third, closing segment from (2, 2) to (0, 0), hence (1, 1). Bulge -1 is a
  // clockwise half circle, so from (0, 0) to (2, 0) it passes over (1, 1).
  const PointCase cases[] = {
      {"line past its end", line({0, 0}, {2, 0}), 1.5, {3, 0}},
      {"circle quarter", Curve2d{Curve2d::Circle{{1, 1}, 2}}, 0.25, {1, 3}},
      {"arc through zero", arc({0, 0}, 1, 350 * kDeg, 10 * kDeg), 0.5, {1, 0}},
      {"ellipse along its minor axis", ellipse(0, kTwoPi), 0.25, {0, 2}},
      {"ellipse span above a turn", ellipse(0, 7), 1.0, Vector2{1, 2} + Vector2{0, 1} * (3 * std::cos(7.0)) +
                                                               Vector2{-1, 0} * std::sin(7.0)},
      {"polyline middle of second segment", polyline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, false), 0.75, {2, 1}},
      {"clockwise bulge runs clockwise", polyline({{0, 0, -1}, {2, 0, 0}}, false), 0.5, {1, 1}},
      {"closed polyline closing segment", polyline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, true), 5.0 / 6.0, {1, 1}},
      {"empty polyline", polyline({}, false), 0.3, {0, 0}},
      {"single vertex", polyline({{4, 5, 0}}, false), 0.3, {4, 5}},
      {"nurbs clamps t", cubic(), 1.5, {6, 1}},
      {"ray", Curve2d{Curve2d::Ray{{1, 1}, {0, 2}}}, 3, {1, 7}},
      {"construction line backwards", Curve2d{Curve2d::XLine{{1, 1}, {1, 0}}}, -4, {-3, 1}},
  };
  for (const auto& c : cases) expect_near(curve2d_point_at(c.curve, c.t), c.expected, 1e-12, c.name);
}

struct DerivativeCase {
  const char* name;
  Curve2d curve;
};

TEST(CurveDerivative, MatchesCentralDifferences) {
  const DerivativeCase cases[] = {
      {"line", line({1, 2}, {4, -2})},
      {"circle", Curve2d{Curve2d::Circle{{1, 1}, 2}}},
      {"arc", arc({0, 0}, 2, 30 * kDeg, 300 * kDeg)},
      {"ellipse", ellipse(0.3, 2.0)},
      {"straight polyline", polyline({{0, 0, 0}, {3, 1, 0}, {3, 4, 0}}, false)},
      {"counter-clockwise bulges", polyline({{0, 0, 0.5}, {3, 1, 0.3}, {3, 4, 0}}, false)},
      {"clockwise bulges", polyline({{0, 0, -0.5}, {3, 1, -0.3}, {3, 4, 0}}, true)},
      {"nurbs", cubic()},
  };
  // Small enough for the truncation error, which falls with h squared, and large enough that
  // rounding divided by 2h stays far below the 1e-5 tolerance.
  const double h = 1e-6;
  for (const auto& c : cases) {
    // None of these values is within h of a polyline joint (1/2 for two segments, 1/3 and 2/3 for
    // three). A difference taken across a joint would mix two segments.
    for (double t : {0.1, 0.3, 0.45, 0.8}) {
      const Vector2 numeric = (curve2d_point_at(c.curve, t + h) - curve2d_point_at(c.curve, t - h)) / (2 * h);
      const Vector2 d = curve2d_derivative(c.curve, t);
      // Makes the tolerance relative for long derivatives and absolute for short ones.
      const double scale = std::max(1.0, d.length());
      EXPECT_NEAR(d.x, numeric.x, 1e-5 * scale) << c.name << " at " << t;
      EXPECT_NEAR(d.y, numeric.y, 1e-5 * scale) << c.name << " at " << t;
    }
  }
}

TEST(CurveDerivative, PolylineEdgeRules) {
  // One vertex makes no segment, so the derivative is zero.
  EXPECT_EQ(curve2d_derivative(polyline({{1, 1, 0}}, false), 0.5), (Vector2{0, 0}));
  // At t = 1 the last segment's derivative, times the segment count.
  const Curve2d p = polyline({{0, 0, 0}, {1, 0, 0}, {1, 3, 0}}, false);
  expect_near(curve2d_derivative(p, 1.0), {0, 6}, 1e-9, "end");
  // A clockwise half circle from (0, 0) over (1, 1) to (2, 0) runs along +x at its top.
  const Curve2d cw = polyline({{0, 0, -1}, {2, 0, 0}}, false);
  // The half circle has radius 1 and length pi, covered in one unit of t, so the speed is pi all
  // along it.
  expect_near(curve2d_derivative(cw, 0.5), {kPi, 0}, 1e-9, "clockwise half circle");
  expect_near(curve2d_derivative(cw, 0.0), {0, kPi}, 1e-9, "clockwise half circle start");
}

TEST(CurveClosestParam, PerVariantRules) {
  EXPECT_NEAR(curve2d_closest_param(line({0, 0}, {2, 0}), {3, 1}), 1.5, 1e-15);
  // A line without length has no direction to project on and answers 0.
  EXPECT_EQ(curve2d_closest_param(line({1, 1}, {1, 1}), {3, 1}), 0.0);
  EXPECT_NEAR(curve2d_closest_param(Curve2d{Curve2d::Circle{{0, 0}, 1}}, {0, -5}), 0.75, 1e-15);
  const Curve2d a = arc({0, 0}, 1, 0, kHalfPi);
  // Counted counter-clockwise from the start, the point lies at about 6.27 radians, past the
  // quarter turn's end, so the answer is the far end.
  EXPECT_EQ(curve2d_closest_param(a, {1, -0.01}), 1.0);  // just before the start
  EXPECT_NEAR(curve2d_closest_param(a, {1, 1}), 0.5, 1e-15);
  // Ellipse parameters are not clamped to the span.
  EXPECT_NEAR(curve2d_closest_param(ellipse(0, kHalfPi), {1, 2 - 3}), 2.0, 1e-12);
  // Polyline ties go to the earlier segment: (0, 1) and (2, 1) are equally near (1, 2).
  const Curve2d u_shape = polyline({{0, 1, 0}, {0, 0, 0}, {2, 0, 0}, {2, 1, 0}}, false);
  EXPECT_EQ(curve2d_closest_param(u_shape, {1, 2}), 0.0);
  EXPECT_EQ(curve2d_closest_param(polyline({{0, 0, 0}}, true), {2, 2}), 0.0);
  EXPECT_NEAR(curve2d_closest_param(polyline({{0, 0, -1}, {2, 0, 0}}, false), {1, 3}), 0.5, 1e-12);
}

TEST(CurveDistance, ComparesTheNearestPointWithBothEnds) {
  const Curve2d a = arc({0, 0}, 1, 0, kHalfPi);
  // The point just before the start is projected to the end, but the start is nearer.
  const CurveProximity before = curve2d_distance(a, {1, -0.01});
  EXPECT_EQ(before.param, 0.0);
  EXPECT_NEAR(before.distance, 0.01, 1e-12);
  const CurveProximity beyond = curve2d_distance(line({0, 0}, {2, 0}), {3, 1});
  // Projection alone gives 1.5 here, as tested above; the distance keeps to the segment and
  // measures from (2, 0) to (3, 1).
  EXPECT_EQ(beyond.param, 1.0);
  EXPECT_NEAR(beyond.distance, std::sqrt(2.0), 1e-15);
  const CurveProximity behind_ray = curve2d_distance(Curve2d{Curve2d::Ray{{0, 0}, {1, 0}}}, {-2, 1});
  // A ray is bounded at its start, while the construction line below keeps its negative parameter.
  EXPECT_EQ(behind_ray.param, 0.0);
  const CurveProximity on_xline = curve2d_distance(Curve2d{Curve2d::XLine{{0, 0}, {1, 0}}}, {-2, 1});
  EXPECT_EQ(on_xline.param, -2.0);
  EXPECT_EQ(on_xline.distance, 1.0);
}

TEST(PolylineSegments, LinesAndCounterClockwiseArcs) {
  EXPECT_TRUE(polyline_segments(std::vector<BulgeVertex>{{0, 0, 1}}, true).empty());
  const std::vector<BulgeVertex> v{{0, 0, 1}, {2, 0, -1}, {2, 2, 0}};
  const auto open = polyline_segments(v, false);
  ASSERT_EQ(open.size(), 2u);
  const auto* ccw = open[0].get_if<Curve2d::Arc>();
  ASSERT_TRUE(ccw);
  EXPECT_NEAR(ccw->start_angle, kPi, 1e-12);
  // The end is stored as 2 pi, not wrapped to 0, so it stays above the start angle.
  EXPECT_NEAR(ccw->end_angle, kPi + kPi, 1e-12);
  const auto* cw = open[1].get_if<Curve2d::Arc>();
  ASSERT_TRUE(cw);
  // Clockwise from (2, 0) to (2, 2): stored counter-clockwise from (2, 2).
  EXPECT_NEAR(cw->start_angle, kHalfPi, 1e-12);
  EXPECT_NEAR(cw->end_angle, kHalfPi + kPi, 1e-12);
  const auto closed = polyline_segments(v, true);
  // Closing adds a segment from the last vertex to the first; that vertex has bulge 0, so the
  // segment is a line.
  ASSERT_EQ(closed.size(), 3u);
  EXPECT_EQ(closed[2], line({2, 2}, {0, 0}));
}

}  // namespace
}  // namespace keelspan
