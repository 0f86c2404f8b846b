// The fill model: gradient names, run thinning and chaining, boundaries of line and arc edges with
// their holes, and the fill of a SOLID.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "scene/convert/hatch/hatch_model_build.hpp"

namespace vorn::scene {
namespace {

constexpr double kNaNForTest = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfForTest = std::numeric_limits<double>::infinity();

TEST(HatchModel, GradientNames) {
  struct Case {
    const char* name;
    GradientKind kind;
    bool invert;
  };
  const Case cases[] = {{"INVSPHERICAL", GradientKind::Spherical, true},
                        {"cylinder", GradientKind::Cylinder, false},
                        {"HEMISPHERICAL", GradientKind::Hemispherical, false},
                        {"LINEAR", GradientKind::Linear, false},
                        {"  invinvcurved ", GradientKind::Curved, true},
                        {"INVCYLINDER", GradientKind::Cylinder, true}};
  for (const auto& c : cases) {
    const auto [kind, invert] = gradient_name_kind(c.name);
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_EQ(invert, c.invert) << c.name;
  }
}

TEST(HatchModel, FourEdgesOutOfOrderChainIntoOneLoop) {
  std::vector<std::vector<Point2d>> runs{{{1, 0}, {1, 1}}, {{0, 1}, {0, 0}}, {{1, 1}, {0, 1}}, {{1, 0}, {0, 0}}};
  const auto loop = chain_point_runs(runs).points;
  ASSERT_EQ(loop.size(), 5u);
  EXPECT_EQ(loop.front().x, loop.back().x);
  EXPECT_EQ(loop.front().y, loop.back().y);
  const auto joined = chain_point_runs({{{0, 0}, {1, 0}}, {{1.0 + 1e-10, 0}, {2, 0}}}).points;
  EXPECT_EQ(joined.size(), 3u);
}

// Chaining by nearest ends, one run after another against every run left: the rule the chaining
// keeps, ties to the run earlier in the list of runs left (the last moved into a taken one's place),
// then to the chain's back.
std::vector<Point2d> chained_by_scan(std::vector<std::vector<Point2d>> runs) {
  const auto squared = [](const Point2d& a, const Point2d& b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
  };
  std::erase_if(runs, [](const auto& r) { return r.empty(); });
  if (runs.empty()) return {};
  std::vector<Point2d> chain = std::move(runs.front());
  runs.front() = std::move(runs.back());
  runs.pop_back();
  while (!runs.empty()) {
    const Point2d f = chain.front(), b = chain.back();
    double best = std::numeric_limits<double>::max();
    std::size_t best_run = 0;
    int best_how = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const double candidates[4] = {squared(b, runs[i].front()), squared(b, runs[i].back()), squared(f, runs[i].back()),
                                    squared(f, runs[i].front())};
      for (int how = 0; how < 4; ++how)
        if (candidates[how] < best) {
          best = candidates[how];
          best_run = i;
          best_how = how;
        }
    }
    std::vector<Point2d> run = std::move(runs[best_run]);
    runs[best_run] = std::move(runs.back());
    runs.pop_back();
    if (best_how == 1 || best_how == 3) std::reverse(run.begin(), run.end());
    if (best_how <= 1) {
      auto first = run.begin();
      if (squared(*first, chain.back()) <= 1e-18) ++first;
      chain.insert(chain.end(), first, run.end());
    } else {
      auto last = run.end();
      if (squared(run.back(), chain.front()) <= 1e-18) --last;
      chain.insert(chain.begin(), run.begin(), last);
    }
  }
  return chain;
}

bool same_points(const std::vector<Point2d>& a, const std::vector<Point2d>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const bool x = a[i].x == b[i].x || (std::isnan(a[i].x) && std::isnan(b[i].x));
    const bool y = a[i].y == b[i].y || (std::isnan(a[i].y) && std::isnan(b[i].y));
    if (!x || !y) return false;
  }
  return true;
}

// A polygon of `edges` sides cut into runs of a few points, shuffled, some reversed.
std::vector<std::vector<Point2d>> shuffled_polygon(std::size_t edges, std::uint32_t seed, double gap = 0.0) {
  const auto at = [](double a) {
    const double r = 100.0 + 10.0 * std::sin(7.0 * a);
    return Point2d{r * std::cos(a), r * std::sin(a)};
  };
  std::vector<std::vector<Point2d>> runs;
  for (std::size_t i = 0; i < edges; ++i) {
    const double a0 = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(edges);
    const double a1 = 2.0 * std::numbers::pi * static_cast<double>(i + 1) / static_cast<double>(edges);
    Point2d end = at(a1);
    end.x += gap;
    runs.push_back({at(a0), at(0.5 * (a0 + a1)), end});
  }
  std::uint32_t s = seed;
  const auto next = [&] {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  };
  for (std::size_t i = runs.size(); i > 1; --i) std::swap(runs[i - 1], runs[next() % i]);
  for (auto& run : runs)
    if (next() % 3 == 0) std::reverse(run.begin(), run.end());
  return runs;
}

// Two clusters of runs on a narrow upright strip, a million units apart: the grid of the ends is one
// column whose rows, a few thousand, cover only the lower cluster, so that every end of the upper one
// lies in the last row, beyond the grid's cells.
std::vector<std::vector<Point2d>> strip_of_two_clusters(std::size_t runs_each) {
  std::vector<std::vector<Point2d>> runs;
  for (std::size_t i = 0; i < runs_each; ++i) {
    const double t = static_cast<double>(i);
    runs.push_back({{0, t / static_cast<double>(runs_each)}, {1e-3, (t + 0.5) / static_cast<double>(runs_each)}});
    runs.push_back({{0, 1e6 + t}, {1e-3, 1e6 + t + 0.5}});
  }
  return runs;
}

TEST(HatchModel, ChainingFindsTheRunsTheFullScanFinds) {
  struct Case {
    const char* what;
    std::vector<std::vector<Point2d>> runs;
  };
  std::vector<Case> cases{
      {"a closed polygon, shuffled", shuffled_polygon(2000, 1)},
      {"a polygon with gaps between its edges", shuffled_polygon(300, 2, 0.05)},
      {"edges all meeting at one point", {{{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, {{1, 1}, {0, 0}}, {{0, 0}, {-1, 0}}}},
      {"equal runs", {{{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}}},
      {"runs of one point and empty runs", {{{0, 0}}, {}, {{5, 5}}, {{0, 0}, {3, 0}}, {{3, 0}}, {}}},
      {"ends that are not numbers", {{{0, 0}, {1, 0}}, {{kNaNForTest, 0}, {1, 0}}, {{1, 0}, {kInfForTest, 2}}, {{2, 2}, {0, 0}}}},
      {"on a line", {{{0, 0}, {1, 0}}, {{3, 0}, {2, 0}}, {{1, 0}, {2, 0}}, {{4, 0}, {3, 0}}}},
      {"far apart", {{{0, 0}, {1, 0}}, {{1e9, 1e9}, {1e9 + 1, 1e9}}, {{-1e9, 5}, {-1e9, 6}}, {{2, 0}, {3, 0}}}},
      {"one run", {{{0, 0}, {1, 1}, {2, 0}}}},
      {"two clusters far apart on a narrow strip", strip_of_two_clusters(40)},
      {"two polygons far apart along a line", [] {
         auto runs = shuffled_polygon(400, 3);
         for (auto run : shuffled_polygon(400, 4)) {
           for (auto& p : run) p.x += 1e5;
           runs.push_back(std::move(run));
         }
         return runs;
       }()},
  };
  for (const Case& c : cases) EXPECT_TRUE(same_points(chain_point_runs(c.runs).points, chained_by_scan(c.runs))) << c.what;
}

// Twenty thousand line edges of one loop chain at once, not one full scan of the edges left per
// edge (seconds under the sanitizers).
TEST(HatchModel, ALoopOfTwentyThousandEdgesChainsQuickly) {
  const auto runs = shuffled_polygon(20000, 7);
  const auto start = std::chrono::steady_clock::now();
  const auto loop = chain_point_runs(runs).points;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(loop.size(), 2u * 20000u + 1u);
  EXPECT_NEAR(loop.front().x, loop.back().x, 1e-9);
  EXPECT_NEAR(loop.front().y, loop.back().y, 1e-9);
  EXPECT_LT(seconds, 1.0) << seconds << " s";
}

// A search walks the rings of cells outward until one lies farther than the best end so far; in a
// grid of one column it steps only through the cells there are, not through both sides of every
// ring, which a grid thousands of rows tall made a few seconds under the sanitizers.
TEST(HatchModel, AStripOfTwoFarClustersChainsQuickly) {
  const auto runs = strip_of_two_clusters(600);
  const auto start = std::chrono::steady_clock::now();
  const auto chain = chain_point_runs(runs).points;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(chain.size(), 4u * 600u);
  EXPECT_LT(seconds, 0.5) << seconds << " s";
}

TEST(HatchModel, DenseRunsAreThinned) {
  std::vector<Point2d> arc;
  for (int i = 0; i < 5000; ++i) {
    const double a = i * std::numbers::pi / 4999;
    arc.push_back({std::cos(a), std::sin(a)});
  }
  const auto thin = thinned_point_indices(arc);
  EXPECT_LE(thin.size(), kHatchRunPoints);
  EXPECT_EQ(thin.front(), 0u);
  EXPECT_EQ(thin.back(), arc.size() - 1);
  EXPECT_TRUE(std::is_sorted(thin.begin(), thin.end()));
  const std::vector<Point2d> small(arc.begin(), arc.begin() + 100);
  EXPECT_EQ(thinned_point_indices(small).size(), 100u);
  const std::vector<Point2d> flat(2000, Point2d{3, 3});
  EXPECT_EQ(thinned_point_indices(flat).size(), 2u);
}

TEST(HatchModel, SquareOfLineEdgesAndACircleHoleFill) {
  zaruziru::Hatch hatch;
  zaruziru::HatchBoundaryPath outer;
  const zaruziru::Vector2 corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (int i = 0; i < 4; ++i) outer.edges.push_back(zaruziru::HatchLineEdge{corners[i], corners[(i + 1) % 4]});
  zaruziru::HatchBoundaryPath hole;
  zaruziru::HatchCircularArcEdge circle;
  circle.center = {5, 5};
  circle.radius = 2;
  circle.end_angle = 2.0 * std::numbers::pi;
  hole.edges.push_back(circle);
  hatch.boundary_paths = {outer, hole};
  const auto model = build_hatch_model(hatch, {0, 1, 0, 1});
  ASSERT_TRUE(model.has_value());
  ASSERT_TRUE(model->boundary);
  // Two loops apart: the square's corners and the sampled circle.
  std::size_t separators = 0;
  for (const auto& p : *model->boundary) separators += std::isnan(p[0]) ? 1 : 0;
  EXPECT_EQ(separators, 1u);
  EXPECT_GT(model->boundary->size(), 4u + 8u);
  EXPECT_EQ(model->color, (std::array<float, 4>{0, 1, 0, 1}));
}

// An edge holding a number that is not finite, or one whose points overflow, is left out of the fill
// with a note, as the outline leaves it out; the paths that remain still fill.
TEST(HatchModel, EdgesThatAreNotNumbersAreLeftOutWithANote) {
  zaruziru::HatchBoundaryPath square;
  const zaruziru::Vector2 corners[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  for (int i = 0; i < 4; ++i) square.edges.push_back(zaruziru::HatchLineEdge{corners[i], corners[(i + 1) % 4]});
  zaruziru::HatchBoundaryPath bad;
  bad.edges.push_back(zaruziru::HatchPolylineEdge{{{8, 0, NAN}, {9, 0, 0}, {9, 1, 0}}, true});
  bad.edges.push_back(zaruziru::HatchCircularArcEdge{{1e308, 0}, 1.7e308, 0, 2 * std::numbers::pi, true});
  zaruziru::Hatch hatch;
  hatch.boundary_paths = {square, bad};
  entities::GeometryNotes notes;
  const auto model = build_hatch_model(hatch, {1, 1, 1, 1}, &notes);
  ASSERT_TRUE(model.has_value());
  EXPECT_TRUE(notes.has(entities::GeometryNote::NonFiniteValue));
  ASSERT_TRUE(model->boundary);
  EXPECT_EQ(model->boundary->size(), 5u);
  for (const auto& p : *model->boundary) EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));

  hatch.boundary_paths = {bad};
  notes = {};
  EXPECT_FALSE(build_hatch_model(hatch, {1, 1, 1, 1}, &notes).has_value());
  EXPECT_TRUE(notes.has(entities::GeometryNote::NonFiniteValue));
}

// A path of `edges` line edges around a polygon of that many corners, radius r about (cx, cy).
zaruziru::HatchBoundaryPath polygon_path(std::size_t edges, double cx, double cy, double r) {
  zaruziru::HatchBoundaryPath path;
  for (std::size_t i = 0; i < edges; ++i) {
    const double a0 = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(edges);
    const double a1 = 2.0 * std::numbers::pi * static_cast<double>(i + 1) / static_cast<double>(edges);
    path.edges.push_back(zaruziru::HatchLineEdge{{cx + r * std::cos(a0), cy + r * std::sin(a0)},
                                                 {cx + r * std::cos(a1), cy + r * std::sin(a1)}});
  }
  return path;
}

std::size_t separators_in(const HatchModel& model) {
  std::size_t n = 0;
  for (const auto& p : *model.boundary) n += std::isnan(p[0]) ? 1 : 0;
  return n;
}

// Dense boundaries keep their fill: one loop past the cap whole, many loops cut at the last loop
// separator within the cap.
TEST(HatchModel, DenseBoundariesKeepTheirFill) {
  struct Case {
    const char* what;
    std::size_t loops;
    std::size_t edges;  // a loop
    std::size_t points;  // of the boundary
    std::size_t separators;
  };
  const Case cases[] = {
      // 20,000 line edges in one path: 20,001 points, no separator to cut at.
      {"one loop of 20,000 edges", 1, 20000, 20001, 0},
      // 20 loops of 1,001 points with their separators: the 16th separator (index 16,031) is the
      // last within the cap; 16 loops remain.
      {"20 loops of 1,000 edges", 20, 1000, 16 * 1001 + 15, 15},
      // 3,000 islands of 9 points: 27,000 points and 2,999 separators, cut to 1,638 loops.
      {"3,000 islands", 3000, 8, 1638 * 9 + 1637, 1637},
  };
  for (const Case& c : cases) {
    zaruziru::Hatch hatch;
    hatch.solid_fill = true;
    for (std::size_t i = 0; i < c.loops; ++i)
      hatch.boundary_paths.push_back(polygon_path(c.edges, static_cast<double>(i % 60) * 3.0,
                                                  static_cast<double>(i / 60) * 3.0, 1.0));
    const auto model = build_hatch_model(hatch, {1, 1, 1, 1});
    ASSERT_TRUE(model.has_value()) << c.what << ": the fill is lost";
    ASSERT_TRUE(model->boundary);
    EXPECT_EQ(model->boundary->size(), c.points) << c.what;
    EXPECT_EQ(separators_in(*model), c.separators) << c.what;
    EXPECT_TRUE(std::isfinite(model->boundary->back()[0])) << c.what << ": the boundary ends in a separator";
  }
}

TEST(HatchModel, HatchWithoutPathsHasNoModel) {
  zaruziru::Hatch hatch;
  EXPECT_FALSE(build_hatch_model(hatch, {1, 1, 1, 1}).has_value());
}

// The boundary remembers which of its chords lie on the circles and ellipses of its edges, through
// the chaining (runs reversed or put in front) and in the world's plane: every point of a run lies on
// its curve, and the chords of straight edges, even one whose ends lie on the arc's circle, are in no
// run.
TEST(HatchModel, BoundaryChordsOnCurvesAreKeptWithTheirCurves) {
  const auto path_of = [](std::vector<zaruziru::HatchEdge> edges, std::uint32_t flags = 0) {
    zaruziru::HatchBoundaryPath path;
    path.edges = std::move(edges);
    path.flags = flags;
    return path;
  };
  const auto arc = [](zaruziru::Vector2 c, double r, double from, double to, bool ccw = true) {
    zaruziru::HatchCircularArcEdge e;
    e.center = c;
    e.radius = r;
    e.start_angle = from;
    e.end_angle = to;
    e.counter_clockwise = ccw;
    return e;
  };
  const double pi = std::numbers::pi;
  const zaruziru::Vector2 d0{10 * std::cos(pi / 3), -10 * std::sin(pi / 3)}, d1{10 * std::cos(pi / 3), 10 * std::sin(pi / 3)};
  zaruziru::HatchEllipticArcEdge ellipse;
  ellipse.center = {-4, 2};
  ellipse.major_axis = {6, 3};
  ellipse.minor_axis_ratio = 0.3;
  struct Case {
    const char* what;
    std::vector<zaruziru::HatchBoundaryPath> paths;
    zaruziru::Vector3 normal;
    std::size_t straight_chords;  // of the boundary's chords, those in no run
  };
  const Case cases[] = {
      {"a circle", {path_of({arc({3, 4}, 5, 0, 2 * pi)})}, {0, 0, 1}, 0},
      {"an arc closed by the chord between its ends", {path_of({arc({0, 0}, 10, -pi / 3, pi / 3), zaruziru::HatchLineEdge{d1, d0}})},
       {0, 0, 1}, 1},
      {"two half circles, the second clockwise and given backwards",
       {path_of({arc({0, 0}, 2, 0, pi), arc({0, 0}, 2, -2 * pi, -pi, false)})}, {0, 0, 1}, 0},
      {"an ellipse under a turned-over plane", {path_of({ellipse})}, {0, 0, -1}, 0},
      {"a square with one bulged side and a circle hole",
       {path_of({zaruziru::HatchPolylineEdge{{{0, 0, 0}, {10, 0, 0.4}, {10, 10, 0}, {0, 10, 0}}, true}}, 2),
        path_of({arc({5, 5}, 1, 0, 2 * pi)})},
       {0, 0, 1}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zaruziru::Hatch hatch;
    hatch.normal = c.normal;
    hatch.boundary_paths = c.paths;
    const auto model = build_hatch_model(hatch, {1, 1, 1, 1});
    ASSERT_TRUE(model && model->boundary && model->curves);
    const auto& points = *model->boundary;
    const BoundaryCurves& found = *model->curves;
    EXPECT_EQ(found.boundary, model->boundary);
    std::vector<bool> on_curve(points.size(), false);
    for (const BoundaryCurveRun& run : found.runs) {
      ASSERT_LT(run.first, run.last);
      ASSERT_LT(run.last, points.size());
      ASSERT_LT(run.curve, found.curves.size());
      const BoundaryCurve& k = found.curves[run.curve];
      const double det = k.axis_p[0] * k.axis_q[1] - k.axis_p[1] * k.axis_q[0];
      for (std::uint32_t i = run.first; i <= run.last; ++i) {
        const double dx = points[i][0] - k.center[0], dy = points[i][1] - k.center[1];
        const double u = (dx * k.axis_q[1] - dy * k.axis_q[0]) / det, v = (k.axis_p[0] * dy - k.axis_p[1] * dx) / det;
        EXPECT_NEAR(std::hypot(u, v), 1.0, 1e-5) << "point " << i;
        if (i < run.last) on_curve[i] = true;
      }
    }
    std::size_t straight = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
      straight += !on_curve[i] && std::isfinite(points[i][0]) && std::isfinite(points[i + 1][0]) ? 1 : 0;
    EXPECT_EQ(straight, c.straight_chords);
  }
  // Straight edges alone find no curve.
  zaruziru::Hatch square;
  square.boundary_paths = {path_of({zaruziru::HatchPolylineEdge{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true}}, 2)};
  const auto plain = build_hatch_model(square, {1, 1, 1, 1});
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->curves);
}

}  // namespace
}  // namespace vorn::scene
