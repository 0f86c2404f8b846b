// The panels' costs that the interface pays while the operator works: writing the settings file
// after an edit, numbering the monitors, and building the grip markers of 1000 selected entities
// of the 100,000-entity drawing (what the drawing area asks after every change of the selection).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <unistd.h>

#include <QGuiApplication>

#include "io/load_drawing.hpp"
#include "previewer/view_overlay_cache.hpp"
#include "previewer/panels/monitors/monitors.hpp"
#include "previewer/panels/settings/settings_file.hpp"
#include "previewer/previewer_app.hpp"

namespace {

using namespace vorn;
using namespace vorn::previewer;

const std::filesystem::path kDrawing = std::filesystem::path(VORN_TESTDATA_DIR) / "bench" / "mixed-100k.dxf";

void BM_WriteSettingsFile(benchmark::State& state) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("vorn-panels-bench-" + std::to_string(::getpid())) /
      "display-calibration.json";
  DisplayCalibration record;
  for (auto _ : state) {
    record.correction += 1e-9;
    if (!write_settings_file_to(file, record)) state.SkipWithError("the settings file was not written");
  }
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_WriteSettingsFile)->Unit(benchmark::kMicrosecond);

void BM_MonitorList(benchmark::State& state) {
  // The window system's screens: the test display when there is one, else the toolkit's own.
  if (!std::getenv("DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "panels_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  benchmark::DoNotOptimize(application);
  for (auto _ : state) {
    std::vector<MonitorInfo> monitors = enumerate_monitors();
    benchmark::DoNotOptimize(monitors);
  }
}
BENCHMARK(BM_MonitorList)->Unit(benchmark::kMicrosecond);

void BM_GripsOfThousandSelected(benchmark::State& state) {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  app.update(message::OpenPath{kDrawing});
  io::LoadRequest request;
  request.path = kDrawing;
  app.update(message::DrawingLoaded{io::OpenResult{app.open_generation, io::load_drawing_and_wait(std::move(request))}});
  if (!std::holds_alternative<load_status::Loaded>(app.load_status)) {
    state.SkipWithError("the drawing did not load");
    return;
  }
  app.update(message::ZoomExtents{});
  scene::HandleSet selection;
  for (const zaruziru::EntityPtr& entity : app.scene->document.entities) {
    if (!entity || entity->kind() == zaruziru::EntityKind::Block || entity->kind() == zaruziru::EntityKind::BlockEnd) continue;
    selection.insert(entity->handle());
    if (selection.size() == 1000) break;
  }
  app.scene->set_selected_handles(std::move(selection));
  std::size_t markers = 0;
  for (auto _ : state) {
    // A new selection generation: the markers are built again, as after every selection change.
    app.scene->selection_generation += 1;
    markers = panels::view_overlay_cache(app, 1600.0f, 900.0f)->size();
  }
  state.counters["markers"] = static_cast<double>(markers);
}
BENCHMARK(BM_GripsOfThousandSelected)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
