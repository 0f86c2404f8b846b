// gpu_frame_bench [benchmark flags]
//
// The renderer on an X display with whatever OpenGL 4.5 driver it offers (Mesa's llvmpipe on a
// machine without GPU): the prepare of an unchanged viewport, the first frame and a pan of 100,000
// LINEs at 1280 x 720 (the pan also with lines of a few pixels, which shows the cost per segment apart
// from the cost per pixel), a wire arena of one million instances, and an arena patch of one entity. Each
// frame is finished on the GPU (a pixel is read back) before its time is taken. The GL renderer's
// name goes into the benchmark context.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "scene/pipeline/frame_encoding.hpp"
#include "scene/pipeline/gl/gl_device.hpp"
#include "scene/pipeline/gl/offscreen_context.hpp"
#include "scene/pipeline/viewer_renderer.hpp"
#include "scene/pipeline/wire_arena.hpp"
#include "scene/pipeline/wire_runs.hpp"

namespace {

using namespace vorn;
using namespace vorn::pipeline;

// Times a viewport renderer and its wire buffers through one device that main creates and every
// benchmark reaches by this pointer. Each benchmark makes a repeatable set of lines, a depth table
// keyed by the same handles, and, where a device is needed, a Scene that owns a renderer and an
// offscreen surface. A frame goes through Scene in a fixed order: prepare writes the viewport's
// state and returns its slot, the caller may put wire records in that slot, render encodes and
// submits, and finish waits for the result.
gl::GlDevice* g_device = nullptr;

// The view keeps one world unit equal to one pixel, with the world origin at the lower left corner
// when pan_x is 0. pan_x is therefore a distance in pixels as well as in world units.
Uniforms pixel_view(std::uint32_t w, std::uint32_t h, float pan_x) {
  Uniforms u{};
  u.viewport_size = {static_cast<float>(w), static_cast<float>(h)};
  u.world_per_pixel = 1.0f;
  u.lwdisplay_enable = 1.0f;
  u.transparency_enable = 1.0f;
  u.linetype_scale = 1.0f;
  // The inner arrays are columns, the last one being the translation. At w = 1280 and no pan, x =
  // 0 gives -1, x = 640 gives 0 and x = 1280 gives 1280 * 2 / 1280 - 1 = 1, so the width fills
  // clip space exactly.
  u.view_rot = {{{2.0f / static_cast<float>(w), 0, 0, 0},
                 {0, 2.0f / static_cast<float>(h), 0, 0},
                 {0, 0, -0.01f, 0},
                 {-1.0f, -1.0f, 0.5f, 1.0f}}};
  // Only the eye moves in a pan; the matrix and the wires' own coordinates stay as they are.
  u.eye_high = {pan_x, 0, 10};
  u.viewport_background = {0.1f, 0.1f, 0.1f, 1};
  u.background_params = {1, 0, 0, 0};
  return u;
}

// n LINEs scattered over a w x h area, each with its own handle.
std::vector<WireModel> random_lines(std::size_t n, float w, float h, float reach = 40) {
  // The fixed seed repeats the same lines in every call. Since reach does not change how many
  // numbers are drawn, sets made with different reaches share their start points.
  std::mt19937 random(7);
  // reach bounds the offset on each axis, not the length: 40 allows lines up to about 56.6 units
  // and 4 up to about 5.7. An end point can lie outside the w x h area by as much as reach.
  std::uniform_real_distribution<float> x(0, w), y(0, h), d(-reach, reach);
  std::vector<WireModel> wires(n);
  for (std::size_t i = 0; i < n; ++i) {
    WireModel& l = wires[i];
    // Names are the decimal handles and start at 1, so wires[i] belongs to handle i + 1. depths_of
    // and the patch benchmark count on this offset.
    l.name = std::to_string(i + 1);
    const float ax = x(random), ay = y(random);
    l.points = {{ax, ay, 0}, {ax + d(random), ay + d(random), 0}};
    l.color = {0.9f, 0.9f, 0.9f, 1};
    // The box is stored as min x, min y, max x, max y; the offsets can be negative, so either end
    // may supply either bound.
    l.aabb = {std::min(l.points[0][0], l.points[1][0]), std::min(l.points[0][1], l.points[1][1]),
              std::max(l.points[0][0], l.points[1][0]), std::max(l.points[0][1], l.points[1][1])};
  }
  return wires;
}

// One entry for each handle from 1 to n, all with equal depths, to match the names given by
// random_lines.
DrawDepthTable depths_of(std::size_t n) {
  DrawDepthTable t;
  for (std::size_t i = 0; i < n; ++i) t[zaruziru::Handle{i + 1}] = {0, 0};
  return t;
}

// g_device must be set before a Scene is constructed and must outlive it. The same id names the
// viewport in prepare and in render, which is what ties the prepared slot to the drawn frame.
struct Scene {
  std::unique_ptr<ViewerRenderer> renderer;
  gpu::TextureRef surface;
  std::uint64_t id = 0x1000000000000000ull;
  std::uint32_t w = 1280, h = 720;

  Scene() {
    renderer = std::make_unique<ViewerRenderer>(*g_device, gpu::TextureFormat::Rgba8Unorm);
    surface = g_device->create_texture({"bench.surface", w, h, false, 1, 1, gpu::TextureFormat::Rgba8Unorm,
                                        gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::TextureBinding});
  }
  // Returns a reference into the renderer's own slot, so it must not be used after the Scene is
  // gone. Nothing here touches r.draw directly: wire records are the caller's to set.
  ViewerPipelines& prepare(const Uniforms& u) {
    const std::size_t slot = renderer->new_frame_set(*g_device, std::span(&id, 1)).front();
    ViewerPipelines& r = *renderer->slot(slot);
    ViewerRenderer::resize_targets(r, *g_device, w, h);
    ViewerRenderer::resize_overlay(r, *g_device);
    // The blit depends on the requested and allocated sizes, and r.allocated is dereferenced, so
    // the targets are sized first.
    ViewerRenderer::write_blit_uniforms(r, *g_device, blit_uniforms({0, 0, 1, 1}, r.requested, *r.allocated));
    ViewerRenderer::update_background(r, *g_device, nullptr, nullptr);
    ViewerRenderer::write_uniforms(r, *g_device, u);
    ViewerRenderer::upload_clip_boundary(r, *g_device, {});
    return r;
  }
  void render() {
    RenderFrame frame;
    frame.viewports.push_back({id, {0, 0, 1, 1}, true, false, false, false});
    gpu::CommandEncoder encoder;
    render_primitive(frame, *renderer, encoder, {surface, std::nullopt}, {0, 0, w, h});
    g_device->submit(encoder.finish());
  }
  // Waits for the GPU: reading the surface back finishes every pass before it.
  void finish() { benchmark::DoNotOptimize(g_device->read_texture(*surface)); }
};

void BM_UnchangedViewportPrepare(benchmark::State& state) {
  Scene scene;
  const Uniforms u = pixel_view(scene.w, scene.h, 0);
  // A first prepare outside the loop keeps the initial creation of the slot and its targets out of
  // the measurement.
  scene.prepare(u);
  for (auto _ : state) {
    ViewerPipelines& r = scene.prepare(u);
    // Set after prepare has returned, so the earliest prepare that can find it set is the one in
    // the next iteration.
    r.flags.content_unchanged = true;
    benchmark::DoNotOptimize(&r);
  }
}
BENCHMARK(BM_UnchangedViewportPrepare)->Unit(benchmark::kMicrosecond);

// One million single-segment wires to instances (data-parallel) and into run buffers on the GPU.
void BM_OneMillionWireInstances(benchmark::State& state) {
  // Argument 0 builds without storage buffers and argument 1 with them; both result lists are kept
  // alive below so that one body serves either form.
  const bool storage = state.range(0) != 0;
  const std::vector<WireModel> lines = random_lines(1'000'000, 4000, 4000);
  const std::vector<const WireModel*> refs = wire_refs(lines);
  const DrawDepthTable depths = depths_of(lines.size());
  for (auto _ : state) {
    const BuiltInstances built = build_instances(refs, storage, {&depths, nullptr});
    benchmark::DoNotOptimize(built.indexed.data());
    benchmark::DoNotOptimize(built.packed.data());
  }
}
BENCHMARK(BM_OneMillionWireInstances)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OneMillionWireInstancesUploaded(benchmark::State& state) {
  const std::vector<WireModel> lines = random_lines(1'000'000, 4000, 4000);
  const std::vector<const WireModel*> refs = wire_refs(lines);
  const DrawDepthTable depths = depths_of(lines.size());
  Scene scene;
  // One prepare is needed only to obtain the bind group layout that the run buffers are built
  // against; no frame is drawn.
  const gpu::BindGroupLayoutRef layout = scene.prepare(pixel_view(scene.w, scene.h, 0)).wire_const_bgl;
  for (auto _ : state) {
    // The time covers the build call and the release of the previous buffers, without a wait for
    // the GPU.
    std::vector<WireRunBuffer> runs = build_wire_run_buffers(*g_device, refs, depths, false, layout);
    benchmark::DoNotOptimize(runs.data());
  }
}
BENCHMARK(BM_OneMillionWireInstancesUploaded)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FirstFrameOf100kLines(benchmark::State& state) {
  const std::vector<WireModel> lines = random_lines(100'000, 1280, 720);
  const std::vector<const WireModel*> refs = wire_refs(lines);
  const DrawDepthTable depths = depths_of(lines.size());
  {
    // Programs are compiled once per context (and the driver compiles its draw code on a program's
    // first draw): the first frame below is measured after both.
    Scene warm;
    ViewerPipelines& r = warm.prepare(pixel_view(warm.w, warm.h, 0));
    // Ten wires are enough to bring the wire programs to their first draw.
    r.draw.wire_records = build_wire_run_buffers(*g_device, std::span(refs).first(10), depths, false, r.wire_const_bgl);
    warm.render();
    warm.finish();
  }
  for (auto _ : state) {
    // The Scene is created inside the loop on purpose: renderer, surface, targets, arena and the
    // first draw all count towards a first frame.
    Scene scene;
    ViewerPipelines& r = scene.prepare(pixel_view(scene.w, scene.h, 0));
    r.draw.main_arena = WireArena::build(*g_device, refs, depths, r.wire_const_bgl, false);
    r.draw.wire_records = r.draw.main_arena->draw_records();
    scene.render();
    scene.finish();
  }
}
BENCHMARK(BM_FirstFrameOf100kLines)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PanOf100kLines(benchmark::State& state) {
  // The argument is the reach of the lines. Both runs draw 100,000 segments, so the difference
  // between them comes from the pixels covered.
  const std::vector<WireModel> lines = random_lines(100'000, 1280, 720, static_cast<float>(state.range(0)));
  const std::vector<const WireModel*> refs = wire_refs(lines);
  Scene scene;
  ViewerPipelines& r = scene.prepare(pixel_view(scene.w, scene.h, 0));
  r.draw.main_arena = WireArena::build(*g_device, refs, depths_of(lines.size()), r.wire_const_bgl, false);
  // The records are set once and serve every later frame, as the loop only prepares again with
  // another eye.
  r.draw.wire_records = r.draw.main_arena->draw_records();
  scene.render();
  scene.finish();
  float pan = 0;
  for (auto _ : state) {
    // Three pixels per frame, so the uniforms differ from those of the frame before: the first
    // timed frame has pan 3, the tenth 30.
    pan += 3;
    scene.prepare(pixel_view(scene.w, scene.h, pan));
    scene.render();
    scene.finish();
  }
}
BENCHMARK(BM_PanOf100kLines)->Arg(40)->Arg(4)->Unit(benchmark::kMillisecond);

// The fixed cost of a changed frame: background, resolve and blit at 1280 x 720 with nothing drawn.
void BM_EmptyFrame(benchmark::State& state) {
  Scene scene;
  scene.prepare(pixel_view(scene.w, scene.h, 0));
  // The first frame is drawn untimed, as in the pan benchmark, so the two loops are alike and
  // their difference is the cost of the lines.
  scene.render();
  scene.finish();
  float pan = 0;
  for (auto _ : state) {
    pan += 3;
    scene.prepare(pixel_view(scene.w, scene.h, pan));
    scene.render();
    scene.finish();
  }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_ArenaOfOneMillionInstances(benchmark::State& state) {
  const std::vector<WireModel> lines = random_lines(1'000'000, 4000, 4000);
  const std::vector<const WireModel*> refs = wire_refs(lines);
  const DrawDepthTable depths = depths_of(lines.size());
  Scene scene;
  const gpu::BindGroupLayoutRef layout = scene.prepare(pixel_view(scene.w, scene.h, 0)).wire_const_bgl;
  for (auto _ : state) {
    // The arena is destroyed at the end of each iteration, so its release is timed along with its
    // build.
    std::optional<WireArena> arena = WireArena::build(*g_device, refs, depths, layout, false);
    benchmark::DoNotOptimize(arena->used());
  }
}
BENCHMARK(BM_ArenaOfOneMillionInstances)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ArenaPatchOfOneEntity(benchmark::State& state) {
  const std::vector<WireModel> lines = random_lines(100'000, 1280, 720);
  const std::vector<const WireModel*> refs = wire_refs(lines);
  const DrawDepthTable depths = depths_of(lines.size());
  Scene scene;
  const gpu::BindGroupLayoutRef layout = scene.prepare(pixel_view(scene.w, scene.h, 0)).wire_const_bgl;
  std::optional<WireArena> arena = WireArena::build(*g_device, refs, depths, layout, false);
  // Index 50'000 carries the name "50001", hence the handle 50'001 in the change list and in the
  // map.
  WireModel moved = lines[50'000];
  const std::vector<std::pair<zaruziru::Handle, WireChange>> change{{zaruziru::Handle{50'001}, WireChange::Modified}};
  // The map holds a pointer to moved, not a copy: edits made in the loop reach patch without
  // rebuilding the map, and moved has to stay alive as long as the map is used.
  const std::map<zaruziru::Handle, std::vector<const WireModel*>> by{{zaruziru::Handle{50'001}, {&moved}}};
  for (auto _ : state) {
    Point3f end = moved.points[1];
    // Each iteration shifts the end point, so no patch receives the same points as the one before;
    // the wire keeps its two points.
    end[0] += 0.5f;
    moved.points.set(1, end);
    if (!arena->patch(*g_device, change, by, false, depths)) state.SkipWithError("patch refused");
  }
}
BENCHMARK(BM_ArenaPatchOfOneEntity)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The application object comes first because the context needs a display connection. It also
  // takes Qt's own options out of argv before the benchmark library reads the rest.
  QGuiApplication app(argc, argv);
  std::unique_ptr<gl::OffscreenContext> context = gl::OffscreenContext::create();
  if (!context) {
    std::fprintf(stderr, "gpu_frame_bench: no OpenGL 4.5 core context (is DISPLAY set?)\n");
    return 1;
  }
  // Declared after context, so the device is destroyed before the context it works on.
  std::unique_ptr<gl::GlDevice> device =
      gl::GlDevice::create(context->context(), {gl::storage_buffer_override_from_environment()});
  // The benchmarks are registered at static initialisation but run only in RunSpecifiedBenchmarks,
  // so setting the pointer here is early enough.
  g_device = device.get();
  benchmark::AddCustomContext("gl_renderer", device->renderer_name());
  benchmark::AddCustomContext("storage_buffers_per_stage",
                              std::to_string(device->limits().max_storage_buffers_per_shader_stage));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_device = nullptr;
  return 0;
}
