#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <vector>

#include "keelspan/geom2d/angles.hpp"
#include "keelspan/geom2d/curve.hpp"
#include "curve_builders.hpp"

namespace keelspan {
namespace {

using test_curves::kDeg;

Curve2d circle() { return Curve2d{Curve2d::Circle{{0, 0}, 1}}; }
using test_curves::polyline;

struct CountCase {
  const char* name;
  Curve2d curve;
  double step;
  std::size_t points;
};

TEST(Tessellate, PointCounts) {
  const CountCase cases[] = {
      {"circle at the default step", circle(), 0.0, 49},
      {"circle at pi / 16", circle(), kPi / 16, 33},
      {"circle at a quarter turn", circle(), kHalfPi, 5},
      {"circle at a step above a quarter turn", circle(), 3.0, 5},
      {"arc of equal angles is a full turn", Curve2d{Curve2d::Arc{{0, 0}, 1, 0, kTwoPi}}, 0.0, 49},
      {"arc through zero", Curve2d{Curve2d::Arc{{0, 0}, 1, 350 * kDeg, 10 * kDeg}}, 0.0, 4},
      {"line", Curve2d{Curve2d::Line{{0, 0}, {5, 5}}}, 0.0, 2},
      {"ray", Curve2d{Curve2d::Ray{{0, 0}, {5, 5}}}, 0.0, 2},
      {"open single vertex", polyline({{1, 1, 0}}, false), 0.0, 0},
      {"closed single vertex", polyline({{1, 1, 0}}, true), 0.0, 2},
      {"open straight polyline", polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false), 0.0, 4},
      {"closed straight polyline", polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true), 0.0, 4},
      {"coincident vertices repeat", polyline({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false), 0.0, 4},
      {"half-circle bulge at a quarter turn", polyline({{0, 0, 1}, {2, 0, 0}}, false), kHalfPi, 3},
  };
  for (const auto& c : cases) {
    const auto samples = curve2d_tessellate(c.curve, c.step);
    EXPECT_EQ(samples.points.size(), c.points) << c.name;
    EXPECT_FALSE(samples.budget_reached) << c.name;
  }
}

TEST(Tessellate, CircleAndArcEnds) {
  const auto full = curve2d_tessellate(circle(), 0.0).points;
  EXPECT_NEAR(full.front().x, full.back().x, 1e-15);
  EXPECT_NEAR(full.front().y, full.back().y, 1e-15);
  const auto through_zero = curve2d_tessellate(Curve2d{Curve2d::Arc{{0, 0}, 1, 350 * kDeg, 10 * kDeg}}, 0.0).points;
  EXPECT_NEAR(through_zero.front().y, -std::sin(10 * kDeg), 1e-12);
  EXPECT_NEAR(through_zero.back().y, std::sin(10 * kDeg), 1e-12);
}

TEST(Tessellate, EllipseSpans) {
  const Curve2d::Ellipse whole{{0, 0}, {1, 0}, 2, 1, 0, 0};
  const auto full = curve2d_tessellate(Curve2d{whole}, 0.0).points;
  EXPECT_NEAR(full.front().x, 2, 1e-12);
  EXPECT_NEAR(full.back().x, 2, 1e-12);
  EXPECT_NEAR(full.back().y, 0, 1e-12);
  const Curve2d::Ellipse long_span{{0, 0}, {1, 0}, 2, 1, 0, 7};
  const auto past_a_turn = curve2d_tessellate(Curve2d{long_span}, 0.0).points;
  EXPECT_NEAR(past_a_turn.back().x, 2 * std::cos(7.0), 1e-12);
  EXPECT_NEAR(past_a_turn.back().y, std::sin(7.0), 1e-12);
}

TEST(Tessellate, PolylineRunsUseExactVerticesAndShareJoints) {
  const std::vector<BulgeVertex> v{{0, 0, 0.4}, {3, 0, -1}, {3, 2, 0}, {0, 2, 0}};
  const auto points = curve2d_tessellate(polyline(v, true), 0.1).points;
  for (const BulgeVertex& vertex : v) {
    EXPECT_EQ(std::count(points.begin(), points.end(), vertex.position()), vertex.x == 0 && vertex.y == 0 ? 2 : 1);
  }
  EXPECT_EQ(points.front(), (Vector2{0, 0}));
  EXPECT_EQ(points.back(), (Vector2{0, 0}));
  for (std::size_t i = 1; i < points.size(); ++i) EXPECT_NE(points[i], points[i - 1]) << i;
}

TEST(Tessellate, NurbsSamplesEveryBreakpoint) {
  auto curve = NurbsCurve2d::create(3, {{0, 0}, {1, 3}, {2, -1}, {4, 2}, {5, 0}, {6, 1}},
                                    {0, 0, 0, 0, 0.25, 0.5, 1, 1, 1, 1});
  ASSERT_TRUE(curve);
  const auto points = curve2d_tessellate(Curve2d{Curve2d::Nurbs{*curve}}, 0.0).points;
  for (double u : {0.0, 0.25, 0.5, 1.0}) {
    const Vector2 at = curve->point(u);
    EXPECT_TRUE(std::find(points.begin(), points.end(), at) != points.end()) << u;
  }
  // At least four pieces a span (the minimum depth).
  EXPECT_GE(points.size(), 1u + 3 * 4);
}

TEST(PlacedCurve, MapsThroughTheFrame) {
  const Curve2d l{Curve2d::Line{{1, 2}, {3, 4}}};
  const auto flat = curve2d_points(PlanarCurve{l, PlaneFrame{{10, 20, 30}, {1, 0, 0}, {0, 1, 0}}}, 0.0);
  EXPECT_EQ(flat.points, (std::vector<Vector3>{{11, 22, 30}, {13, 24, 30}}));
  const auto tilted = curve2d_points(PlanarCurve{l, PlaneFrame{{0, 0, 5}, {0, 1, 0}, {0, 0, 1}}}, 0.0);
  EXPECT_EQ(tilted.points, (std::vector<Vector3>{{0, 1, 7}, {0, 3, 9}}));
}

// The refinement exactly as the rule states it, without a budget: the largest angle of the 36
// tangent pairs (acos of the clamped cosine) against the step, halving up to depth 16.
void reference_subdivide(const Curve2d& c, double a, double b, unsigned depth, unsigned min_depth, double step,
                         std::vector<Vector2>& out) {
  bool split = depth < 16 && depth < min_depth;
  if (depth >= min_depth) {
    std::array<Vector2, 9> t;
    for (int k = 0; k <= 8; ++k) t[k] = curve2d_derivative(c, a + (b - a) * (k / 8.0));
    double largest = 0.0;
    for (int i = 0; i < 9; ++i) {
      for (int j = i + 1; j < 9; ++j) {
        const double lengths = t[i].length() * t[j].length();
        const double angle = (!(lengths > kMinNormal) || !std::isfinite(lengths))
                                 ? kPi
                                 : std::acos(std::clamp(t[i].dot(t[j]) / lengths, -1.0, 1.0));
        if (angle > largest) largest = angle;
      }
    }
    split = depth < 16 && largest > step;
  }
  if (!split) {
    out.push_back(curve2d_point_at(c, b));
    return;
  }
  const double m = (a + b) / 2;
  reference_subdivide(c, a, m, depth + 1, min_depth, step, out);
  reference_subdivide(c, m, b, depth + 1, min_depth, step, out);
}

std::vector<Vector2> reference_sampling(const Curve2d& c, const std::vector<double>& seeds, double step,
                                        unsigned min_depth) {
  std::vector<Vector2> out{curve2d_point_at(c, seeds[0])};
  for (std::size_t i = 0; i + 1 < seeds.size(); ++i) {
    reference_subdivide(c, seeds[i], seeds[i + 1], 0, min_depth, angle_step_rule(step), out);
  }
  return out;
}

struct WellFormedCase {
  const char* name;
  Curve2d curve;
  std::vector<double> seeds;
  double step;
  unsigned min_depth;
};

TEST(AdaptiveSampling, WellFormedCurvesMatchTheUnboundedRefinement) {
  const NurbsCurve2d quarter = *NurbsCurve2d::create(2, {{1, 0}, {1, 1}, {0, 1}}, {0, 0, 0, 1, 1, 1},
                                                     std::vector<double>{1, std::sqrt(0.5), 1});
  const NurbsCurve2d wavy = *NurbsCurve2d::create(3, {{0, 0}, {1, 3}, {2, -3}, {3, 3}, {4, -3}, {5, 0}}, {});
  const WellFormedCase cases[] = {
      {"ellipse", Curve2d{Curve2d::Ellipse{{0, 0}, {0.6, 0.8}, 5, 2, 0.3, 5.0}}, {0, 1}, 0.0, 0},
      {"very flat ellipse", Curve2d{Curve2d::Ellipse{{0, 0}, {1, 0}, 1000, 1, 0, 0}}, {0, 1}, kPi / 16, 0},
      {"ellipse at a fine step", Curve2d{Curve2d::Ellipse{{0, 0}, {1, 0}, 3, 1, 0, 0}}, {0, 1}, 0.001, 0},
      {"rational quarter circle", Curve2d{Curve2d::Nurbs{quarter}}, {0, 1}, kPi / 16, 2},
      {"wavy cubic", Curve2d{Curve2d::Nurbs{wavy}}, {0, 1.0 / 3, 2.0 / 3, 1}, 0.05, 2},
  };
  for (const auto& c : cases) {
    const auto sampled = sample_parametric_adaptive(c.curve, c.seeds, c.step, c.min_depth);
    EXPECT_FALSE(sampled.budget_reached) << c.name;
    EXPECT_EQ(sampled.points, reference_sampling(c.curve, c.seeds, c.step, c.min_depth)) << c.name;
  }
}

TEST(AdaptiveSampling, NoSeedsGiveNoPoints) {
  EXPECT_TRUE(sample_parametric_adaptive(circle(), {}, 0.1, 0).points.empty());
  EXPECT_EQ(sample_parametric_adaptive(circle(), std::vector<double>{0.5}, 0.1, 0).points.size(), 1u);
}

struct DegenerateCase {
  const char* name;
  Curve2d curve;
  std::size_t intervals;
  std::size_t pieces_per_interval;
};

TEST(AdaptiveSampling, CurvesThatDoNotMoveFinishAtTheMinimumDepth) {
  std::vector<Vector2> coincident(400, Vector2{2, 3});
  const NurbsCurve2d collapsed = *NurbsCurve2d::create(3, coincident, {});
  const NurbsCurve2d no_domain = *NurbsCurve2d::create(2, {{0, 0}, {1, 1}, {2, 0}}, {0, 0, 0, 0, 0, 0});
  const DegenerateCase cases[] = {
      {"coincident control points", Curve2d{Curve2d::Nurbs{collapsed}}, 397, 4},
      {"zero-axis ellipse", Curve2d{Curve2d::Ellipse{{1, 1}, {1, 0}, 0, 0, 0, kTwoPi}}, 1, 1},
      {"empty knot domain", Curve2d{Curve2d::Nurbs{no_domain}}, 1, 4},
  };
  // Their tangents vanish, which the angle rule alone counts as a half turn at every depth.
  for (const double step : {kPi / 16, 1e-300}) {
    for (const auto& c : cases) {
      const auto samples = curve2d_tessellate(c.curve, step);
      EXPECT_FALSE(samples.budget_reached) << c.name;
      EXPECT_EQ(samples.points.size(), 1 + c.intervals * c.pieces_per_interval) << c.name;
      EXPECT_EQ(samples.points.back(), curve2d_point_at(c.curve, 1.0)) << c.name;
    }
  }
}

TEST(AdaptiveSampling, PiecesBelowTheResolutionOfTheirCoordinatesAreNotRefined) {
  // A wavy cubic a millionth of a unit across, a million units from the origin: its tangents are
  // mostly rounding noise there, and every piece would otherwise halve to the depth limit.
  std::vector<Vector2> far;
  for (int i = 0; i < 40; ++i) far.push_back({1e6 + i * 1e-8, 1e6 + (i % 2) * 1e-8});
  const NurbsCurve2d tiny = *NurbsCurve2d::create(3, far, {});
  const auto samples = curve2d_tessellate(Curve2d{Curve2d::Nurbs{tiny}}, kMinAngleStep);
  EXPECT_FALSE(samples.budget_reached);
  EXPECT_LE(samples.points.size(), 1 + 37 * 16);
  EXPECT_EQ(samples.points.back(), tiny.point(1.0));
  // A well-formed curve of the same shape at the origin is refined by the angle rule as before.
  std::vector<Vector2> near;
  for (int i = 0; i < 10; ++i) near.push_back({i * 1.0, (i % 2) * 1.0});
  const NurbsCurve2d wavy = *NurbsCurve2d::create(3, near, {});
  const auto seeds = std::vector<double>{0, 0.5, 1};
  EXPECT_EQ(sample_parametric_adaptive(Curve2d{Curve2d::Nurbs{wavy}}, seeds, 0.05, 2).points,
            reference_sampling(Curve2d{Curve2d::Nurbs{wavy}}, seeds, 0.05, 2));
}

TEST(AdaptiveSampling, APieceBudgetBoundsTheWorkOfOneCurve) {
  // A tangent that spins everywhere: without the budget every piece would halve to depth 16.
  auto point_at = [](double u) { return Vector2{u, 0.0}; };
  auto tangent_at = [](double u) { return Vector2{std::cos(1e7 * u), std::sin(1e7 * u)}; };
  const double seeds[] = {0.0, 1.0};
  const auto samples = sample_adaptive<Vector2>(point_at, tangent_at, seeds, kPi / 16, 0);
  EXPECT_TRUE(samples.budget_reached);
  EXPECT_LE(samples.points.size(), 1 + piece_test_allowance(1, 0, kPi / 16));
  EXPECT_EQ(samples.points.front(), (Vector2{0, 0}));
  EXPECT_EQ(samples.points.back(), (Vector2{1, 0}));
  EXPECT_TRUE(std::is_sorted(samples.points.begin(), samples.points.end(),
                             [](const Vector2& a, const Vector2& b) { return a.x < b.x; }));
}

// A caller's cap on the pieces examined holds below the curve's own allowance, is reported back
// with what was spent, and leaves a curve that needs fewer pieces as it was.
TEST(AdaptiveSampling, ACallersPieceCapBoundsTheWorkAndReportsWhatWasSpent) {
  const NurbsCurve2d wavy = *NurbsCurve2d::create(3, {{0, 0}, {1, 3}, {2, -3}, {3, 3}, {4, -3}, {5, 0}}, {});
  const Curve2d curve{Curve2d::Nurbs{wavy}};
  const auto free = curve2d_tessellate(curve, kMinAngleStep);
  EXPECT_GT(free.piece_tests, 1000u);
  const auto capped = curve2d_tessellate(curve, kMinAngleStep, 1000);
  EXPECT_TRUE(capped.budget_reached);
  EXPECT_EQ(capped.piece_tests, 1000u);
  EXPECT_LT(capped.points.size(), free.points.size());
  EXPECT_EQ(capped.points.front(), free.points.front());
  EXPECT_EQ(capped.points.back(), free.points.back());
  const auto usual = curve2d_tessellate(curve, kPi / 16);
  const auto usual_capped = curve2d_tessellate(curve, kPi / 16, usual.piece_tests);
  EXPECT_FALSE(usual_capped.budget_reached);
  EXPECT_EQ(usual_capped.points, usual.points);
  EXPECT_EQ(usual_capped.piece_tests, usual.piece_tests);
}

TEST(AdaptiveSampling, PolylineArcsShareTheEntityBudget) {
  // 200 half-circle bulges at the finest step would want 32,768 pieces each.
  std::vector<BulgeVertex> v;
  for (int i = 0; i <= 200; ++i) v.push_back({static_cast<double>(2 * i), 0, i % 2 ? 1.0 : -1.0});
  const auto samples = curve2d_tessellate(polyline(v, false), 1e-300);
  EXPECT_TRUE(samples.budget_reached);
  EXPECT_LE(samples.points.size(), kMaxSamplePoints);
  EXPECT_EQ(samples.points.back(), (Vector2{400, 0}));
  // Every vertex is still there, once: half circles meet the x axis only at their ends.
  const auto on_axis = std::count_if(samples.points.begin(), samples.points.end(),
                                     [](const Vector2& p) { return p.y == 0.0 && std::fmod(p.x, 2.0) == 0.0; });
  EXPECT_EQ(on_axis, 201);
}

// An arc's points are the curve's own at t = k / n, whatever its angles; angles as large as 1e300,
// whose reduction costs a microsecond each, are reduced once for the arc, not for every point.
TEST(Tessellate, ArcPointsAreTheCurvesPointsAtEvenSteps) {
  struct ArcCase {
    const char* name;
    Curve2d::Arc arc;
    double step;
  };
  const ArcCase cases[] = {
      {"quarter", {{1, 2}, 3, 0, kHalfPi}, kPi / 16},
      {"through zero", {{0, 0}, 1, 350 * kDeg, 10 * kDeg}, 0.0},
      {"negative angles", {{0, 0}, 2, -3.0, -1.0}, kPi / 16},
      {"past a turn", {{0, 0}, 1, 20.0, 7.0}, kPi / 16},
      {"angles of 1e300 at the finest step", {{-7.5, 0}, 1, 1e300, 1e300}, kMinAngleStep},
  };
  for (const ArcCase& c : cases) {
    const Curve2d curve{c.arc};
    const auto start = std::chrono::steady_clock::now();
    const auto points = curve2d_tessellate(curve, c.step).points;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_GE(points.size(), 2u) << c.name;
    const double n = static_cast<double>(points.size() - 1);
    for (std::size_t k = 0; k < points.size(); ++k) {
      ASSERT_EQ(points[k], curve2d_point_at(curve, static_cast<double>(k) / n)) << c.name << " point " << k;
    }
    EXPECT_LT(seconds, 0.05) << c.name << ": " << seconds << " s";
  }
}

// The count a caller asks before sampling is the sampling's own, whatever the polyline: repeated
// vertices, closed ends, straight and bent segments, steps outside the rule, and past the budget.
TEST(AdaptiveSampling, PolylineSampleCountIsThePointsTessellationGives) {
  std::vector<BulgeVertex> many;
  for (int i = 0; i <= 200; ++i) many.push_back({static_cast<double>(2 * i), 0, i % 2 ? 1.0 : -1.0});
  struct PolylineCase {
    const char* name;
    Curve2d curve;
    double step;
  };
  const PolylineCase cases[] = {
      {"empty", polyline({}, false), 0.0},
      {"open single vertex", polyline({{1, 1, 0}}, false), 0.0},
      {"closed single vertex", polyline({{1, 1, 0.5}}, true), 0.0},
      {"straight and bent", polyline({{0, 0, 0}, {1, 0, 0.5}, {1, 1, -2}, {0, 1, 0}}, false), kPi / 16},
      {"closed with repeated vertices", polyline({{0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {1, 0, -0.3}, {0, 0, 0}}, true), 0.0},
      {"NaN step", polyline({{0, 0, 1}, {1, 0, 1}}, false), std::nan("")},
      {"past the budget at the finest step", polyline(many, false), 1e-300},
  };
  for (const PolylineCase& c : cases) {
    const auto& shape = std::get<Curve2d::Polyline>(c.curve.shape);
    EXPECT_EQ(polyline_sample_count(shape, c.step), curve2d_tessellate(c.curve, c.step).points.size()) << c.name;
  }
}

// The run is allocated for what the refinement can give, not for a full turn at the step: a nearly
// straight piece of a fit spline at the finest step once reserved 131,073 points (3 MB in 3-D) to
// fill five, which under a sanitizer made a 300-byte spline cost 90 ms.
TEST(AdaptiveSampling, TheRunIsReservedForWhatThePieceTestsCanGive) {
  auto point_at = [](double u) { return Vector2{u, 0.001 * u * u}; };
  auto tangent_at = [](double u) { return Vector2{1.0, 0.002 * u}; };
  const double seeds[] = {0.0, 1.0};
  const auto capped = sample_adaptive<Vector2>(point_at, tangent_at, seeds, kMinAngleStep, 2, 64);
  EXPECT_GE(capped.points.size(), 5u);
  EXPECT_LE(capped.points.capacity(), 1 + 4 + 64u);
}

// A polyline's points are counted before they are placed, so that a run of near full-turn bulges at the
// finest step is allocated once.
TEST(AdaptiveSampling, APolylineRunIsAllocatedOnce) {
  std::vector<BulgeVertex> v;
  for (int i = 0; i <= 6; ++i) v.push_back({static_cast<double>(2 * i), 0, 1e6});
  const auto sampled = curve2d_tessellate(polyline(v, false), 1e-300);
  EXPECT_GT(sampled.points.size(), 6 * 60'000u);
  EXPECT_EQ(sampled.points.capacity(), sampled.points.size());
}

// A polyline sampled for an entity takes no more than the entity's points: its arcs share what there
// is, each keeps at least one piece, and a polyline within them keeps every point.
TEST(AdaptiveSampling, PolylineTakesAtMostTheCallersPoints) {
  std::vector<BulgeVertex> v;
  for (int i = 0; i <= 40; ++i) v.push_back({static_cast<double>(2 * i), 0, i % 2 ? 1.0 : -1.0});
  const Curve2d curve = polyline(v, false);
  const auto capped = curve2d_tessellate(curve, 1e-300, kAnyPieceTests, 50'000);
  EXPECT_TRUE(capped.budget_reached);
  EXPECT_LE(capped.points.size(), 50'000u);
  EXPECT_EQ(capped.points.front(), (Vector2{0, 0}));
  EXPECT_EQ(capped.points.back(), (Vector2{80, 0}));
  const auto on_axis = std::count_if(capped.points.begin(), capped.points.end(),
                                     [](const Vector2& p) { return p.y == 0.0 && std::fmod(p.x, 2.0) == 0.0; });
  EXPECT_EQ(on_axis, 41);
  // Fewer points than the vertices need: every segment still gets its end.
  const auto starved = curve2d_tessellate(curve, 1e-300, kAnyPieceTests, 3);
  EXPECT_EQ(starved.points.size(), v.size());
  const auto usual = curve2d_tessellate(curve, kPi / 16);
  const auto usual_capped = curve2d_tessellate(curve, kPi / 16, kAnyPieceTests, 2 * usual.points.size());
  EXPECT_FALSE(usual_capped.budget_reached);
  EXPECT_EQ(usual_capped.points, usual.points);
}

}  // namespace
}  // namespace keelspan
