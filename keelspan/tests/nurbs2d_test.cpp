/*
 * Checks planar NURBS curves from construction through evaluation to closest-point search and
 * interpolation. Construction refuses an impossible degree but replaces unusable knots or weights
 * with defaults, so a curve that exists can be evaluated. Many checks use a rational quarter
 * circle, whose points, radius and tangents are known exactly. Evaluation takes parameters in the
 * curve's own knot domain, while the closest-point search answers in 0 to 1. Interpolated curves
 * are cubics, tested through their knots, control points and end derivatives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "keelspan/geom2d/nurbs.hpp"

namespace keelspan {
namespace {

// The cosine of 45 degrees: both the middle weight that turns the quadratic into a circular arc
// and each coordinate of that arc's midpoint.
const double kHalfRoot2 = std::sqrt(0.5);

// A quarter of the unit circle as a rational quadratic Bezier piece.
NurbsCurve2d quarter_circle() {
  // Three equal knots at each end, one more than the degree, clamp the curve to its first and last
  // control points over the domain 0 to 1.
  return *NurbsCurve2d::create(2, {{1, 0}, {1, 1}, {0, 1}}, {0, 0, 0, 1, 1, 1}, std::vector<double>{1, kHalfRoot2, 1});
}

struct KnotCase {
  const char* name;
  std::uint32_t degree;
  std::size_t controls;
  std::vector<double> given;
  std::vector<double> used;
};

TEST(NurbsCreate, ReplacesUnusableKnots) {
  // A usable list has controls + degree + 1 finite knots that never decrease. Otherwise clamped
  // uniform knots take its place: five controls of degree 2 need 8 knots, three at each end and
  // two between, at 1/3 and 2/3. The kept case shows that the domain need not start at 0.
  const KnotCase cases[] = {
      {"wrong length, cubic", 3, 4, {0, 1}, {0, 0, 0, 0, 1, 1, 1, 1}},
      {"wrong length, quadratic of five", 2, 5, {}, {0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1}},
      {"decreasing", 2, 3, {0, 0, 1, 0.5, 1, 1}, {0, 0, 0, 1, 1, 1}},
      {"not finite", 1, 2, {0, 0, std::numeric_limits<double>::infinity(), 1}, {0, 0, 1, 1}},
      {"kept", 2, 3, {-1, -1, -1, 2, 2, 2}, {-1, -1, -1, 2, 2, 2}},
  };
  for (const auto& c : cases) {
    // The control points can all be zero, since the knots alone are compared.
    auto curve = NurbsCurve2d::create(c.degree, std::vector<Vector2>(c.controls, Vector2{}), c.given);
    ASSERT_TRUE(curve) << c.name;
    ASSERT_EQ(curve->knots().size(), c.used.size()) << c.name;
    for (std::size_t i = 0; i < c.used.size(); ++i) EXPECT_DOUBLE_EQ(curve->knots()[i], c.used[i]) << c.name << i;
  }
}

// The degree must be at least 1 and below the number of control points: degree 3 needs four, so
// three are refused.
TEST(NurbsCreate, RefusesDegreesOutsideTheControlCount) {
  EXPECT_FALSE(NurbsCurve2d::create(0, {{0, 0}, {1, 1}}, {}));
  EXPECT_FALSE(NurbsCurve2d::create(3, {{0, 0}, {1, 1}, {2, 0}}, {}));
  EXPECT_FALSE(NurbsCurve2d::create(1, {}, {}));
}

TEST(NurbsCreate, ReplacesUnusableWeights) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // One zero, negative or NaN weight, or a wrong count, replaces the whole list with ones, not
  // just the bad entry.
  for (const std::vector<double>& w : {std::vector<double>{1, 0, 1}, std::vector<double>{1, -2, 1},
                                       std::vector<double>{1, nan, 1}, std::vector<double>{1, 2}}) {
    auto curve = NurbsCurve2d::create(2, {{1, 0}, {1, 1}, {0, 1}}, {}, w);
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->weights(), (std::vector<double>{1, 1, 1}));
    // With equal weights the middle is 1/4 (1, 0) + 1/2 (1, 1) + 1/4 (0, 1). The circle's own
    // weights would give about 0.707 for each coordinate.
    EXPECT_EQ(curve->point(0.5), (Vector2{0.75, 0.75}));  // the plain quadratic
  }
}

TEST(NurbsPoint, RationalQuarterCircleByHand) {
  const NurbsCurve2d c = quarter_circle();
  // (1-u)^2 P0 w0 + 2u(1-u) P1 w1 + u^2 P2 w2 over the same sum of weights.
  struct Expected {
    double u;
    Vector2 point;
  };
  const double w1 = kHalfRoot2;
  auto by_hand = [&](double u) {
    const double b0 = (1 - u) * (1 - u), b1 = 2 * u * (1 - u) * w1, b2 = u * u;
    const double d = b0 + b1 + b2;
    // The control points (1, 0), (1, 1) and (0, 1) have coordinates of 0 or 1, so x sums the first
    // two terms and y the last two.
    return Vector2{(b0 + b1) / d, (b1 + b2) / d};
  };
  for (double u : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0}) {
    const Vector2 p = c.point(u);
    const Vector2 want = by_hand(u);
    EXPECT_NEAR(p.x, want.x, 1e-15) << u;
    EXPECT_NEAR(p.y, want.y, 1e-15) << u;
    EXPECT_NEAR(p.length(), 1.0, 1e-15) << u;
  }
  EXPECT_NEAR(c.point(0.5).x, kHalfRoot2, 1e-15);
  // Parameters outside the domain are clamped to its ends, but NaN comes through as NaN instead of
  // turning into an end point.
  EXPECT_EQ(c.point(-3.0), (Vector2{1, 0}));
  EXPECT_EQ(c.point(7.0), (Vector2{0, 1}));
  EXPECT_TRUE(std::isnan(c.point(std::numeric_limits<double>::quiet_NaN()).x));
}

TEST(NurbsDerivative, MatchesCentralDifferencesAndRepeatedKnots) {
  const NurbsCurve2d c = quarter_circle();
  for (double u : {0.0, 0.2, 0.5, 0.8, 1.0}) {
    // Points past the domain are clamped, so a symmetric step at 0 or 1 would measure half the
    // slope. Clamping a and b and dividing by their real distance gives a one-sided difference
    // there.
    const double h = 1e-6, a = std::max(0.0, u - h), b = std::min(1.0, u + h);
    const Vector2 numeric = (c.point(b) - c.point(a)) / (b - a);
    const Vector2 d = c.derivative(u);
    EXPECT_NEAR(d.x, numeric.x, 1e-5) << u;
    EXPECT_NEAR(d.y, numeric.y, 1e-5) << u;
    EXPECT_NEAR(d.dot(c.point(u)), 0.0, 1e-12) << u;  // tangent to the circle
  }
  // A double interior knot of a quadratic: the curve passes through the control point, no division by zero.
  const auto kinked = *NurbsCurve2d::create(2, {{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}}, {0, 0, 0, 1, 1, 2, 2, 2});
  EXPECT_EQ(kinked.point(1.0), (Vector2{2, 0}));
  // The repeated knot leaves intervals of zero length, which the derivative must not divide by.
  EXPECT_TRUE(std::isfinite(kinked.derivative(1.0).x));
}

TEST(NurbsDerivative, DegreeOneIsPiecewiseConstant) {
  const auto c = *NurbsCurve2d::create(1, {{0, 0}, {2, 0}, {2, 6}}, {0, 0, 1, 4, 4});
  // Each span's derivative is its control point step over its knot length: (2, 0) / 1 for the
  // first, (0, 6) / 3 = (0, 2) for the second.
  EXPECT_EQ(c.derivative(0.0), (Vector2{2, 0}));
  EXPECT_EQ(c.derivative(0.99), (Vector2{2, 0}));
  // At an inner knot the later span counts.
  EXPECT_EQ(c.derivative(1.0), (Vector2{0, 2}));
  EXPECT_EQ(c.derivative(4.0), (Vector2{0, 2}));  // the end takes the last span
}

TEST(NurbsClosed, EndsCloserThanOneNanometre) {
  auto with_gap = [](double gap) {
    // With clamped default knots the curve ends on its outer control points, so gap is exactly the
    // distance between its ends.
    return *NurbsCurve2d::create(2, {{0, 0}, {1, 1}, {2, 0}, {gap, 0}}, {});
  };
  EXPECT_TRUE(with_gap(5e-10).is_closed());
  EXPECT_FALSE(with_gap(2e-9).is_closed());
}

TEST(NurbsClosestParam, OnAndOffTheCurve) {
  const NurbsCurve2d c = quarter_circle();
  // The refinement narrows the bracket by a third at most 60 times: the ends come back within 1e-12.
  EXPECT_NEAR(c.closest_param({1, 0}), 0.0, 1e-12);
  EXPECT_NEAR(c.closest_param({0, 1}), 1.0, 1e-12);
  // Off the curve: (2, 2) is nearest to the middle of the arc. Distances are flat at a minimum, so the
  // parameter is found to about the square root of the double precision.
  EXPECT_NEAR(c.closest_param({2, 2}), 0.5, 1e-7);
  // On the curve: the parameter of a point of the curve comes back.
  for (double u : {0.13, 0.37, 0.61, 0.88}) EXPECT_NEAR(c.closest_param(c.point(u)), u, 1e-7) << u;
  // Off the curve in a domain that is not [0, 1]: the result is normalised.
  const auto shifted = *NurbsCurve2d::create(1, {{0, 0}, {10, 0}}, {5, 5, 7, 7});
  // The nearest point (2.5, 0) is at u = 5.5 in the domain 5 to 7, and (5.5 - 5) / 2 = 0.25.
  // Points beyond either end give 0 or 1.
  EXPECT_NEAR(shifted.closest_param({2.5, 4}), 0.25, 1e-7);
  EXPECT_NEAR(shifted.closest_param({-5, 0}), 0.0, 1e-12);
  EXPECT_NEAR(shifted.closest_param({50, 3}), 1.0, 1e-12);
}

// The field h is the knot length the rule should give the single span between the two points.
struct InterpolationCase {
  KnotParameterization rule;
  double h;
};

TEST(NurbsInterpolate, TwoPointsGiveAStraightCubic) {
  const std::vector<Vector2> points{{0, 0}, {4, 3}};  // chord 5
  const InterpolationCase cases[] = {
      {KnotParameterization::ChordLength, 5.0},
      {KnotParameterization::Centripetal, std::sqrt(5.0)},
      {KnotParameterization::Uniform, 1.0},
  };
  for (const auto& c : cases) {
    auto curve = nurbs_interpolate(points, std::nullopt, std::nullopt, c.rule);
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->degree(), 3u);
    // One span needs just the four-fold end knots, 0 and h, which for a chord of 5 are 5, sqrt(5)
    // or 1 apart.
    EXPECT_EQ(curve->knots(), (std::vector<double>{0, 0, 0, 0, c.h, c.h, c.h, c.h}));
    const auto& cp = curve->control_points();
    ASSERT_EQ(cp.size(), 4u);
    EXPECT_EQ(cp[0], points[0]);
    // With both ends free the cubic is straight and evenly run, so the inner control points sit at
    // one and two thirds of the chord whatever h is.
    EXPECT_NEAR(cp[1].x, 4.0 / 3, 1e-12);
    EXPECT_NEAR(cp[1].y, 1.0, 1e-12);
    EXPECT_NEAR(cp[2].x, 8.0 / 3, 1e-12);
    EXPECT_NEAR(cp[2].y, 2.0, 1e-12);
    EXPECT_EQ(cp[3], points[1]);
    EXPECT_EQ(curve->weights(), (std::vector<double>(4, 1.0)));
  }
}

TEST(NurbsInterpolate, PassesThroughItsPointsForEveryRule) {
  const std::vector<Vector2> points{{0, 0}, {1, 2}, {3, 3}, {6, 1}, {7, -2}};
  // The value 9 names no rule; interpolation must still succeed with it and pass through the
  // points.
  for (auto rule : {KnotParameterization::Uniform, KnotParameterization::Centripetal, KnotParameterization::ChordLength,
                    static_cast<KnotParameterization>(9)}) {
    for (bool tangents : {false, true}) {
      const std::optional<Vector2> start = tangents ? std::optional<Vector2>(Vector2{1, 0}) : std::nullopt;
      const std::optional<Vector2> end = tangents ? std::optional<Vector2>(Vector2{0, -1}) : std::nullopt;
      auto curve = nurbs_interpolate(points, start, end, rule);
      ASSERT_TRUE(curve);
      // Each gap between points is one cubic piece sharing its end controls: 5 points make 4
      // pieces and 3 * 4 + 1 = 13 control points, with 13 + 3 + 1 = 17 knots.
      ASSERT_EQ(curve->control_points().size(), 3 * points.size() - 2);
      ASSERT_EQ(curve->knots().size(), 3 * points.size() + 2);
      // Every third knot from the fourth is the parameter of the next point.
      for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector2 p = curve->point(curve->knots()[3 + 3 * i]);
        EXPECT_NEAR(p.x, points[i].x, 1e-12) << static_cast<int>(rule) << i;
        EXPECT_NEAR(p.y, points[i].y, 1e-12) << static_cast<int>(rule) << i;
      }
      if (tangents) {
        // A given tangent is the derivative by the curve's own parameter, so its length counts and
        // must come back unchanged under every knot rule.
        const Vector2 d0 = curve->derivative(curve->domain_start());
        EXPECT_NEAR(d0.x, 1.0, 1e-9);
        EXPECT_NEAR(d0.y, 0.0, 1e-9);
        const Vector2 d1 = curve->derivative(curve->domain_end());
        EXPECT_NEAR(d1.x, 0.0, 1e-9);
        EXPECT_NEAR(d1.y, -1.0, 1e-9);
      }
    }
  }
}

TEST(NurbsInterpolate, ParameterRulesAndDegenerateInput) {
  const std::vector<Vector2> three{{0, 0}, {3, 4}, {3, 4 + 9}};
  auto chord = nurbs_interpolate(three, std::nullopt, std::nullopt, KnotParameterization::ChordLength);
  ASSERT_TRUE(chord);
  // The chords are 5 and 9, so the knots add up to 5 and 14. The inner one is tripled, which makes
  // the curve pass through a control point there.
  EXPECT_EQ(chord->knots(), (std::vector<double>{0, 0, 0, 0, 5, 5, 5, 14, 14, 14, 14}));
  EXPECT_EQ(chord->control_points().size(), 7u);
  // A single point or none makes no span, so there is no curve.
  EXPECT_FALSE(nurbs_interpolate(std::vector<Vector2>{{1, 1}}, std::nullopt, std::nullopt, KnotParameterization::Uniform));
  EXPECT_FALSE(nurbs_interpolate({}, std::nullopt, std::nullopt, KnotParameterization::Uniform));

  const std::vector<Vector2> same{{1, 1}, {1, 1}};
  // Coincident points have chord 0; a floor of 1e-9 keeps the knots increasing, and the
  // centripetal rule takes the root of that floor.
  EXPECT_EQ(nurbs_interpolate(same, std::nullopt, std::nullopt, KnotParameterization::ChordLength)->knots()[4], 1e-9);
  EXPECT_EQ(nurbs_interpolate(same, std::nullopt, std::nullopt, KnotParameterization::Centripetal)->knots()[4],
            std::sqrt(1e-9));

  // A start tangent of squared length 1e-20 leaves the end free; (1, 0) is used as the derivative.
  const std::vector<Vector2> two{{0, 0}, {0, 2}};
  auto free_end = nurbs_interpolate(two, Vector2{1e-10, 0}, std::nullopt, KnotParameterization::Uniform);
  auto fixed_end = nurbs_interpolate(two, Vector2{1, 0}, std::nullopt, KnotParameterization::Uniform);
  // The free end gives a straight vertical cubic, so x stays 0. The fixed one puts the second
  // control point at h / 3 times the tangent, with h = 1 under the uniform rule.
  EXPECT_NEAR(free_end->control_points()[1].x, 0.0, 1e-15);
  EXPECT_NEAR(fixed_end->control_points()[1].x, 1.0 / 3, 1e-15);
}

}  // namespace
}  // namespace keelspan
