/*
 * Checks which key points each kind of curve reports, with their position, curve parameter and
 * kind. A table pairs each curve with its full expected list, and one loop compares the two entry
 * by entry, so the order of the points is tested as well as their values. NURBS curves have a
 * separate test because the result depends on whether the curve is closed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "keelspan/geom2d/angles.hpp"
#include "keelspan/geom2d/key_points.hpp"
#include "curve_builders.hpp"

namespace keelspan {
namespace {

using test_curves::kDeg;
using K = KeyPointKind;

// A centre does not lie at a parameter of its curve; the tables expect 0 for it.
struct Expected {
  Vector2 point;
  double param;
  KeyPointKind kind;
};

struct KeyCase {
  const char* name;
  Curve2d curve;
  std::vector<Expected> points;
};

TEST(CurveKeyPoints, PerVariant) {
  // The arc from 350 to 100 degrees sweeps 110, so its middle is at 350 + 55 = 45 degrees. The
  // quadrant at 0 degrees lies 10 into the sweep and the one at 90 lies 100 into it, giving 10/110
  // and 100/110.
  const double c350 = std::cos(350 * kDeg), s350 = std::sin(350 * kDeg);
  const double c100 = std::cos(100 * kDeg), s100 = std::sin(100 * kDeg);
  // Full turns have no ends or middle, so the circle and the full-turn arc list just centre and
  // quadrants. A quadrant that falls on an end is listed beside the end point, as in the quarter
  // ellipse. Polyline vertex i has parameter i / segments: with two segments the middles are at
  // 0.25 and 0.75. A closed polyline does not repeat its first vertex at 1.
  const KeyCase cases[] = {
      {"line", Curve2d{Curve2d::Line{{0, 0}, {4, 2}}},
       {{{0, 0}, 0, K::EndPoint}, {{4, 2}, 1, K::EndPoint}, {{2, 1}, 0.5, K::MidPoint}}},
      {"circle", Curve2d{Curve2d::Circle{{1, 1}, 2}},
       {{{1, 1}, 0, K::Centre},
        {{3, 1}, 0, K::Quadrant},
        {{1, 3}, 0.25, K::Quadrant},
        {{-1, 1}, 0.5, K::Quadrant},
        {{1, -1}, 0.75, K::Quadrant}}},
      {"arc through zero", Curve2d{Curve2d::Arc{{0, 0}, 1, 350 * kDeg, 100 * kDeg}},
       {{{c350, s350}, 0, K::EndPoint},
        {{c100, s100}, 1, K::EndPoint},
        {{std::cos(45 * kDeg), std::sin(45 * kDeg)}, 0.5, K::MidPoint},
        {{0, 0}, 0, K::Centre},
        {{1, 0}, 10.0 / 110.0, K::Quadrant},
        {{0, 1}, 100.0 / 110.0, K::Quadrant}}},
      {"full-turn arc", Curve2d{Curve2d::Arc{{0, 0}, 1, 0, kTwoPi}},
       {{{0, 0}, 0, K::Centre},
        {{1, 0}, 0, K::Quadrant},
        {{0, 1}, 0.25, K::Quadrant},
        {{-1, 0}, 0.5, K::Quadrant},
        {{0, -1}, 0.75, K::Quadrant}}},
      {"quarter ellipse", Curve2d{Curve2d::Ellipse{{0, 0}, {1, 0}, 2, 1, 0, kHalfPi}},
       {{{2, 0}, 0, K::EndPoint},
        {{0, 1}, 1, K::EndPoint},
        {{2 * std::cos(kPi / 4), std::sin(kPi / 4)}, 0.5, K::MidPoint},
        {{0, 0}, 0, K::Centre},
        {{2, 0}, 0, K::Quadrant},
        {{0, 1}, 1, K::Quadrant}}},
      {"open polyline with a clockwise bulge",
       Curve2d{Curve2d::Polyline{{{0, 0, 0}, {10, 0, -1}, {10, 10, 0}}, false}},
       {{{0, 0}, 0, K::EndPoint},
        {{5, 0}, 0.25, K::MidPoint},
        {{10, 0}, 0.5, K::EndPoint},
        {{5, 5}, 0.75, K::MidPoint},
        {{10, 5}, 0, K::Centre},
        {{10, 10}, 1, K::EndPoint}}},
      {"closed polyline", Curve2d{Curve2d::Polyline{{{0, 0, 0}, {2, 0, 0}}, true}},
       {{{0, 0}, 0, K::EndPoint}, {{1, 0}, 0.25, K::MidPoint}, {{2, 0}, 0.5, K::EndPoint}, {{1, 0}, 0.75, K::MidPoint}}},
      {"coincident two-vertex polyline", Curve2d{Curve2d::Polyline{{{3, 3, 0}, {3, 3, 0}}, false}},
       {{{3, 3}, 0, K::EndPoint}, {{3, 3}, 0.5, K::MidPoint}, {{3, 3}, 1, K::EndPoint}}},
      {"ray", Curve2d{Curve2d::Ray{{1, 2}, {1, 0}}}, {{{1, 2}, 0, K::EndPoint}}},
      {"construction line", Curve2d{Curve2d::XLine{{1, 2}, {1, 0}}}, {}},
  };
  for (const auto& c : cases) {
    const auto got = curve2d_key_points(c.curve);
    // Stops before the loop below could index past the shorter list.
    ASSERT_EQ(got.size(), c.points.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].point.x, c.points[i].point.x, 1e-12) << c.name << " " << i;
      EXPECT_NEAR(got[i].point.y, c.points[i].point.y, 1e-12) << c.name << " " << i;
      EXPECT_NEAR(got[i].param, c.points[i].param, 1e-12) << c.name << " " << i;
      EXPECT_EQ(got[i].kind, c.points[i].kind) << c.name << " " << i;
    }
  }
}

TEST(CurveKeyPoints, ClosedNurbsHasNone) {
  // The default knots are clamped, so equal first and last control points make the curve closed.
  auto loop = *NurbsCurve2d::create(2, {{0, 0}, {1, 1}, {2, 0}, {0, 0}}, {});
  EXPECT_TRUE(curve2d_key_points(Curve2d{Curve2d::Nurbs{loop}}).empty());
  auto open = *NurbsCurve2d::create(2, {{0, 0}, {1, 1}, {2, 0}}, {});
  const auto points = curve2d_key_points(Curve2d{Curve2d::Nurbs{open}});
  ASSERT_EQ(points.size(), 3u);
  // The middle follows the two ends. At 0.5 the quadratic weighs its control points 1/4, 1/2, 1/4:
  // x = 0.5 + 0.5 = 1 and y = 0.5.
  EXPECT_EQ(points[2].point, (Vector2{1, 0.5}));
}

}  // namespace
}  // namespace keelspan
