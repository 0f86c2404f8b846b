// The thinning of dense boundary runs: it keeps the points that Douglas-Peucker keeps when every
// range is searched point by point and the whole run again at each tolerance, and no run, however
// it zigzags, makes it take long.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "scene/convert/hatch/hatch_model_build.hpp"

namespace vorn::scene {
namespace {

double squared(const Point2d& a, const Point2d& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

double segment_distance2(const Point2d& p, const Point2d& a, const Point2d& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  if (len2 <= 1e-30) return squared(p, a);
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
  return squared(p, {a.x + t * dx, a.y + t * dy});
}

// The thinning as its rule reads: at each tolerance, from a tolerance of 1e-9 of the run's extent
// growing fourfold up to 1e-4 of it, Douglas-Peucker over the whole run with every range searched
// point by point, until at most 1,024 points are kept.
std::vector<std::size_t> thinned_by_full_search(const std::vector<Point2d>& run) {
  double lo_x = run[0].x, hi_x = lo_x, lo_y = run[0].y, hi_y = lo_y;
  for (const auto& p : run) {
    lo_x = std::min(lo_x, p.x);
    hi_x = std::max(hi_x, p.x);
    lo_y = std::min(lo_y, p.y);
    hi_y = std::max(hi_y, p.y);
  }
  const double h = std::hypot(hi_x - lo_x, hi_y - lo_y);
  double t = std::max(1e-9 * h, 1e-10);
  const double ceiling = 1e-4 * h;
  for (;;) {
    std::vector<bool> keep(run.size(), false);
    keep.front() = keep.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, run.size() - 1}};
    while (!ranges.empty()) {
      const auto [s, e] = ranges.back();
      ranges.pop_back();
      if (e <= s + 1) continue;
      double best = -1.0;
      std::size_t at = s + 1;
      for (std::size_t i = s + 1; i < e; ++i)
        if (const double d = segment_distance2(run[i], run[s], run[e]); d > best) {
          best = d;
          at = i;
        }
      if (best > t * t) {
        keep[at] = true;
        ranges.emplace_back(s, at);
        ranges.emplace_back(at, e);
      }
    }
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < run.size(); ++i)
      if (keep[i]) kept.push_back(i);
    if (t >= ceiling || kept.size() <= kHatchRunPoints) return kept;
    t = std::min(4.0 * t, ceiling);
  }
}

std::vector<Point2d> arc_points(std::size_t n, Point2d centre, double rx, double ry, double from, double to) {
  std::vector<Point2d> run;
  for (std::size_t i = 0; i < n; ++i) {
    const double a = from + (to - from) * static_cast<double>(i) / static_cast<double>(n - 1);
    run.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
  }
  return run;
}

// x from 0 on at every point, y alternately `base` and `base + height`.
std::vector<Point2d> zigzag_points(std::size_t n, double base, double height) {
  std::vector<Point2d> run;
  for (std::size_t i = 0; i < n; ++i) run.push_back({static_cast<double>(i), base + height * static_cast<double>(i % 2)});
  return run;
}

std::vector<Point2d> noisy_line(std::size_t n, double noise) {
  std::uint32_t s = 12345;
  std::vector<Point2d> run;
  for (std::size_t i = 0; i < n; ++i) {
    s = s * 1664525u + 1013904223u;
    run.push_back({static_cast<double>(i), noise * static_cast<double>(s >> 8) / 16777216.0});
  }
  return run;
}

TEST(HatchRunThinning, KeepsThePointsTheFullSearchKeeps) {
  struct Case {
    const char* what;
    std::vector<Point2d> run;
  };
  std::vector<Case> cases{
      {"a half circle of 5,000 points", arc_points(5000, {0, 0}, 1, 1, 0, std::numbers::pi)},
      {"a closed circle of 20,000 points", arc_points(20001, {3, -2}, 50, 50, 0, 2 * std::numbers::pi)},
      {"an ellipse arc far from the origin", arc_points(8000, {1e7, -3e6}, 400, 90, 0.3, 4.0)},
      {"a spiral of twenty turns", [] {
         std::vector<Point2d> run;
         for (int i = 0; i < 12000; ++i) {
           const double a = i * 40.0 * std::numbers::pi / 12000.0;
           run.push_back({a * std::cos(a), a * std::sin(a)});
         }
         return run;
       }()},
      {"a wave of large amplitude", [] {
         std::vector<Point2d> run;
         for (int i = 0; i < 6000; ++i) run.push_back({double(i), 50.0 * std::sin(i / 30.0)});
         return run;
       }()},
      {"a line with fine noise", noisy_line(10000, 1e-3)},
      {"a line with coarse noise", noisy_line(3000, 10.0)},
      {"a zigzag coarser than every tolerance", zigzag_points(2000, 10, 1)},
      {"a square wave of equally far steps", [] {
         std::vector<Point2d> run;
         for (int i = 0; i < 4000; ++i) run.push_back({double(i), (i / 50) % 2 == 0 ? 0.0 : 1.0});
         return run;
       }()},
      {"a line with a few spikes", [] {
         std::vector<Point2d> run = noisy_line(5000, 0.0);
         for (int i = 100; i < 5000; i += 700) run[i].y = 3.0;
         return run;
       }()},
      {"a few points repeated", [] {
         std::vector<Point2d> run;
         for (int i = 0; i < 3000; ++i) run.push_back({double(i % 3), double((i / 3) % 2)});
         return run;
       }()},
      {"a tiny circle", arc_points(3000, {0, 0}, 1e-7, 1e-7, 0, 2 * std::numbers::pi)},
      {"a circle whose squares overflow", arc_points(3000, {0, 0}, 1e160, 1e160, 0, 2 * std::numbers::pi)},
  };
  for (const Case& c : cases) EXPECT_EQ(thinned_point_indices(c.run), thinned_by_full_search(c.run)) << c.what;
}

// A hatch of a million-vertex zigzag on a rectangle: its thinning took quadratic time in the
// zigzag's vertices (hours for a million). Its zigzag, a unit high on an extent of a million, lies
// far below the coarsest tolerance: the boundary drawn is the rectangle.
TEST(HatchRunThinning, AZigzagOfAMillionVerticesIsDrawnAsItsRectangle) {
  constexpr std::size_t kTop = 1'000'000;
  zaruziru::HatchPolylineEdge edge;
  for (std::size_t i = 0; i < kTop; ++i) edge.vertices.push_back({double(i), 10.0 + double(i % 2), 0.0});
  edge.vertices.push_back({double(kTop - 1), 0.0, 0.0});
  edge.vertices.push_back({0.0, 0.0, 0.0});
  edge.closed = true;
  zaruziru::HatchBoundaryPath path;
  path.flags = 2;
  path.edges.emplace_back(std::move(edge));
  zaruziru::Hatch hatch;
  hatch.boundary_paths.push_back(std::move(path));

  const auto start = std::chrono::steady_clock::now();
  const auto model = build_hatch_model(hatch, {1, 1, 1, 1});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(model && model->boundary);
  std::vector<std::array<double, 2>> corners;
  for (const auto& p : *model->boundary) corners.push_back({p[0] + model->world_origin[0], p[1] + model->world_origin[1]});
  const double right = double(kTop - 1);
  EXPECT_EQ(corners, (std::vector<std::array<double, 2>>{{0, 10}, {right, 11}, {right, 0}, {0, 0}, {0, 10}}));
  EXPECT_LT(seconds, 20.0) << seconds << " s";
}

// A zigzag whose exact thinning would search ranges hundreds of millions of points long in all:
// the search stops at its budget and keeps whole the ranges it did not search, so that every point
// it drops still lies within the tolerance of the chord that stands for it.
TEST(HatchRunThinning, AZigzagPastTheSearchBudgetKeepsWhatItDidNotSearch) {
  const std::vector<Point2d> run = zigzag_points(18000, 0, 2);
  const auto start = std::chrono::steady_clock::now();
  const std::vector<std::size_t> kept = thinned_point_indices(run);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 20.0) << seconds << " s";
  ASSERT_GE(kept.size(), 2u);
  EXPECT_EQ(kept.front(), 0u);
  EXPECT_EQ(kept.back(), run.size() - 1);
  const double tolerance = 1e-4 * std::hypot(double(run.size() - 1), 2.0);
  double farthest = 0.0;
  for (std::size_t k = 1; k < kept.size(); ++k)
    for (std::size_t i = kept[k - 1] + 1; i < kept[k]; ++i)
      farthest = std::max(farthest, segment_distance2(run[i], run[kept[k - 1]], run[kept[k]]));
  EXPECT_LE(farthest, tolerance * tolerance);
}

}  // namespace
}  // namespace vorn::scene
