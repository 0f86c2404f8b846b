#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "keelspan/geom2d/angles.hpp"
#include "keelspan/space/nurbs.hpp"

namespace keelspan {
namespace {

NurbsCurve3d straight_cubic(std::vector<double> knots, std::size_t controls) {
  std::vector<Vector3> points;
  for (std::size_t i = 0; i < controls; ++i) points.push_back({static_cast<double>(i), 2.0 * i, 0.5 * i});
  return *NurbsCurve3d::create(3, std::move(points), std::move(knots));
}

TEST(Nurbs3dCreate, KnotsAndWeights) {
  EXPECT_FALSE(NurbsCurve3d::create(0, {{0, 0, 0}, {1, 1, 1}}, {}));
  EXPECT_FALSE(NurbsCurve3d::create(2, {{0, 0, 0}, {1, 1, 1}}, {}));
  auto uniform = NurbsCurve3d::create(2, std::vector<Vector3>(5), {1, 2});
  ASSERT_TRUE(uniform);
  EXPECT_EQ(uniform->knots().size(), 8u);
  EXPECT_DOUBLE_EQ(uniform->knots()[3], 1.0 / 3);
  // Knots that decrease cannot be evaluated: the caller draws the control polygon instead.
  EXPECT_FALSE(NurbsCurve3d::create(1, {{0, 0, 0}, {1, 1, 1}}, {0, 1, 0.5, 1}));
  EXPECT_FALSE(NurbsCurve3d::create(1, {{0, 0, 0}, {1, 1, 1}}, {0, 0, std::numeric_limits<double>::quiet_NaN(), 1}));
  // Zero and negative weights are kept; a wrong count is replaced by ones.
  auto zero_weight = NurbsCurve3d::create(1, {{2, 4, 6}, {1, 1, 1}}, {}, std::vector<double>{0, -1});
  ASSERT_TRUE(zero_weight);
  EXPECT_EQ(zero_weight->weights(), (std::vector<double>{0, -1}));
  EXPECT_EQ(zero_weight->point(0.0), (Vector3{0, 0, 0}));  // weight 0: the homogeneous point undivided
  EXPECT_FALSE(zero_weight->periodic());
  auto wrong_count = NurbsCurve3d::create(1, {{2, 4, 6}, {1, 1, 1}}, {}, std::vector<double>{3});
  EXPECT_EQ(wrong_count->weights(), (std::vector<double>{1, 1}));
}

TEST(Nurbs3dPoint, RationalQuarterCircleAndClamping) {
  const double w = std::sqrt(0.5);
  auto c = *NurbsCurve3d::create(2, {{1, 0, 3}, {1, 1, 3}, {0, 1, 3}}, {0, 0, 0, 1, 1, 1}, std::vector<double>{1, w, 1});
  for (double u : {0.0, 0.3, 0.5, 0.9, 1.0}) {
    const Vector3 p = c.point(u);
    EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-15) << u;
    EXPECT_NEAR(p.z, 3.0, 1e-15) << u;
  }
  EXPECT_EQ(c.point(-1.0), (Vector3{1, 0, 3}));
  EXPECT_EQ(c.point(2.0), (Vector3{0, 1, 3}));
  // The tangent is a central difference kept one step inside the domain.
  const Vector3 t0 = c.tangent(0.0);
  EXPECT_NEAR(t0.x, 0.0, 1e-3);
  EXPECT_NEAR(t0.y, 2 * w, 1e-3);
}

TEST(Nurbs3dSample, BreakpointsAndMinimumDepth) {
  // A straight cubic never turns: exactly four pieces per breakpoint interval.
  const auto one_inner = straight_cubic({0, 0, 0, 0, 1, 2, 2, 2, 2}, 5);
  EXPECT_EQ(nurbs3d_sample(one_inner, 0.1).points.size(), 1u + 2 * 4);
  const auto triple_inner = straight_cubic({0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}, 7);
  const auto samples = nurbs3d_sample(triple_inner, 0.1);
  EXPECT_EQ(samples.points.size(), 1u + 2 * 4);
  EXPECT_EQ(samples.points.front(), triple_inner.point(0.0));
  EXPECT_EQ(samples.points[4], triple_inner.point(1.0));
  EXPECT_EQ(samples.points.back(), triple_inner.point(2.0));
  EXPECT_FALSE(samples.budget_reached);
}

TEST(Nurbs3dSample, StepRuleAndTurning) {
  const double w = std::sqrt(0.5);
  auto quarter = *NurbsCurve3d::create(2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 0, 1, 1, 1},
                                       std::vector<double>{1, w, 1});
  const auto fine = nurbs3d_sample(quarter, kPi / 16).points;
  // A quarter turn in pieces that turn by at most pi / 16: at least 8 pieces, each on the circle.
  EXPECT_GE(fine.size(), 9u);
  for (std::size_t i = 1; i < fine.size(); ++i) {
    const Vector3 a = fine[i - 1], b = fine[i];
    const double turn = std::acos(std::clamp(a.dot(b) / (a.length() * b.length()), -1.0, 1.0));
    EXPECT_LE(turn, kPi / 16 + 1e-3) << i;
  }
  const std::size_t by_default = nurbs3d_sample(quarter, kDefaultAngleStep).points.size();
  for (double step : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(nurbs3d_sample(quarter, step).points.size(), by_default) << step;
  }
  EXPECT_EQ(nurbs3d_sample(quarter, 3.0).points.size(), nurbs3d_sample(quarter, kHalfPi).points.size());
}

TEST(Nurbs3dSample, CoincidentControlPointsFinishAtTheMinimumDepth) {
  // Zero tangents count as a half turn: by the angle rule alone each of the 97 spans would split to
  // depth 16. The curve does not move, so each span ends at the minimum depth.
  auto collapsed = *NurbsCurve3d::create(3, std::vector<Vector3>(100, Vector3{1, 2, 3}), {});
  for (const double step : {kPi / 16, 1e-300}) {
    const auto samples = nurbs3d_sample(collapsed, step);
    EXPECT_FALSE(samples.budget_reached);
    EXPECT_EQ(samples.points.size(), 1u + 97 * 4);
    EXPECT_EQ(samples.points.back(), (Vector3{1, 2, 3}));
  }
  // Weights so large that every point overflows: nothing to refine either.
  auto overflowing = *NurbsCurve3d::create(2, {{0, 0, 0}, {1, 1, 1}, {2, 0, 5}}, {},
                                           std::vector<double>{1e308, 1e308, 1e308});
  const auto samples = nurbs3d_sample(overflowing, kPi / 16);
  EXPECT_FALSE(samples.budget_reached);
  EXPECT_EQ(samples.points.size(), 1u + 4);
}

// A cubic whose 68 control points jump about a 16-unit cube, as a fuzzed 200-byte entity gives
// them: at the finest step it would examine some 70,000 pieces; a spline examines at most its own
// allowance, whatever the step, and its points still run to the curve's end.
TEST(Nurbs3dSample, SplinesExamineAtMostTheirAllowanceAtTheFinestSteps) {
  constexpr double kValues[] = {-7.8125, -2.375, -2.375, -2.375, 2.0, 3.25, -7.75, -3.75};
  std::vector<Vector3> points;
  std::uint32_t state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return kValues[(state >> 16) % 8];
  };
  for (int i = 0; i < 68; ++i) points.push_back({next(), next(), next()});
  const NurbsCurve3d wild = *NurbsCurve3d::create(3, points, {});
  for (const double step : {1e-300, kMinAngleStep * 10, 0.001}) {
    const auto samples = nurbs3d_sample(wild, step);
    EXPECT_LE(samples.piece_tests, spline_piece_test_allowance(65, 2, step)) << step;
    EXPECT_EQ(samples.points.front(), wild.point(wild.domain_start())) << step;
    EXPECT_EQ(samples.points.back(), wild.point(wild.domain_end())) << step;
  }
  // A spline of ordinary shape at the usual step is done well within it.
  const NurbsCurve3d wavy = *NurbsCurve3d::create(3, {{0, 0, 0}, {1, 3, 1}, {2, -3, 0}, {3, 3, 2}, {4, -3, 1}, {5, 0, 0}}, {});
  EXPECT_FALSE(nurbs3d_sample(wavy, kPi / 16).budget_reached);
}

}  // namespace
}  // namespace keelspan
