// geometry_entities_bench [benchmark flags] [DRAWING]
//
// The geometric entity converters: the MESH cube smoothed to level 4, and every polyline, spline
// and hatch outline of the generated 100k-entity benchmark drawing (or the drawing named), converted
// on the shared pool and on one thread.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include "scene/convert/hatch/hatch_outline.hpp"
#include "scene/convert/lwpolyline/convert_lwpolyline.hpp"
#include "scene/convert/mesh/mesh_lod_set.hpp"
#include "scene/convert/polyline/convert_polyline.hpp"
#include "scene/convert/spline/convert_spline.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"

namespace {

namespace fs = std::filesystem;
namespace ve = vorn::entities;

// A full circle spans 2 pi / (pi / 16) = 32 of these steps. Changing the value changes the point
// counts as well as the times, so compare runs made with the same step.
constexpr double kTessAngle = 0.19634954084936207;  // the default angle step, pi / 16

void mesh_cube_level_4(benchmark::State& state) {
  zaruziru::Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // Corners run counter-clockwise seen from outside, so face normals point outwards: for {0, 3, 2,
  // 1} the edges (0, 1, 0) and (1, 0, 0) have the cross product (0, 0, -1), down and out of the
  // cube.
  mesh.faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  mesh.subdivision_level = 4;
  std::size_t triangles = 0;
  for (auto _ : state) {
    // The set is destroyed at the end of each pass, so the time covers freeing it as well as
    // building it.
    auto set = ve::mesh_lod_set(mesh, {1, 1, 1, 1});
    triangles = set->metrics.triangles;
    benchmark::DoNotOptimize(set);
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(mesh_cube_level_4)->Unit(benchmark::kMillisecond);

fs::path drawing_path() {
  if (const char* named = std::getenv("VORN_GEOMETRY_BENCH_DRAWING")) return named;
  return fs::path(VORN_TESTDATA_DIR) / "bench" / "mixed-100k.dxf";
}

// The drawing's polylines, splines and hatches, read once.
const std::vector<zaruziru::EntityPtr>& entities() {
  // The initialiser runs on the first call, which convert_drawing makes before its timed loop, so
  // reading the file is not measured. A failed read is kept as an empty list and not tried again.
  static const std::vector<zaruziru::EntityPtr> list = [] {
    std::vector<zaruziru::EntityPtr> out;
    auto read = zaruziru::read_dxf_file(drawing_path());
    if (!read) return out;
    for (const auto& e : read->document.iter_entities()) {
      using K = zaruziru::EntityKind;
      // These kinds must match the cases of convert_one: a kind added here alone would be counted
      // as an entity but add 0 points.
      switch (e->kind()) {
        case K::LwPolyline:
        case K::Polyline2D:
        case K::Polyline:
        case K::Spline:
        case K::Helix:
        case K::Hatch:
          // The list outlives the document read above, so the handles copied here have to keep
          // their entities alive on their own.
          out.push_back(e);
          break;
        default:
          break;
      }
    }
    return out;
  }();
  return list;
}

// The points one entity converts into.
std::size_t convert_one(const zaruziru::AnyEntity& e) {
  using K = zaruziru::EntityKind;
  auto points = [](const vorn::convert::EntityGeometry& g) {
    return std::visit(
        [](const auto& shape) -> std::size_t {
          // The check is made at compile time for each shape type, so a shape without a points
          // member counts as 0 instead of failing to compile.
          if constexpr (requires { shape.points; }) return shape.points.size();
          return 0;
        },
        g.shape.value);
  };
  switch (e.kind()) {
    case K::LwPolyline: return points(ve::convert_lwpolyline(*e.get_if<zaruziru::LwPolyline>(), kTessAngle));
    case K::Polyline2D: return points(ve::convert_bulged_polyline(*e.get_if<zaruziru::Polyline2D>(), kTessAngle));
    case K::Polyline: return points(ve::convert_vertex_polyline(*e.get_if<zaruziru::Polyline>()));
    case K::Spline: return points(ve::convert_spline(*e.get_if<zaruziru::Spline>(), kTessAngle));
    case K::Helix: return points(ve::convert_spline(e.get_if<zaruziru::Helix>()->spline, kTessAngle));
    case K::Hatch: return ve::hatch_outline_geometry(*e.get_if<zaruziru::Hatch>(), kTessAngle).points.size();
    default: return 0;
  }
}

void convert_drawing(benchmark::State& state) {
  const auto& list = entities();
  if (list.empty()) {
    state.SkipWithError("benchmark drawing missing");
    return;
  }
  // The limit holds while this object lives, so it must stay in scope around the loop. The
  // argument 1 gives the single-threaded run.
  tbb::global_control threads(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(state.range(0)));
  std::vector<std::size_t> counts(list.size());
  for (auto _ : state) {
    // Tasks write disjoint elements of counts, so no lock is needed. The grain of 256 keeps
    // scheduling small beside the conversions.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, list.size(), 256), [&](const auto& range) {
      for (std::size_t i = range.begin(); i != range.end(); ++i) counts[i] = convert_one(*list[i]);
    });
    benchmark::DoNotOptimize(counts.data());
  }
  // Each pass overwrites the same counts, so this is the total of one pass, however many ran.
  std::size_t total = 0;
  for (std::size_t c : counts) total += c;
  state.counters["entities"] = static_cast<double>(list.size());
  state.counters["points"] = static_cast<double>(total);
}
// Wall time is used because the calling thread's CPU time would miss the work done on the pool's
// other threads.
BENCHMARK(convert_drawing)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
