// The application's update with the 100,000-entity drawing loaded: a pointer move, the installation
// of a loaded result (the scene taking the worker's document and prepared build), and the copy of
// the document that a save takes.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>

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
  for (auto _ : state) {
    state.PauseTiming();
    PreviewerApp app = windowed_app();
    app.update(message::OpenPath{kDrawing});
    io::LoadRequest request;
    request.path = kDrawing;
    message::DrawingLoaded loaded{io::OpenResult{app.open_generation, io::load_drawing_and_wait(std::move(request))}};
    state.ResumeTiming();
    Task follow_up = app.update(std::move(loaded));
    benchmark::DoNotOptimize(follow_up);
    state.PauseTiming();
    if (!std::holds_alternative<load_status::Loaded>(app.load_status)) state.SkipWithError("the drawing did not load");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstallLoadedResult)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CursorMoved(benchmark::State& state) {
  PreviewerApp app = windowed_app();
  load_into(app);
  app.update(message::WindowEvent{WindowEvent{WindowEventKind::Resized, {1600.0f, 900.0f}, {}, {}}, app.main_window});
  float x = 0.0f;
  for (auto _ : state) {
    x = x > 1500.0f ? 0.0f : x + 7.0f;
    Task t = app.update(message::CursorMoved{app.main_window, {x, 450.0f}});
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_CursorMoved)->Unit(benchmark::kMicrosecond);

void BM_SaveDocumentCopy(benchmark::State& state) {
  PreviewerApp app = windowed_app();
  load_into(app);
  for (auto _ : state) {
    zaruziru::Document copy = app.scene->document;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_SaveDocumentCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
