/*
 * Tests the rules that decide how finely curves are cut: how a requested angle step is replaced or
 * limited, how angles and sweeps are normalised, and how a quotient becomes a piece count. It also
 * fixes which deviation tolerances are refused and the exact text given. Table rows carry a name
 * or message that is printed on failure, so a failing row can be told from the others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "keelspan/geom2d/angles.hpp"
#include "keelspan/geom2d/curve.hpp"
#include "keelspan/geom2d/deviation.hpp"

namespace keelspan {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct StepCase {
  const char* name;
  double requested;
  double used;
};

// Steps that are not finite and positive become the default, while the rest are limited to
// kMinAngleStep at the bottom and kHalfPi at the top. The comparison is exact, so a step within
// the range must come back unchanged.
TEST(AngleStepRule, ReplacesCapsAndFloorsSteps) {
  const StepCase cases[] = {
      {"zero", 0.0, kDefaultAngleStep},
      {"negative", -1.0, kDefaultAngleStep},
      {"NaN", kNaN, kDefaultAngleStep},
      {"infinity", kInf, kDefaultAngleStep},
      {"minus infinity", -kInf, kDefaultAngleStep},
      {"above a quarter turn", 2.0, kHalfPi},
      {"a quarter turn", kHalfPi, kHalfPi},
      {"pi / 16", 0.19634954084936207, 0.19634954084936207},
      {"subnormal", 4.9e-324, kMinAngleStep},
      {"smallest normal", 2.2250738585072014e-308, kMinAngleStep},
      {"just below the floor", kMinAngleStep * 0.5, kMinAngleStep},
      {"the floor", kMinAngleStep, kMinAngleStep},
  };
  for (const auto& c : cases) EXPECT_EQ(angle_step_rule(c.requested), c.used) << c.name;
}

TEST(AngleStepRule, CircleCountsNeverSaturate) {
  // A subnormal angle from a setting would otherwise ask for more pieces than a 64-bit count holds.
  const Curve2d circle{Curve2d::Circle{{0, 0}, 1}};
  for (double step : {4.9e-324, 1e-300, 1e-20}) {
    const auto samples = curve2d_tessellate(circle, step);
    // 65,536 pieces and one closing point. The same count for all three steps shows that they end
    // at the same floor.
    EXPECT_EQ(samples.points.size(), 65537u) << step;
  }
}

TEST(AngleRules, NormalisesAnglesAndSweeps) {
  EXPECT_DOUBLE_EQ(norm_angle(-kHalfPi), 3 * kHalfPi);
  // The normalised range is half open: a full turn comes back as 0, so arc_sweep sees equal angles
  // for 0 and kTwoPi.
  EXPECT_EQ(norm_angle(kTwoPi), 0.0);
  EXPECT_EQ(norm_angle(0.0), 0.0);
  EXPECT_EQ(arc_sweep(0.0, kTwoPi), kTwoPi);  // equal normalised angles: a full turn
  EXPECT_EQ(arc_sweep(1.0, 1.0), kTwoPi);
  const double deg = kPi / 180.0;
  // The sweep runs forward through 0, so 350 to 10 degrees is 20 and not -340.
  EXPECT_NEAR(arc_sweep(350 * deg, 10 * deg), 20 * deg, 1e-12);
  EXPECT_NEAR(arc_sweep(10 * deg, 350 * deg), 340 * deg, 1e-12);
}

// Fractions round up (3.2 gives 4) and whole quotients stay (48.0 gives 48). Zero, negative and
// NaN quotients still give one piece, and those too large for 64 bits give the largest count, as
// converting them directly would be undefined.
TEST(AngleRules, SegmentCountsSaturate) {
  EXPECT_EQ(segment_count(0.0), 1u);
  EXPECT_EQ(segment_count(-5.0), 1u);
  EXPECT_EQ(segment_count(kNaN), 1u);
  EXPECT_EQ(segment_count(3.2), 4u);
  EXPECT_EQ(segment_count(48.0), 48u);
  EXPECT_EQ(segment_count(1e30), UINT64_MAX);
  EXPECT_EQ(segment_count(kInf), UINT64_MAX);
}

struct ToleranceCase {
  double value;
  const char* message;
};

// The text keeps the sign of zero but drops that of NaN, and writes small and large values in full
// without an exponent.
TEST(DeviationTolerance, RefusesWithTheValueInShortestDecimalForm) {
  const ToleranceCase refused[] = {
      {0.0, "tolerance must be finite and positive, got 0"},
      {-0.0, "tolerance must be finite and positive, got -0"},
      {-1.5, "tolerance must be finite and positive, got -1.5"},
      {kNaN, "tolerance must be finite and positive, got NaN"},
      {-kNaN, "tolerance must be finite and positive, got NaN"},
      {kInf, "tolerance must be finite and positive, got inf"},
      {-kInf, "tolerance must be finite and positive, got -inf"},
      {-1e-7, "tolerance must be finite and positive, got -0.0000001"},
      {-1e21, "tolerance must be finite and positive, got -1000000000000000000000"},
  };
  for (const auto& c : refused) {
    auto t = DeviationTolerance::create(c.value);
    ASSERT_FALSE(t.has_value()) << c.message;
    EXPECT_EQ(t.error(), c.message);
  }
  // There is no lower limit besides being positive: even the smallest subnormal is accepted and
  // kept as given.
  for (double ok : {1e-6, 4.9e-324, 1e300}) {
    auto t = DeviationTolerance::create(ok);
    ASSERT_TRUE(t.has_value()) << ok;
    EXPECT_EQ(t->value(), ok);
  }
}

}  // namespace
}  // namespace keelspan
