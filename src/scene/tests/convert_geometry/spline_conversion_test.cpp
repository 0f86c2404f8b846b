// Spline conversion: planar splines through the kernel, splines in space through their control
// points or fit points, and the adaptive rule that samples every piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "scene/convert/spline/convert_spline.hpp"
#include "scene/convert/spline/fit_splines.hpp"
#include "keelspan/geom2d/sampling.hpp"

namespace vorn::entities {
namespace {

using convert::EntityGeometry;
using convert::GeometryShape;
using Points = std::vector<Vector3>;

constexpr double kSplineStep = std::numbers::pi / 16;

const Points& spline_points(const EntityGeometry& g) { return std::get<GeometryShape::Runs>(g.shape.value).points; }

zaruziru::Spline spline(Points control, Points fit, int degree = 3) {
  zaruziru::Spline s;
  s.control_points = std::move(control);
  s.fit_points = std::move(fit);
  s.degree = degree;
  return s;
}

TEST(ConvertSpline, nothing_to_draw) {
  for (const auto& s : {spline({}, {}), spline({}, {{1, 2, 3}}), spline({{1, 1, 1}}, {{1, 2, 3}})}) {
    const EntityGeometry g = convert_spline(s, kSplineStep);
    EXPECT_EQ(g, EntityGeometry{});
  }
}

TEST(ConvertSpline, one_control_point_and_two_fit_points_draw_through_the_fit_points) {
  const EntityGeometry g = convert_spline(spline({{5, 5, 0}}, {{0, 0, 0}, {4, 0, 0}}), kSplineStep);
  const Points p = spline_points(g);
  ASSERT_GE(p.size(), 2u);
  EXPECT_NEAR(p.front().x, 0.0, 1e-12);
  EXPECT_NEAR(p.back().x, 4.0, 1e-12);
  // The curve's two ends and its middle, then each fit point.
  ASSERT_EQ(g.snap_points.size(), 5u);
  EXPECT_EQ(g.snap_points[2].kind, SnapPointKind::Midpoint);
  EXPECT_EQ(g.snap_points[3].position, (std::array<double, 3>{0, 0, 0}));
  EXPECT_TRUE(g.key_vertices.empty());
}

TEST(ConvertSpline, closed_planar_spline_gets_its_first_point_again_only_when_open_ended) {
  zaruziru::Spline open_end = spline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {}, 1);
  open_end.closed = true;
  const EntityGeometry closed = convert_spline(open_end, kSplineStep);
  open_end.closed = false;
  const EntityGeometry open = convert_spline(open_end, kSplineStep);
  EXPECT_EQ(spline_points(closed).size(), spline_points(open).size() + 1);
  EXPECT_EQ(spline_points(closed).front(), spline_points(closed).back());
  zaruziru::Spline loop = spline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, {}, 1);
  loop.closed = true;
  const auto g = convert_spline(loop, kSplineStep);
  loop.closed = false;
  EXPECT_EQ(spline_points(g), spline_points(convert_spline(loop, kSplineStep)));
  EXPECT_TRUE(g.snap_points.empty());  // the curve's ends meet
}

// The largest turn, in radians, from one piece of a closed run to the next, the piece back to the
// first point included.
double largest_turn_of_loop(const Points& p) {
  double largest = 0.0;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    const Vector3 a = p[i + 1] - p[i];
    const Vector3 b = i + 2 < p.size() ? p[i + 2] - p[i + 1] : p[1] - p[0];
    const double cosine = a.dot(b) / (a.length() * b.length());
    largest = std::max(largest, std::acos(std::clamp(cosine, -1.0, 1.0)));
  }
  return largest;
}

// A closed periodic rational cubic stored by one period (four control points, five knots), in its
// plane and lifted out of it: a smooth loop round its control points that meets itself without a
// corner, not a clamped curve from the first control point to the last closed by a chord.
TEST(ConvertSpline, periodic_spline_stored_by_one_period_is_a_smooth_loop) {
  for (const bool in_space : {false, true}) {
    zaruziru::Spline s = spline({{0, 0, 0}, {1250, 1560, in_space ? 500.0 : 0.0}, {3130, 610, 0}, {2250, 1250, in_space ? 300.0 : 0.0}}, {});
    s.knots = {0, 1, 2, 3, 4};
    s.weights = {3, 1, 1, 1};
    s.closed = s.periodic = true;
    const EntityGeometry g = convert_spline(s, kSplineStep);
    const Points& p = spline_points(g);
    ASSERT_GT(p.size(), 16u) << in_space;
    EXPECT_LT((p.back() - p.front()).length(), 1e-6) << in_space;
    EXPECT_LT(largest_turn_of_loop(p), std::numbers::pi / 6) << in_space;
    // The loop passes near its heavy first control point without reaching it.
    double nearest = std::numeric_limits<double>::infinity();
    for (const Vector3& q : p) nearest = std::min(nearest, q.length());
    EXPECT_GT(nearest, 1.0) << in_space;
    EXPECT_LT(nearest, 500.0) << in_space;
  }
}

TEST(ConvertSpline, spline_in_space_with_degree_not_below_its_points_is_its_control_polygon) {
  const Points control{{0, 0, 0}, {1, 0, 1}, {1, 1, 0}, {0, 1, 1}};
  const EntityGeometry g = convert_spline(spline(control, {}, 4), kSplineStep);
  EXPECT_EQ(spline_points(g), control);
  EXPECT_EQ(g.key_vertices, control);
  EXPECT_TRUE(g.snap_points.empty());
}

TEST(ConvertSpline, weights_that_do_not_fit_are_ignored_and_zero_weights_count_as_one) {
  const Points control{{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}};
  const Points plain = spline_points(convert_spline(spline(control, {}, 2), kSplineStep));
  zaruziru::Spline short_weights = spline(control, {}, 2);
  short_weights.weights = {2.0};
  EXPECT_EQ(spline_points(convert_spline(short_weights, kSplineStep)), plain);
  zaruziru::Spline zero_weight = spline(control, {}, 2);
  zero_weight.weights = {0.0, 1.0, 1.0, 1.0};
  EXPECT_EQ(spline_points(convert_spline(zero_weight, kSplineStep)), plain);
  zaruziru::Spline heavy = spline(control, {}, 2);
  heavy.weights = {1.0, 5.0, 1.0, 1.0};
  EXPECT_NE(spline_points(convert_spline(heavy, kSplineStep)), plain);
}

TEST(ConvertSpline, closed_fit_loop_in_space) {
  zaruziru::Spline s = spline({}, {{0, 0, 0}, {4, 0, 1}, {0, 4, 2}});
  s.closed = true;
  const EntityGeometry g = convert_spline(s, kSplineStep);
  const Points& p = spline_points(g);
  ASSERT_GT(p.size(), 3u * 4u);
  EXPECT_EQ(p.front(), (Vector3{0, 0, 0}));
  EXPECT_EQ(p.back(), (Vector3{0, 0, 0}));
  EXPECT_EQ(g.key_vertices, s.fit_points);
  EXPECT_EQ(g.snap_points.size(), 3u);
}

TEST(ConvertSpline, knot_parameterization_of_the_open_fit_spline) {
  auto points_with = [](std::uint32_t parameterization) {
    zaruziru::Spline s = spline({}, {{0, 0, 0}, {1, 0, 1}, {5, 2, 0}, {6, 0, 3}});
    s.knot_parameterization = parameterization;
    return spline_points(convert_spline(s, kSplineStep));
  };
  const Points chord = points_with(0);
  EXPECT_EQ(points_with(7), chord);
  EXPECT_NE(points_with(1), chord);
  EXPECT_NE(points_with(2), chord);
  EXPECT_NE(points_with(2), points_with(1));
}

TEST(ConvertSpline, tiny_start_tangent_is_absent) {
  zaruziru::Spline free_end = spline({}, {{0, 0, 0}, {1, 0, 1}, {5, 2, 0}});
  zaruziru::Spline tiny = free_end;
  tiny.start_tangent = {1e-10, 0, 0};
  EXPECT_EQ(spline_points(convert_spline(tiny, kSplineStep)), spline_points(convert_spline(free_end, kSplineStep)));
  zaruziru::Spline given = free_end;
  given.start_tangent = {0, 0, 10};
  EXPECT_NE(spline_points(convert_spline(given, kSplineStep)), spline_points(convert_spline(free_end, kSplineStep)));
}

// The pieces of a spline through many fit points share one spline's allowance of piece tests: at the
// finest step each of 59 pieces alone would examine tens of thousands, and every examined piece adds
// at most one point to the four of each piece's minimum depth.
TEST(FitSplinePoints, the_pieces_of_one_spline_share_its_piece_tests) {
  Points fit;
  for (int i = 0; i < 60; ++i) fit.push_back({std::fmod(i * 7.3, 5.0), std::fmod(i * 3.1, 4.0), std::fmod(i * 1.7, 3.0)});
  for (const bool closed : {false, true}) {
    zaruziru::Spline s = spline({}, fit);
    s.closed = closed;
    GeometryNotes notes;
    const Points points = closed ? fit_spline_points_closed(s, 1e-300, &notes) : fit_spline_points_open(s, 1e-300, &notes);
    const std::size_t pieces = closed ? 60 : 59;
    EXPECT_LE(points.size(), keelspan::spline_piece_test_allowance(pieces, 2, 1e-300) + 4 * pieces + 1) << closed;
    EXPECT_TRUE(notes.has(GeometryNote::PointBudget)) << closed;
    EXPECT_EQ(points.back(), closed ? fit.front() : fit.back()) << closed;
  }
}

TEST(FitSplinePoints, two_equal_points_finish_at_the_minimum_depth) {
  // Zero derivatives everywhere: by the angle rule alone every piece would count as turning a half
  // turn and refine to the kernel's allowance for one interval. The curve does not move, so its one
  // piece ends at the minimum depth, four pieces.
  GeometryNotes notes;
  const Points p = fit_spline_points_open(spline({}, {{1, 2, 3}, {1, 2, 3}}), kSplineStep, &notes);
  ASSERT_EQ(p.size(), 5u);
  for (const Vector3& q : p) EXPECT_EQ(q, (Vector3{1, 2, 3}));
  EXPECT_FALSE(notes.has(GeometryNote::PointBudget));
}

TEST(FitSplinePoints, segment_points_between_five_and_the_depth_limit) {
  const HermiteSegment straight{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, 1.0};
  EXPECT_EQ(hermite_segment_points(straight, kSplineStep).size(), 5u);
  const CatmullRomSegment bend{{0, -1, 0}, {0, 0, 0}, {1, 1, 0}, {2, 1, 0}};
  const auto bent = catmull_rom_segment_points(bend, kSplineStep);
  EXPECT_GT(bent.size(), 5u);
  EXPECT_EQ(bent.front(), (Vector3{0, 0, 0}));
  EXPECT_EQ(bent.back(), (Vector3{1, 1, 0}));
}

TEST(FitSplinePoints, many_degenerate_pieces_stay_within_the_point_budget) {
  // 7,300 degenerate pieces would once have taken 576 points each, past the budget of 4,194,304
  // points; now each ends at the minimum depth.
  Points fit(7300, Vector3{1, 1, 1});
  GeometryNotes notes;
  const Points p = fit_spline_points_open(spline({}, fit), kSplineStep, &notes);
  EXPECT_LE(p.size(), 1u + 7299 * 4);
  EXPECT_FALSE(notes.has(GeometryNote::PointBudget));
}

TEST(ConvertSpline, helix_draws_its_spline) {
  zaruziru::Helix helix;
  helix.spline = spline({{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}}, {});
  EXPECT_EQ(convert_spline(helix.spline, kSplineStep), convert_spline(spline(helix.spline.control_points, {}), kSplineStep));
}

TEST(ConvertSpline, degree_beyond_the_limit_draws_the_control_polygon) {
  Points control;
  for (int i = 0; i < 50; ++i) control.push_back({static_cast<double>(i), std::sin(i), 0});
  GeometryNotes notes;
  const EntityGeometry g = convert_spline(spline(control, {}, 40), kSplineStep, &notes);
  EXPECT_EQ(spline_points(g), control);
  EXPECT_TRUE(notes.has(GeometryNote::SplineDegree));
}

TEST(ConvertSpline, non_finite_values_give_nothing_and_a_note) {
  Points control{{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}};
  control[2].y = std::numeric_limits<double>::quiet_NaN();
  GeometryNotes notes;
  EXPECT_EQ(convert_spline(spline(control, {}), kSplineStep, &notes), EntityGeometry{});
  EXPECT_TRUE(notes.has(GeometryNote::NonFiniteValue));
  zaruziru::Spline knots = spline({{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}}, {});
  knots.knots = {0, 0, 0, 0, std::numeric_limits<double>::infinity(), 1, 1, 1};
  EXPECT_EQ(convert_spline(knots, kSplineStep), EntityGeometry{});
}

}  // namespace
}  // namespace vorn::entities
