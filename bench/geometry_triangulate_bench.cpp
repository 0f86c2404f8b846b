// geometry_triangulate_bench [benchmark flags]
//
// Polygon fills: a wavy concave outline of 10,000 corners with holes through the sweep tessellator,
// a wavy outline without holes through triangulate_polygon, the same for a star (the sweep's worst
// case), and ear clipping at its 64-corner limit and on 1,000 corners.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "scene/geometry/triangulate_polygon.hpp"

namespace {

using vorn::entities::Vector3;

// A star of `corners` corners (alternately on radius 1000 and 700) about `centre`, counter-clockwise.
std::vector<Vector3> star(std::size_t corners, Vector3 centre, double outer, double inner, bool clockwise) {
  std::vector<Vector3> p;
  p.reserve(corners);
  for (std::size_t i = 0; i < corners; ++i) {
    const double a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(corners);
    const double r = (i % 2) ? inner : outer;
    p.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a), 0.0});
  }
  if (clockwise) std::reverse(p.begin(), p.end());
  return p;
}

// A wavy outline of `corners` corners about the origin, radius 1000 with waves of three lengths
// (concave everywhere along its rim, never crossing itself), counter-clockwise.
std::vector<Vector3> wavy_outline(std::size_t corners) {
  std::vector<Vector3> p;
  p.reserve(corners);
  for (std::size_t i = 0; i < corners; ++i) {
    const double a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(corners);
    const double r = 1000.0 + 200.0 * std::sin(5 * a) + 60.0 * std::sin(37 * a) + 15.0 * std::sin(301 * a);
    p.push_back({r * std::cos(a), r * std::sin(a), 0.0});
  }
  return p;
}

// 9,000 outer corners and ten round holes of 100 corners: 10,000 in all.
std::vector<std::vector<Vector3>> wavy_outline_with_holes() {
  std::vector<std::vector<Vector3>> contours{wavy_outline(9000)};
  for (int k = 0; k < 10; ++k) {
    const double a = 2.0 * std::numbers::pi * k / 10;
    contours.push_back(star(100, {500 * std::cos(a), 500 * std::sin(a), 0}, 50, 45, true));
  }
  return contours;
}

void concave_outline_with_holes(benchmark::State& state) {
  const auto contours = wavy_outline_with_holes();
  std::size_t triangles = 0;
  for (auto _ : state) {
    auto t = vorn::entities::triangulate_contours(contours);
    triangles = t.size() / 3;
    benchmark::DoNotOptimize(t.data());
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(concave_outline_with_holes)->Unit(benchmark::kMillisecond);

void concave_outline(benchmark::State& state) {
  const auto outline = wavy_outline(10000);
  for (auto _ : state) {
    auto t = vorn::entities::triangulate_polygon(outline);
    benchmark::DoNotOptimize(t.data());
  }
}
BENCHMARK(concave_outline)->Unit(benchmark::kMillisecond);

// A star of 9,000 corners with ten star holes of 100 corners: every line across it meets thousands
// of edges at once, the sweep tessellator's worst case (its active edges are kept in a list).
std::vector<std::vector<Vector3>> star_with_holes() {
  std::vector<std::vector<Vector3>> contours{star(9000, {0, 0, 0}, 1000, 900, false)};
  for (int k = 0; k < 10; ++k) {
    const double a = 2.0 * std::numbers::pi * k / 10;
    contours.push_back(star(100, {500 * std::cos(a), 500 * std::sin(a), 0}, 60, 40, true));
  }
  return contours;
}

void star_outline_with_holes(benchmark::State& state) {
  const auto contours = star_with_holes();
  std::size_t triangles = 0;
  for (auto _ : state) {
    auto t = vorn::entities::triangulate_contours(contours);
    triangles = t.size() / 3;
    benchmark::DoNotOptimize(t.data());
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(star_outline_with_holes)->Unit(benchmark::kMillisecond);

void star_outline(benchmark::State& state) {
  const auto outline = star(10000, {0, 0, 0}, 1000, 700, false);
  for (auto _ : state) {
    auto t = vorn::entities::triangulate_polygon(outline);
    benchmark::DoNotOptimize(t.data());
  }
}
BENCHMARK(star_outline)->Unit(benchmark::kMillisecond);

void ear_clipping_limit(benchmark::State& state) {
  const auto outline = star(vorn::entities::kEarClippingMaxCorners, {0, 0, 0}, 1000, 700, false);
  for (auto _ : state) {
    auto t = vorn::entities::triangulate_polygon(outline);
    benchmark::DoNotOptimize(t.data());
  }
}
BENCHMARK(ear_clipping_limit)->Unit(benchmark::kMicrosecond);

// Ear clipping alone on 1,000 corners: what a large mesh face would cost without the sweep.
void ear_clipping_thousand(benchmark::State& state) {
  const auto outline = star(1000, {0, 0, 0}, 1000, 700, false);
  for (auto _ : state) {
    auto t = vorn::entities::ear_clip_polygon(outline);
    benchmark::DoNotOptimize(t.data());
  }
}
BENCHMARK(ear_clipping_thousand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
