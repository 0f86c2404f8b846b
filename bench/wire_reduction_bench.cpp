// The CPU side of a plan view's wires after a zoom: every wire of the view reduced again at the new
// scale (append_reduced_wire), on one thread, in a 1920 x 1080 view, for 100,000 polylines of 24
// points a few pixels to a few hundred long, one in twenty of them dashed, and 100,000 strokes of 64
// points under a pixel, as the glyphs of small texts are. Each iteration zooms by one wheel notch,
// so that no reduction is reused. The circles' case reduces 20,000 circles of 32 stored chords each
// (radii of 0.5 to 20 units), in a view at its fit (0) and in one zoomed in past it (1), where the
// circles whose chords would show are drawn re-sampled on the curve; the polylines' case likewise
// (their points lie on no curve), and the ellipses' and bulges' case 20,000 of either.
//
//   build/release/bench/wire_reduction_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "scene/pipeline/wire_lod.hpp"

namespace {

using vorn::IndexedWireInstance;
using vorn::Mat4f;
using vorn::Point3f;
using vorn::WireModel;
using vorn::pipeline::PlanScreenMap;

// An orthographic plan view of `pixels_per_unit` over a 1920 x 1080 viewport centred on the eye.
std::optional<PlanScreenMap> plan_map(double pixels_per_unit, bool refine_curves = false) {
  Mat4f m{};
  const float sx = static_cast<float>(2.0 * pixels_per_unit / 1920.0);
  const float sy = static_cast<float>(2.0 * pixels_per_unit / 1080.0);
  m[0] = {sx, 0, 0, 0};
  m[1] = {0, sy, 0, 0};
  m[2] = {0, 0, 0.001f, 0};
  m[3] = {0, 0, 0.5f, 1};
  return vorn::pipeline::plan_screen_map(m, {500, 280, 0}, 1920, 1080, refine_curves);
}

// Numbers in [0, 1) from a linear congruential sequence: the same drawing on every run.
struct UnitRandom {
  std::uint64_t state;
  double operator()() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
  }
};

// Polylines of a few drawing units each, spread over 1000 x 560 units.
std::vector<WireModel> polylines(std::size_t count) {
  std::vector<WireModel> wires(count);
  UnitRandom next{0x9E3779B97F4A7C15ull};
  for (std::size_t i = 0; i < count; ++i) {
    WireModel& w = wires[i];
    w.name = std::to_string(i + 1);
    w.color = {1, 1, 1, 1};
    w.line_weight_px = 1.0f;
    if (i % 40 == 0) w.dash = vorn::WireDash{.pattern_length = 0.5f};
    const double x0 = next() * 1000.0, y0 = next() * 560.0;
    const bool stroke = i % 2 == 1;
    const int count = stroke ? 64 : 24;
    const double step = stroke ? 0.0003 : 0.25, wave = stroke ? 0.005 : 0.5;
    float min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    for (int k = 0; k < count; ++k) {
      const auto x = static_cast<float>(x0 + k * step), y = static_cast<float>(y0 + std::sin(k * 0.7) * wave);
      w.points.push_back({x, y, 0.0f});
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
      min_y = std::min(min_y, y);
      max_y = std::max(max_y, y);
    }
    w.aabb = {min_x, min_y, max_x, max_y};
  }
  return wires;
}

// Reduces every wire again at each iteration, one wheel notch further in (from 2 to 40 pixels a unit
// and round again).
void reduce_after_zooms(benchmark::State& state, const std::vector<WireModel>& wires, bool refine_curves) {
  std::vector<IndexedWireInstance> out, points;
  double scale = 2.0;
  std::uint64_t instances = 0;
  for (auto _ : state) {
    scale *= 1.1;
    if (scale > 40.0) scale = 2.0;
    const std::optional<PlanScreenMap> map = plan_map(scale, refine_curves);
    if (!map) {
      state.SkipWithError("no plan view");
      break;
    }
    out.clear();
    points.clear();
    for (std::size_t i = 0; i < wires.size(); ++i)
      vorn::pipeline::append_reduced_wire(wires[i], static_cast<std::uint32_t>(i), *map, out,
                                          vorn::pipeline::ScreenEdges::Keep, &points);
    instances = out.size() + points.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["instances"] = static_cast<double>(instances);
}

void BM_ReduceWiresAfterAZoom(benchmark::State& state) {
  reduce_after_zooms(state, polylines(200'000), state.range(0) != 0);
}
BENCHMARK(BM_ReduceWiresAfterAZoom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Circles of 32 chords with their circle records, spread over 1000 x 560 units.
std::vector<WireModel> circles(std::size_t count) {
  std::vector<WireModel> wires(count);
  UnitRandom next{0x2545F4914F6CDD1Dull};
  for (std::size_t i = 0; i < count; ++i) {
    WireModel& w = wires[i];
    w.name = std::to_string(i + 1);
    w.color = {1, 1, 1, 1};
    w.line_weight_px = 1.0f;
    const double cx = next() * 1000.0, cy = next() * 560.0, r = 0.5 + next() * 19.5;
    for (int k = 0; k <= 32; ++k) {
      const double a = 2.0 * M_PI * k / 32.0;
      w.points.push_back({static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a)), 0.0f});
    }
    w.aabb = {static_cast<float>(cx - r), static_cast<float>(cy - r), static_cast<float>(cx + r), static_cast<float>(cy + r)};
    w.tangent_geoms.push_back(
        {vorn::WireTangentGeom::kCircle, {static_cast<float>(cx), static_cast<float>(cy), 0.0f, static_cast<float>(r), 0.0f, 0.0f}});
  }
  return wires;
}

void BM_ReduceCirclesAfterAZoom(benchmark::State& state) {
  reduce_after_zooms(state, circles(20'000), state.range(0) != 0);
}
BENCHMARK(BM_ReduceCirclesAfterAZoom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A wire of exact points (high and low parts, as the stored model keeps them).
WireModel exact_wire(std::size_t i, const std::vector<std::array<double, 2>>& points) {
  WireModel w;
  w.name = std::to_string(i + 1);
  w.color = {1, 1, 1, 1};
  w.line_weight_px = 1.0f;
  float min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
  for (const auto& [x, y] : points) {
    const vorn::SplitCoordinate sx = vorn::split_high_low(x), sy = vorn::split_high_low(y);
    w.points.push_back({sx.high, sy.high, 0.0f});
    w.points_low.push_back({sx.low, sy.low, 0.0f});
    min_x = std::min(min_x, sx.high), max_x = std::max(max_x, sx.high);
    min_y = std::min(min_y, sy.high), max_y = std::max(max_y, sy.high);
  }
  w.aabb = {min_x, min_y, max_x, max_y};
  return w;
}

// Ellipses of 64 chords even in their parameter (major semi-axes of 0.5 to 20 units, ratios of 0.3
// to 1, at any angle) without records, with the snap points of the centre and quadrants, as ELLIPSE
// entities' wires; and polylines of a line, a bulged
// half turn of 16 pieces and a line, with their segments' records.
std::vector<WireModel> ellipses_or_bulges(std::size_t count, bool bulges) {
  std::vector<WireModel> wires;
  wires.reserve(count);
  UnitRandom next{0xD1B54A32D192ED03ull};
  for (std::size_t i = 0; i < count; ++i) {
    const double cx = next() * 1000.0, cy = next() * 560.0, a = 0.5 + next() * 19.5;
    std::vector<std::array<double, 2>> points;
    if (bulges) {
      points.push_back({cx - 2.0 * a, cy - a});
      for (int k = 0; k <= 16; ++k) {
        const double t = -M_PI / 2.0 + M_PI * k / 16.0;
        points.push_back({cx + a * std::cos(t), cy + a * std::sin(t)});
      }
      points.push_back({cx - 2.0 * a, cy + a});
      WireModel w = exact_wire(i, points);
      const auto f = [](double v) { return static_cast<float>(v); };
      w.tangent_geoms.push_back({vorn::WireTangentGeom::kLine, {f(cx - 2.0 * a), f(cy - a), 0, f(cx), f(cy - a), 0}});
      w.tangent_geoms.push_back({vorn::WireTangentGeom::kCircle, {f(cx), f(cy), 0, f(a), 0, 0}});
      w.tangent_geoms.push_back({vorn::WireTangentGeom::kLine, {f(cx), f(cy + a), 0, f(cx - 2.0 * a), f(cy + a), 0}});
      wires.push_back(std::move(w));
      continue;
    }
    const double b = a * (0.3 + 0.7 * next()), turn = next() * M_PI;
    for (int k = 0; k <= 64; ++k) {
      const double t = 2.0 * M_PI * k / 64.0, x = a * std::cos(t), y = b * std::sin(t);
      points.push_back({cx + x * std::cos(turn) - y * std::sin(turn), cy + x * std::sin(turn) + y * std::cos(turn)});
    }
    WireModel w = exact_wire(i, points);
    w.snap_pts.push_back({{cx, cy, 0.0}, vorn::SnapPointKind::Center});
    for (int k = 0; k < 64; k += 16) w.snap_pts.push_back({{points[k][0], points[k][1], 0.0}, vorn::SnapPointKind::Quadrant});
    wires.push_back(std::move(w));
  }
  return wires;
}

// Ellipses (0) or bulge polylines (1), in a view at its fit (0) or zoomed in past it (1).
void BM_ReduceEllipsesAndBulgesAfterAZoom(benchmark::State& state) {
  reduce_after_zooms(state, ellipses_or_bulges(20'000, state.range(0) != 0), state.range(1) != 0);
}
// Two whole rounds of the zoom's 32 scales, so that runs compare at the same scales.
BENCHMARK(BM_ReduceEllipsesAndBulgesAfterAZoom)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(64)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
