// The serial device's reports read from the receive text (device bytes per second, in the chunks a
// port delivers), the SN marker index of the 100,000-entity drawing, and a placement pass over 50
// viewers whose markers and views did not change (nothing is to be sent).

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "previewer/media_viewer/attachment_markers.hpp"
#include "previewer/viewer_placement.hpp"
#include "previewer/serial/serial_markers.hpp"
#include "previewer/serial/serial_reports.hpp"
#include "scene/mod/scene.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace {

using namespace vorn;
using namespace vorn::previewer;

// A stream of reports with a little noise between them, as the device's bytes.
std::vector<std::uint8_t> device_stream(std::size_t bytes) {
  std::vector<std::uint8_t> out;
  out.reserve(bytes + 16);
  std::uint32_t unit = 0x00A1B2C3;
  while (out.size() < bytes) {
    const std::uint8_t report[] = {0x07, 0x01, 0x7A, 0x00, static_cast<std::uint8_t>(unit >> 24),
                                   static_cast<std::uint8_t>(unit >> 16), static_cast<std::uint8_t>(unit >> 8),
                                   static_cast<std::uint8_t>(unit), 0x00, static_cast<std::uint8_t>(unit & 1 ? 0x20 : 0x21)};
    out.insert(out.end(), std::begin(report), std::end(report));
    if (unit % 3 == 0) out.insert(out.end(), {0x30, 0x70, 0x17});  // bytes that start no report
    ++unit;
  }
  return out;
}

void BM_ParseSerialReports(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = device_stream(1 << 20);
  constexpr std::size_t kChunk = 64;
  std::size_t reports = 0;
  for (auto _ : state) {
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
      const std::size_t n = std::min(kChunk, bytes.size() - at);
      text += serial::bytes_to_hex_text(std::span(bytes).subspan(at, n));
      reports += serial::parse_serial_reports(text).size();
    }
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  benchmark::DoNotOptimize(reports);
}
BENCHMARK(BM_ParseSerialReports)->Unit(benchmark::kMillisecond);

const scene::Scene& mixed_drawing() {
  static const std::unique_ptr<scene::Scene> loaded = [] {
    auto s = std::make_unique<scene::Scene>();
    const auto path = std::filesystem::path(VORN_TESTDATA_DIR) / "bench" / "mixed-100k.dxf";
    if (auto read = zaruziru::read_dxf_file(path)) s->document = std::move(read->document);
    return s;
  }();
  return *loaded;
}

void BM_CollectSerialMarkers(benchmark::State& state) {
  const scene::Scene& drawing = mixed_drawing();
  if (drawing.document.entities.empty()) {
    state.SkipWithError("mixed-100k.dxf did not load");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(serial::collect_serial_markers(drawing));
  state.counters["entities"] = static_cast<double>(drawing.document.entities.size());
}
BENCHMARK(BM_CollectSerialMarkers)->Unit(benchmark::kMillisecond);

// Fifty attachment markers spread over a drawing shown in one view, with the rectangles their
// viewers already have.
struct ViewerPass {
  scene::Scene scene;
  scene::DrawingViews views;
  std::set<zaruziru::Handle> markers;
  std::vector<std::pair<zaruziru::Handle, media::ViewerRect>> shown;
  media::PlacementView view;
  media::ViewerSettings settings;
};

std::unique_ptr<ViewerPass> viewer_pass() {
  auto p = std::make_unique<ViewerPass>();
  p->scene.add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({0, 0, 0}, {1000, 1000, 0})));
  for (int i = 0; i < 50; ++i) {
    const double x = 20.0 * (i % 10) + 100.0, y = 150.0 * (i / 10) + 100.0;
    zaruziru::Insert insert("Attachment", {x, y, 0});
    insert.attributes.emplace_back("URL", "clips/a.mp4");
    insert.attributes.emplace_back("SIZE", "MODEL:400,250");
    insert.attributes.emplace_back("LOCAL", "MODEL_OFFSET:2,-30,0");
    if (auto added = p->scene.add_entity(std::make_shared<zaruziru::Insert>(std::move(insert))))
      p->markers.insert(*added);
  }
  p->views.view.window_size = {1600.0f, 900.0f};
  p->views.view.aspect = 1600.0f / 900.0f;
  // The view shows the drawing's 1000 x 1000 units whole, 0.8 pixels to the unit.
  p->views.view.camera.target = {500, 500, 0};
  p->views.view.camera.distance = 562.5f / std::tan(p->views.view.camera.fov * 0.5f);
  p->view.client_x = 100;
  p->view.client_y = 80;
  p->view.viewports = scene::layout_viewports_for_size(p->views.view, p->scene.layout_name, 1600.0f, 900.0f);
  for (zaruziru::Handle h : p->markers) {
    const auto info = media::media_marker_info(p->scene.document, p->markers, h);
    if (!info) continue;
    if (const auto rect = media::media_viewer_rect(*info, p->view, p->settings)) p->shown.emplace_back(h, *rect);
  }
  return p;
}

// The pass as the application runs it: the views' viewports laid out once, then the plan over the
// open viewers; every step must be Keep.
void BM_PlacementPassOverUnchangedViewers(benchmark::State& state) {
  const std::unique_ptr<ViewerPass> p = viewer_pass();
  if (p->shown.size() != 50) {
    const std::string why = "the markers have " + std::to_string(p->shown.size()) + " viewer rectangles in " +
                            std::to_string(p->view.viewports.size()) + " viewports, not 50";
    state.SkipWithError(why.c_str());
    return;
  }
  std::vector<media::OpenViewerState> open;
  for (const auto& [marker, rect] : p->shown) open.push_back(media::OpenViewerState{marker, rect, true, false});
  std::size_t sends = 0;
  for (auto _ : state) {
    media::PlacementView view = p->view;
    view.viewports = scene::layout_viewports_for_size(p->views.view, p->scene.layout_name, 1600.0f, 900.0f);
    const auto steps = media::plan_viewer_placements(p->scene.document, p->markers, open, &view, p->settings, false);
    for (const media::PlacementStep& step : steps) sends += step.act == media::PlacementAct::Keep ? 0 : 1;
    benchmark::DoNotOptimize(steps.data());
  }
  if (sends != 0) state.SkipWithError("an unchanged pass would send");
  state.counters["viewers"] = static_cast<double>(p->shown.size());
}
BENCHMARK(BM_PlacementPassOverUnchangedViewers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
