// The CPU side of a view's fills after a zoom past the fit: every fill the view shows whose boundary
// runs on circles or ellipses, re-sampled where its stored chords would show and cut into triangles
// again (what the fill pass does once per view), on drawings other programs wrote, in 1920 x 1080
// views centred on each such fill in turn, at the drawing's fit scale (1: nothing is re-sampled) and
// zoomed in 8 and 64 times.
//
//   build/release/bench/fill_refinement_bench

#include <benchmark/benchmark.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "scene/convert/hatch/hatch_model_build.hpp"
#include "scene/pipeline/box_tests.hpp"
#include "scene/pipeline/hatch_gpu.hpp"

namespace fs = std::filesystem;

namespace {

using vorn::pipeline::PlanScreenMap;
using vorn::pipeline::RefinableFill;

struct Fills {
  std::vector<RefinableFill> refinable;
  std::size_t total = 0;
  std::array<double, 4> box{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
};

// The model space's hatches as the program fills them.
Fills fills_of(const fs::path& file) {
  Fills out;
  std::optional<zaruziru::Document> document;
  if (file.extension() == ".dwg") {
    if (auto read = zaruziru::read_dwg_file(file)) document = std::move(read->document);
  } else if (auto read = zaruziru::read_dxf_file(file)) {
    document = std::move(read->document);
  }
  if (!document) return out;
  for (const auto& e : document->iter_entities()) {
    const auto* hatch = e->get_if<zaruziru::Hatch>();
    if (!hatch) continue;
    const std::optional<vorn::HatchModel> model = vorn::scene::build_hatch_model(*hatch, {1, 1, 1, 1});
    if (!model) continue;
    ++out.total;
    for (const auto& p : *model->boundary) {
      if (!std::isfinite(p[0]) || !std::isfinite(p[1])) continue;
      out.box = {std::min(out.box[0], model->world_origin[0] + p[0]), std::min(out.box[1], model->world_origin[1] + p[1]),
                 std::max(out.box[2], model->world_origin[0] + p[0]), std::max(out.box[3], model->world_origin[1] + p[1])};
    }
    if (auto fill = vorn::pipeline::refinable_fill(*model)) out.refinable.push_back(std::move(*fill));
  }
  return out;
}

// One view of `pixels_per_unit` looking down at `at`.
PlanScreenMap plan_view(double pixels_per_unit, std::array<double, 2> at, bool refine) {
  PlanScreenMap map;
  map.eye = {at[0], at[1], 100.0};
  map.row_x = {pixels_per_unit, 0.0, 0.0, 0.0};
  map.row_y = {0.0, pixels_per_unit, 0.0, 0.0};
  map.half_width = 960.0;
  map.half_height = 540.0;
  map.pixels_per_unit = map.plane_pixels_per_unit = pixels_per_unit;
  map.refine_curves = refine;
  return map;
}

// Each iteration is one view for each fill on curves, zoomed in on its centre: the fills that view
// shows (by their boxes, as the visibility step finds them) are re-sampled and cut.
void BM_RefineFillsAfterAZoom(benchmark::State& state, const char* name) {
  static std::optional<std::pair<std::string, Fills>> kept;
  if (!kept || kept->first != name) kept.emplace(name, fills_of(fs::path(VORN_TESTDATA_DIR) / name));
  const Fills& fills = kept->second;
  if (fills.refinable.empty()) {
    state.SkipWithError("no fills on curves read");
    return;
  }
  const double width = fills.box[2] - fills.box[0], height = fills.box[3] - fills.box[1];
  const double zoom = static_cast<double>(state.range(0));
  const double scale = std::min(1920.0 / width, 1080.0 / height) * zoom;
  const double reach_x = 960.0 / scale, reach_y = 540.0 / scale;
  std::vector<PlanScreenMap> views;
  std::vector<std::vector<const RefinableFill*>> shown;
  for (const RefinableFill& f : fills.refinable) {
    const std::array<double, 2> at{(f.world_box[0] + f.world_box[2]) / 2.0, (f.world_box[1] + f.world_box[3]) / 2.0};
    views.push_back(plan_view(scale, at, zoom > 1.0));
    auto& list = shown.emplace_back();
    for (const RefinableFill& g : fills.refinable) {
      const auto& b = g.world_box;
      if (b[2] >= at[0] - reach_x && b[0] <= at[0] + reach_x && b[3] >= at[1] - reach_y && b[1] <= at[1] + reach_y)
        list.push_back(&g);
    }
  }
  std::size_t refined = 0, triangles = 0, looked_at = 0;
  for (auto _ : state) {
    refined = triangles = looked_at = 0;
    for (std::size_t v = 0; v < views.size(); ++v) {
      std::vector<std::size_t> counts(shown[v].size());
      tbb::parallel_for(tbb::blocked_range<std::size_t>(0, shown[v].size(), 1), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i < r.end(); ++i)
          counts[i] = vorn::pipeline::refined_fill_triangles(*shown[v][i], views[v]).size() / 3;
      });
      looked_at += counts.size();
      for (const std::size_t t : counts) {
        refined += t > 0 ? 1 : 0;
        triangles += t;
      }
    }
    benchmark::DoNotOptimize(triangles);
  }
  const auto per_view = [&](std::size_t n) { return static_cast<double>(n) / static_cast<double>(views.size()); };
  state.counters["fills"] = static_cast<double>(fills.total);
  state.counters["views"] = static_cast<double>(views.size());
  state.counters["views_per_s"] = benchmark::Counter(static_cast<double>(views.size()), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["shown_per_view"] = per_view(looked_at);
  state.counters["refined_per_view"] = per_view(refined);
  state.counters["triangles_per_view"] = per_view(triangles);
}

BENCHMARK_CAPTURE(BM_RefineFillsAfterAZoom, substation_dwg, "wild/substation-17k-entities.dwg")
    ->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RefineFillsAfterAZoom, hatches_2_dxf, "peer-b/hatches_2.dxf")
    ->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RefineFillsAfterAZoom, floorplan_dwg, "wild/floorplan-PWR07-AC1021.dwg")
    ->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
