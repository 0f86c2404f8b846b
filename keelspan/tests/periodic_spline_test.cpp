// Periodic splines stored by one period: the knots and control points that evaluate them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "keelspan/geom2d/nurbs.hpp"
#include "keelspan/geom2d/periodic_spline.hpp"

namespace keelspan {
namespace {

struct PeriodCase {
  const char* name;
  std::uint32_t degree;
  std::size_t controls;
  std::vector<double> stored;
  std::optional<std::vector<double>> full;
};

TEST(PeriodicKnots, CarryTheStoredPeriodOnBothSides) {
  const double inf = std::numeric_limits<double>::infinity();
  const PeriodCase cases[] = {
      {"one period of a cubic", 3, 4, {0, 1, 2, 3, 4}, std::vector<double>{-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}},
      {"uneven period", 2, 3, {1, 2, 4, 7}, std::vector<double>{-4, -2, 1, 2, 4, 7, 8, 10}},
      {"degree above the control count", 3, 2, {0, 1, 3}, std::vector<double>{-5, -3, -2, 0, 1, 3, 4, 6, 7}},
      {"no knots", 2, 3, {}, std::vector<double>{-2, -1, 0, 1, 2, 3, 4, 5}},
      {"decreasing period", 2, 3, {0, 2, 1, 3}, std::vector<double>{-2, -1, 0, 1, 2, 3, 4, 5}},
      {"empty period", 1, 2, {5, 5, 5}, std::vector<double>{-1, 0, 1, 2, 3}},
      {"not finite", 1, 2, {0, inf, 2}, std::vector<double>{-1, 0, 1, 2, 3}},
      {"full list kept", 2, 3, {-2, -1, 0, 1, 2, 3}, std::nullopt},
      {"degree 0", 0, 3, {0, 1, 2, 3}, std::nullopt},
  };
  for (const PeriodCase& c : cases) {
    EXPECT_EQ(periodic_knot_vector(c.degree, c.controls, c.stored), c.full) << c.name;
  }
}

TEST(PeriodicKnots, ControlPointsAndWeightsWrapRoundTheirFirst) {
  std::vector<Vector2> control{{0, 0}, {1, 0}, {1, 1}};
  std::vector<double> knots{0, 1, 2, 3};
  std::optional<std::vector<double>> weights = std::vector<double>{2, 1, 1};
  ASSERT_TRUE(unwrap_periodic_spline(2, control, knots, weights));
  EXPECT_EQ(control, (std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 0}}));
  EXPECT_EQ(weights, (std::vector<double>{2, 1, 1, 2, 1}));
  EXPECT_EQ(knots.size(), control.size() + 2 + 1);
  // Weights that do not fit are left for the curve to replace; lists that evaluate stay as they are.
  std::optional<std::vector<double>> short_weights = std::vector<double>{2, 1};
  std::vector<Vector2> again{{0, 0}, {1, 0}, {1, 1}};
  std::vector<double> stored{0, 1, 2, 3};
  ASSERT_TRUE(unwrap_periodic_spline(2, again, stored, short_weights));
  EXPECT_EQ(short_weights, (std::vector<double>{2, 1}));
  std::vector<Vector2> wrapped{{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 0}};
  std::vector<double> full{-2, -1, 0, 1, 2, 3, 4, 5};
  EXPECT_FALSE(unwrap_periodic_spline(2, wrapped, full, short_weights));
  EXPECT_EQ(wrapped.size(), 5u);
  EXPECT_EQ(full, (std::vector<double>{-2, -1, 0, 1, 2, 3, 4, 5}));
}

// A uniform periodic cubic round the corners of a square is a closed loop without a corner: its ends
// meet with one tangent, and at stored knot i it passes (P[i] + 4 P[i+1] + P[i+2]) / 6.
TEST(PeriodicKnots, UniformCubicRoundASquareIsASmoothLoop) {
  std::vector<Vector2> control{{0, 0}, {6, 0}, {6, 6}, {0, 6}};
  std::vector<double> knots{0, 1, 2, 3, 4};
  std::optional<std::vector<double>> weights;
  ASSERT_TRUE(unwrap_periodic_spline(3, control, knots, weights));
  const auto curve = NurbsCurve2d::create(3, control, knots);
  ASSERT_TRUE(curve);
  EXPECT_EQ(curve->domain_start(), 0.0);
  EXPECT_EQ(curve->domain_end(), 4.0);
  EXPECT_TRUE(curve->is_closed());
  const Vector2 d0 = curve->derivative(0.0), d1 = curve->derivative(4.0);
  EXPECT_NEAR(d0.x, d1.x, 1e-12);
  EXPECT_NEAR(d0.y, d1.y, 1e-12);
  const Vector2 at_knots[] = {{5, 1}, {5, 5}, {1, 5}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    const Vector2 p = curve->point(i);
    EXPECT_NEAR(p.x, at_knots[i].x, 1e-12) << i;
    EXPECT_NEAR(p.y, at_knots[i].y, 1e-12) << i;
  }
}

}  // namespace
}  // namespace keelspan
