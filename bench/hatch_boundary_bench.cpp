// hatch_boundary_bench [benchmark flags]
//
// The fill of a HATCH whose one boundary path is a dense closed polyline, built as the loading
// worker builds it: a rectangle whose top edge zigzags a unit up and down at every vertex, and a
// smooth circle, each of 10^4, 10^5 and 10^6 vertices. The boundary's runs of more than 1,024
// points are thinned; the zigzag is the shape whose thinning once took quadratic time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <numbers>

#include "scene/convert/hatch/hatch_model_build.hpp"

namespace {

zaruziru::Hatch polyline_hatch(zaruziru::HatchPolylineEdge edge) {
  edge.closed = true;
  zaruziru::HatchBoundaryPath path;
  path.flags = 2;  // a polyline path
  path.edges.emplace_back(std::move(edge));
  zaruziru::Hatch hatch;  // solid by default
  hatch.boundary_paths.push_back(std::move(path));
  return hatch;
}

// A rectangle 10 high whose top edge zigzags between heights 10 and 11 at every one of its
// vertices but the two bottom corners.
zaruziru::Hatch zigzag_hatch(std::size_t vertices) {
  zaruziru::HatchPolylineEdge edge;
  const std::size_t top = vertices - 2;
  for (std::size_t i = 0; i < top; ++i)
    edge.vertices.push_back({static_cast<double>(i), 10.0 + static_cast<double>(i % 2), 0.0});
  edge.vertices.push_back({static_cast<double>(top - 1), 0.0, 0.0});
  edge.vertices.push_back({0.0, 0.0, 0.0});
  return polyline_hatch(std::move(edge));
}

zaruziru::Hatch circle_hatch(std::size_t vertices) {
  zaruziru::HatchPolylineEdge edge;
  for (std::size_t i = 0; i < vertices; ++i) {
    const double a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(vertices);
    edge.vertices.push_back({1000.0 * std::cos(a), 1000.0 * std::sin(a), 0.0});
  }
  return polyline_hatch(std::move(edge));
}

void fill_of(benchmark::State& state, const zaruziru::Hatch& hatch) {
  std::size_t points = 0;
  for (auto _ : state) {
    const auto model = vorn::scene::build_hatch_model(hatch, {1, 1, 1, 1});
    points = model && model->boundary ? model->boundary->size() : 0;
    benchmark::DoNotOptimize(model);
  }
  state.counters["vertices"] = static_cast<double>(state.range(0));
  state.counters["boundary_points"] = static_cast<double>(points);
}

void zigzag_boundary(benchmark::State& state) { fill_of(state, zigzag_hatch(static_cast<std::size_t>(state.range(0)))); }
BENCHMARK(zigzag_boundary)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void circle_boundary(benchmark::State& state) { fill_of(state, circle_hatch(static_cast<std::size_t>(state.range(0)))); }
BENCHMARK(circle_boundary)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
