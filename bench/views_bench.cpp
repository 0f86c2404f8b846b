// views_bench [benchmark flags]
//
// Whole frames of a real drawing through the views (frame builder, per-view prepare, render step) on
// an X display with whatever OpenGL 4.5 driver it offers (Mesa's llvmpipe on a machine without GPU):
// the drawing opened and drawn for the first time, a pan frame at 1280 x 720, a frame whose prepare
// finds nothing changed, and the robust extents of one million wires. Every frame is finished on the
// GPU (the surface is read back) before its time is taken. The GL renderer's name goes into the
// benchmark context.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "io/load_drawing.hpp"
#include "scene/camera_ops/zoom_extents.hpp"
#include "scene/mod/extents.hpp"
#include "scene/mod/scene_preparation.hpp"
#include "scene/pipeline/frame_encoding.hpp"
#include "scene/pipeline/gl/gl_device.hpp"
#include "scene/pipeline/gl/offscreen_context.hpp"
#include "scene/pipeline/viewer_renderer.hpp"
#include "scene/view/viewport_build.hpp"
#include "scene/view/render/prepare_viewport_gpu.hpp"
#include "scene/view/text_atlas_source.hpp"

namespace {

using namespace vorn;
using namespace vorn::scene;

gl::GlDevice* g_device = nullptr;

constexpr std::uint32_t kWidth = 1280;
constexpr std::uint32_t kHeight = 720;

// User and system time of every thread of the process so far.
double process_cpu_ms() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

const std::filesystem::path kDrawing = std::filesystem::path(VORN_TESTDATA_DIR) / "bench/mixed-100k.dxf";

double ms_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Where an open's time went: the load worker's own figures, the render caches of the space (the rest
// of the load), and the install into the Scene.
struct OpenPhases {
  double read_ms = 0, purge_ms = 0, xref_ms = 0, convert_ms = 0, scene_prepare_ms = 0, install_ms = 0;
};

// The drawing read as the viewer reads it, installed in a Scene as a load installs it.
std::unique_ptr<Scene> open_drawing(OpenPhases* phases = nullptr) {
  using Clock = std::chrono::steady_clock;
  io::LoadRequest request;
  request.path = kDrawing;
  request.build_pick_index = false;
  request.compute_extents = true;
  const auto t0 = Clock::now();
  io::OpenOutcome outcome = io::load_drawing_and_wait(std::move(request));
  const auto t1 = Clock::now();
  auto* opened = std::get_if<io::OpenedDrawing>(&outcome);
  if (!opened) return nullptr;
  auto scene = std::make_unique<Scene>();
  io::LoadPayload& payload = opened->loaded.payload;
  const double worker_ms = static_cast<double>(payload.parse_ms) + payload.purge_ms + payload.xref_ms + payload.cache_ms;
  if (phases) {
    phases->read_ms += payload.parse_ms;
    phases->purge_ms += payload.purge_ms;
    phases->xref_ms += payload.xref_ms;
    phases->convert_ms += payload.cache_ms;
    phases->scene_prepare_ms += std::max(ms_between(t0, t1) - worker_ms, 0.0);
  }
  scene->document = std::move(opened->loaded.document);
  scene->drawing_dir = kDrawing.parent_path();
  (void)install_document_payload(*scene, std::move(payload.scene), std::move(payload.prepared));
  if (phases) phases->install_ms += ms_between(t1, Clock::now());
  return scene;
}

// One drawing area: the views, the preparer and the renderer that keep their state across frames.
struct DrawingArea {
  DrawingViews views;
  pipeline::ViewerRenderer renderer{*g_device, gpu::TextureFormat::Rgba8Unorm};
  ViewPreparer preparer{text::process_text_atlas_source()};
  gpu::TextureRef surface = g_device->create_texture(
      {"bench.surface", kWidth, kHeight, false, 1, 1, gpu::TextureFormat::Rgba8Unorm,
       gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::TextureBinding});

  explicit DrawingArea(Scene& scene) {
    views.view.window_size = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
    views.view.aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
    zoom_to_prepared_extents(scene, views, scene.extents_cache);
  }

  Primitive prepare(Scene& scene) {
    Primitive frame =
        build_layout_primitive(scene, views, {static_cast<float>(kWidth), static_cast<float>(kHeight)}, {});
    preparer.prepare(frame, renderer, *g_device, {0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)}, 1.0,
                     false);
    return frame;
  }
  // Where a frame's time went, summed over the frames drawn.
  struct Phases {
    double build_ms = 0, prepare_ms = 0, submit_ms = 0, finish_ms = 0;
    std::uint64_t draws = 0, instances = 0;
  } phases;

  void draw(Scene& scene) {
    using Clock = std::chrono::steady_clock;
    const auto ms = ms_between;
    const auto t0 = Clock::now();
    const Primitive frame =
        build_layout_primitive(scene, views, {static_cast<float>(kWidth), static_cast<float>(kHeight)}, {});
    const auto t1 = Clock::now();
    preparer.prepare(frame, renderer, *g_device, {0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)}, 1.0,
                     false);
    const auto t2 = Clock::now();
    gpu::CommandEncoder encoder;
    pipeline::render_primitive(ViewPreparer::render_frame_of(frame), renderer, encoder, {surface, std::nullopt},
                               {0, 0, kWidth, kHeight});
    g_device->submit(encoder.finish());
    const auto t3 = Clock::now();
    // Reading the surface back waits for every pass before it.
    benchmark::DoNotOptimize(g_device->read_texture(*surface));
    const auto t4 = Clock::now();
    phases.build_ms += ms(t0, t1);
    phases.prepare_ms += ms(t1, t2);
    phases.submit_ms += ms(t2, t3);
    phases.finish_ms += ms(t3, t4);
    for (std::size_t s = 0; s < renderer.slot_count(); ++s) {
      if (const pipeline::ViewerPipelines* record = renderer.slot(s)) {
        phases.draws += record->draw.wire_records.size();
        for (const pipeline::WireRunBuffer& r : record->draw.wire_records) phases.instances += r.count;
      }
    }
  }

  // The phases of the frames drawn since the last call, per frame, as benchmark counters.
  void report(benchmark::State& state, std::uint64_t frames) {
    const double n = static_cast<double>(std::max<std::uint64_t>(frames, 1));
    state.counters["build_ms"] = phases.build_ms / n;
    state.counters["prepare_ms"] = phases.prepare_ms / n;
    state.counters["submit_ms"] = phases.submit_ms / n;
    state.counters["finish_ms"] = phases.finish_ms / n;
    state.counters["wire_draws"] = static_cast<double>(phases.draws) / n;
    state.counters["wire_instances"] = static_cast<double>(phases.instances) / n;
    phases = {};
  }
};

void BM_OpenToFirstFrame(benchmark::State& state) {
  OpenPhases open;
  DrawingArea::Phases frame;
  std::uint64_t runs = 0;
  for (auto _ : state) {
    std::unique_ptr<Scene> scene = open_drawing(&open);
    if (!scene) {
      state.SkipWithError("the drawing did not load");
      return;
    }
    DrawingArea area(*scene);
    area.draw(*scene);
    frame.build_ms += area.phases.build_ms;
    frame.prepare_ms += area.phases.prepare_ms;
    frame.submit_ms += area.phases.submit_ms;
    frame.finish_ms += area.phases.finish_ms;
    ++runs;
  }
  const double n = static_cast<double>(std::max<std::uint64_t>(runs, 1));
  state.counters["read_ms"] = open.read_ms / n;
  state.counters["purge_ms"] = open.purge_ms / n;
  state.counters["xref_ms"] = open.xref_ms / n;
  state.counters["convert_ms"] = open.convert_ms / n;
  state.counters["scene_prepare_ms"] = open.scene_prepare_ms / n;
  state.counters["install_ms"] = open.install_ms / n;
  state.counters["frame_build_ms"] = frame.build_ms / n;
  state.counters["upload_ms"] = frame.prepare_ms / n;
  state.counters["draw_ms"] = (frame.submit_ms + frame.finish_ms) / n;
}
BENCHMARK(BM_OpenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

class OpenedDrawing : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    if (!scene_) scene_ = open_drawing();
  }
  static std::unique_ptr<Scene> scene_;
};
std::unique_ptr<Scene> OpenedDrawing::scene_;

BENCHMARK_DEFINE_F(OpenedDrawing, PanFrame)(benchmark::State& state) {
  if (!scene_) {
    state.SkipWithError("the drawing did not load");
    return;
  }
  DrawingArea area(*scene_);
  area.draw(*scene_);
  area.phases = {};
  std::uint64_t frames = 0;
  const double cpu_before = process_cpu_ms();
  const double step = area.views.view.camera.view_half_height() / 100.0;
  int frame = 0;
  for (auto _ : state) {
    // Ten pixels or so to one side and back again, as a drag moves the view.
    area.views.view.camera.target.x += (frame++ % 2 == 0) ? step : -step;
    area.views.view.bump_generation();
    area.draw(*scene_);
    ++frames;
  }
  area.report(state, frames);
  // The driver's rasteriser threads included: on a software rasteriser this is the frame's real cost.
  state.counters["all_threads_cpu_ms"] =
      (process_cpu_ms() - cpu_before) / static_cast<double>(std::max<std::uint64_t>(frames, 1));
}
BENCHMARK_REGISTER_F(OpenedDrawing, PanFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_DEFINE_F(OpenedDrawing, UnchangedFramePrepare)(benchmark::State& state) {
  if (!scene_) {
    state.SkipWithError("the drawing did not load");
    return;
  }
  DrawingArea area(*scene_);
  area.draw(*scene_);
  for (auto _ : state) benchmark::DoNotOptimize(area.prepare(*scene_));
}
BENCHMARK_REGISTER_F(OpenedDrawing, UnchangedFramePrepare)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One million single-segment wires spread over a square, with a few far strays the robust extents
// must leave out.
void BM_ExtentsParallel(benchmark::State& state) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> at(0.0f, 10000.0f);
  std::vector<WireModel> wires(1'000'000);
  for (std::size_t i = 0; i < wires.size(); ++i) {
    WireModel& w = wires[i];
    w.name = std::to_string(i + 1);
    const float x = at(random), y = at(random);
    w.points = {{x, y, 0}, {x + 5, y + 5, 0}};
    if (i % 250'000 == 0) w.points = {{1e9f, 1e9f, 0}, {1e9f + 1, 1e9f, 0}};
  }
  ExtentsInputs inputs;
  inputs.wires = wires;
  const double cpu_before = process_cpu_ms();
  for (auto _ : state) benchmark::DoNotOptimize(extents_parallel(inputs));
  // The work of all threads: on a machine shared with other jobs the wall time also counts waiting.
  state.counters["all_threads_cpu_ms"] =
      (process_cpu_ms() - cpu_before) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_ExtentsParallel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first frame of a list of two million wires that no arena holds (the packed wire form: run
// VQS_GL_STORAGE_BUFFERS=0): the prepare step of that frame. Argument 0 builds the whole list at
// once, as a list of at most one step is built; argument 1 builds it a step a frame, the first step
// in this frame.
void BM_FirstFramePrepareOfTwoMillionWires(benchmark::State& state) {
  static const std::shared_ptr<const WireList> wires = [] {
    auto list = std::make_shared<WireList>();
    list->reserve(2'000'000);
    for (std::size_t i = 0; i < 2'000'000; ++i) {
      WireModel w;
      w.name = std::to_string(i + 1);
      const auto x = static_cast<float>(i % 2000), y = static_cast<float>(i / 2000);
      w.points = {{x, y, 0.0f}, {x + 0.8f, y + 0.8f, 0.0f}};
      w.color = {1, 1, 1, 1};
      w.aabb = {x, y, x + 0.8f, y + 0.8f};
      list->push_back(std::move(w));
    }
    return list;
  }();
  // The frame of an empty drawing, its one view handed the list.
  Scene scene;
  DrawingViews views;
  Primitive frame = build_layout_primitive(scene, views, {static_cast<float>(kWidth), static_cast<float>(kHeight)}, {});
  if (frame.viewports.size() != 1) {
    state.SkipWithError("no view");
    return;
  }
  frame.viewports.front().wires = wires;
  frame.viewports.front().draw_depths = std::make_shared<const DrawDepthTable>();
  std::uint64_t content = 1;
  std::uint64_t instances = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pipeline::ViewerRenderer renderer{*g_device, gpu::TextureFormat::Rgba8Unorm};
    if (state.range(0) == 0) renderer.wire_run_build_step = wires->size();
    ViewPreparer preparer{text::process_text_atlas_source()};
    frame.viewports.front().wire_content_id = ++content;
    state.ResumeTiming();
    preparer.prepare(frame, renderer, *g_device, {0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)}, 1.0,
                     false);
    state.PauseTiming();
    instances = 0;
    for (const pipeline::WireRunBuffer& r : renderer.slot(0)->draw.wire_records) instances += r.count;
    state.ResumeTiming();
  }
  state.counters["first_frame_instances"] = static_cast<double>(instances);
}
BENCHMARK(BM_FirstFramePrepareOfTwoMillionWires)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  std::unique_ptr<gl::OffscreenContext> context = gl::OffscreenContext::create();
  if (!context) {
    std::fprintf(stderr, "views_bench: no OpenGL 4.5 core context (is DISPLAY set?)\n");
    return 1;
  }
  std::unique_ptr<gl::GlDevice> device =
      gl::GlDevice::create(context->context(), {gl::storage_buffer_override_from_environment()});
  g_device = device.get();
  benchmark::AddCustomContext("gl_renderer", device->renderer_name());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  OpenedDrawing::scene_.reset();
  g_device = nullptr;
  return 0;
}
