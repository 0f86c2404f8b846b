// The application's update with the 100,000-entity drawing loaded: a pointer move, the installation
// of a loaded result (the scene taking the worker's document and prepared build), the stale result
// of an older open handed off the GUI thread, the hover pick of a resting pointer, and the copy of
// the document that a save takes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "io/load_drawing.hpp"
#include "previewer/previewer_app.hpp"

namespace {

using namespace vorn;
using namespace vorn::previewer;

const std::filesystem::path kDrawing = std::filesystem::path(VORN_TESTDATA_DIR) / "bench" / "mixed-100k.dxf";

PreviewerApp windowed_app() {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  return PreviewerApp::boot_with(settings, std::nullopt).first;
}

// Opens the drawing in the state as the window would, the worker's result taken over.
void load_into(PreviewerApp& app) {
  app.update(message::OpenPath{kDrawing});
  io::LoadRequest request;
  request.path = kDrawing;
  app.update(message::DrawingLoaded{io::OpenResult{app.open_generation, io::load_drawing_and_wait(std::move(request))}});
}

void BM_InstallLoadedResult(benchmark::State& state) {
  // Kept past the timed update: freeing a drawing is not part of installing one.
  std::optional<PreviewerApp> app;
  std::optional<Task> follow_up;
  for (auto _ : state) {
    state.PauseTiming();
    follow_up.reset();
    app.emplace(windowed_app());
    app->update(message::OpenPath{kDrawing});
    io::LoadRequest request;
    request.path = kDrawing;
    message::DrawingLoaded loaded{io::OpenResult{app->open_generation, io::load_drawing_and_wait(std::move(request))}};
    state.ResumeTiming();
    follow_up.emplace(app->update(std::move(loaded)));
    state.PauseTiming();
    if (!std::holds_alternative<load_status::Loaded>(app->load_status)) state.SkipWithError("the drawing did not load");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstallLoadedResult)->Iterations(3)->Unit(benchmark::kMillisecond);

// The drawing opened once, in a 1600 x 900 drawing area, the whole drawing in view.
PreviewerApp& opened_app() {
  static PreviewerApp app = [] {
    PreviewerApp a = windowed_app();
    load_into(a);
    a.update(message::WindowEvent{WindowEvent{WindowEventKind::Resized, {1600.0f, 900.0f}, {}, {}}, a.main_window});
    a.update(message::ZoomExtents{});
    return a;
  }();
  return app;
}

// The update that meets the result of an open the user has already replaced: what it costs the GUI
// thread before the result leaves for the pool.
void BM_DropStaleResult(benchmark::State& state) {
  PreviewerApp app = windowed_app();
  for (auto _ : state) {
    state.PauseTiming();
    app.update(message::OpenPath{kDrawing});
    io::LoadRequest request;
    request.path = kDrawing;
    message::DrawingLoaded stale{io::OpenResult{app.open_generation, io::load_drawing_and_wait(std::move(request))}};
    app.update(message::OpenPath{kDrawing});
    state.ResumeTiming();
    Task dropped = app.update(std::move(stale));
    state.PauseTiming();
    // The pool's part: the stale drawing freed.
    if (auto* work = std::get_if<task::Background>(&dropped.kind)) work->work();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DropStaleResult)->Iterations(3)->Unit(benchmark::kMillisecond);

// The 50 ms tick after the pointer rested over the drawing: the pick of the entity under it, at
// points on a grid over the area.
void BM_HoverTick(benchmark::State& state) {
  PreviewerApp& app = opened_app();
  std::vector<Size2> points;
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 9; ++j) points.push_back({100.0f * i + 50.0f, 100.0f * j + 50.0f});
  std::size_t next = 0;
  std::size_t focused = 0;
  for (auto _ : state) {
    const Size2 at = points[next++ % points.size()];
    app.hover_probe = HoverProbe{std::chrono::steady_clock::now() - std::chrono::seconds(1), at, app.canvas_size};
    Task t = app.update(message::HoverTick{});
    benchmark::DoNotOptimize(t);
    focused += app.scene->focus_handle.has_value();
  }
  state.counters["focus_ratio"] = static_cast<double>(focused) / static_cast<double>(std::max<std::size_t>(next, 1));
}
BENCHMARK(BM_HoverTick)->Unit(benchmark::kMicrosecond);

void BM_CursorMoved(benchmark::State& state) {
  PreviewerApp& app = opened_app();
  float x = 0.0f;
  for (auto _ : state) {
    x = x > 1500.0f ? 0.0f : x + 7.0f;
    Task t = app.update(message::CursorMoved{app.main_window, {x, 450.0f}});
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_CursorMoved)->Unit(benchmark::kMicrosecond);

// The GUI thread's part of a save: the copy of the drawing the job takes. The save's worker frees the
// copy, so freeing it is left out.
void BM_SaveDocumentCopy(benchmark::State& state) {
  PreviewerApp& app = opened_app();
  std::optional<zaruziru::Document> copy;
  for (auto _ : state) {
    copy.emplace(app.scene->document);
    benchmark::DoNotOptimize(*copy);
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveDocumentCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
