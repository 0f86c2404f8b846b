// The scene's builds on the 100,000-entity drawing another program wrote: the whole model-space
// build on one thread and on all cores, the patch after moving one entity, the first edit after an
// open, the draw-depth index, the entity box index and the robust first view.

#include <benchmark/benchmark.h>

#include <tbb/global_control.h>
#include <tbb/info.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "io/load_drawing.hpp"
#include "zaruziru/io/read_heap.hpp"
#include "scene/mod/scene.hpp"
#include "scene/mod/scene_preparation.hpp"

namespace {

using namespace vorn;

const std::filesystem::path kDrawing = std::filesystem::path(VORN_TESTDATA_DIR) / "bench" / "mixed-100k.dxf";

// The drawing opened the way the viewer opens it, with the worker's build installed.
std::unique_ptr<scene::Scene> loaded_scene() {
  io::LoadRequest request;
  request.path = kDrawing;
  io::OpenOutcome outcome = io::load_drawing_and_wait(std::move(request));
  auto* opened = std::get_if<io::OpenedDrawing>(&outcome);
  if (!opened) return nullptr;
  auto scene = std::make_unique<scene::Scene>();
  io::LoadPayload& payload = opened->loaded.payload;
  scene->document = std::move(opened->loaded.document);
  scene->drawing_dir = kDrawing.parent_path();
  (void)scene::install_document_payload(*scene, std::move(payload.scene), std::move(payload.prepared));
  return scene;
}

scene::Scene& shared_scene() {
  static std::unique_ptr<scene::Scene> scene = loaded_scene();
  return *scene;
}

// The whole build of model space from nothing (block content included) on state.range(0) threads.
void BM_ModelSpaceBuild(benchmark::State& state) {
  tbb::global_control threads(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(state.range(0)));
  scene::Scene& scene = shared_scene();
  std::size_t wires = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.mark_document_changed();
    scene.resident_memo.clear();
    state.ResumeTiming();
    const scene::ResidentBuild build = scene.current_space_build(nullptr);
    wires = build ? build->size() : 0;
  }
  state.counters["wires"] = static_cast<double>(wires);
}
BENCHMARK(BM_ModelSpaceBuild)->Arg(1)->Arg(static_cast<int>(tbb::info::default_concurrency()))->Unit(benchmark::kMillisecond)->UseRealTime();

// One LINE moved, then the model-space build again: the resident build is patched in place.
void BM_OneEntityPatch(benchmark::State& state) {
  scene::Scene& scene = shared_scene();
  scene.mark_document_changed();
  (void)scene.current_space_build(nullptr);
  // A LINE of model space, so that the patch converts it (an entity inside a block is not drawn
  // by itself and would leave nothing to convert).
  const zaruziru::Handle model_block = scene.model_space_block_handle().value_or(zaruziru::Handle{});
  zaruziru::Handle line;
  for (const auto& e : scene.document.entities)
    if (e->kind() == zaruziru::EntityKind::Line && e->common.owner_handle == model_block) {
      line = e->handle();
      break;
    }
  if (line.value == 0) {
    state.SkipWithError("the drawing holds no LINE in model space");
    return;
  }
  double step = 1.0;
  for (auto _ : state) {
    zaruziru::EntityPtr moved = scene.document.get_entity(line)->clone();
    moved->translate({step, 0, 0});
    step = -step;
    scene.replace_entity(std::move(moved));
    benchmark::DoNotOptimize(scene.current_space_build(nullptr));
  }
  state.counters["patches"] = static_cast<double>(scene.patch_count);
  // The moved LINE's wires in the patched build: none would mean the patch converted nothing.
  const std::string name = std::to_string(line.value);
  std::size_t line_wires = 0;
  for (const auto& wire : *scene.current_space_build(nullptr)) line_wires += wire.name == name ? 1 : 0;
  state.counters["line_wires"] = static_cast<double>(line_wires);
}
BENCHMARK(BM_OneEntityPatch)->Unit(benchmark::kMillisecond);

// The first edit after an open: one LINE moved in the drawing as the loading worker left it, then
// the model-space build, which patches the installed build.
void BM_FirstEditAfterOpen(benchmark::State& state) {
  std::size_t patches = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<scene::Scene> scene = loaded_scene();
    if (!scene) {
      state.SkipWithError("the drawing did not open");
      return;
    }
    const zaruziru::Handle model_block = scene->model_space_block_handle().value_or(zaruziru::Handle{});
    zaruziru::EntityPtr moved;
    for (const auto& e : scene->document.entities)
      if (e->kind() == zaruziru::EntityKind::Line && e->common.owner_handle == model_block) {
        moved = e->clone();
        break;
      }
    if (!moved) {
      state.SkipWithError("the drawing holds no LINE in model space");
      return;
    }
    moved->translate({1.0, 0, 0});
    const std::uint64_t before = scene->patch_count;
    state.ResumeTiming();
    scene->replace_entity(std::move(moved));
    benchmark::DoNotOptimize(scene->current_space_build(nullptr));
    state.PauseTiming();
    patches += scene->patch_count - before;
    scene.reset();
    state.ResumeTiming();
  }
  // One patch per round: none would mean every first edit built the whole space again.
  state.counters["patches"] = static_cast<double>(patches);
}
BENCHMARK(BM_FirstEditAfterOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DrawDepthIndex(benchmark::State& state) {
  scene::Scene& scene = shared_scene();
  std::size_t entries = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.mark_document_changed();
    state.ResumeTiming();
    entries = scene.draw_depth_index()->size();
  }
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_DrawDepthIndex)->Unit(benchmark::kMillisecond);

void BM_EntityBoxIndex(benchmark::State& state) {
  scene::Scene& scene = shared_scene();
  for (auto _ : state) {
    state.PauseTiming();
    scene.mark_document_changed();
    state.ResumeTiming();
    benchmark::DoNotOptimize(&scene.entity_boxes());
  }
}
BENCHMARK(BM_EntityBoxIndex)->Unit(benchmark::kMillisecond);

// The first view from the centres of the drawing's entities.
void BM_RobustFirstView(benchmark::State& state) {
  scene::Scene& scene = shared_scene();
  std::vector<std::array<double, 2>> centres;
  for (const auto& e : scene.document.entities) {
    const zaruziru::BoundingBox3 box = e->bounding_box();
    if (box.is_empty()) continue;
    centres.push_back({(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2});
  }
  for (auto _ : state) benchmark::DoNotOptimize(scene::robust_first_view(centres, scene.document));
  state.counters["centres"] = static_cast<double>(centres.size());
}
BENCHMARK(BM_RobustFirstView)->Unit(benchmark::kMillisecond);

}  // namespace

// The heap prepared as the viewer prepares it at start-up, before any benchmark limits the pool.
int main(int argc, char** argv) {
  zaruziru::prepare_heap_for_reading();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
