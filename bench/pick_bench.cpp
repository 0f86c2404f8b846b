// Picking over the model space of the 100,000-entity drawing: the interaction index build on one
// thread and on all, a pick at a point (the overlay of the cursor, then the wire, hatch and mesh
// cascade) and a snap search, each over pointer positions spread across the drawing; and the
// application's hover pick with the drawing opened, through the interaction index and, for
// comparison, by walking every wire of the space.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "io/load_drawing.hpp"
#include "previewer/edit_ops/entity_pick.hpp"
#include "previewer/previewer_app.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"
#include "scene/convert/convert_entity.hpp"
#include "scene/pick/interaction_index.hpp"
#include "scene/pick/point_pick.hpp"
#include "scene/pick/rect_select.hpp"
#include "snap/object_snap.hpp"

namespace {

using namespace vorn;

struct Drawing {
  std::shared_ptr<const std::vector<WireModel>> wires;
  std::array<double, 4> extent{};
};

const Drawing& drawing() {
  static const Drawing loaded = [] {
    Drawing d;
    const std::filesystem::path path = std::filesystem::path(VORN_TESTDATA_DIR) / "bench" / "mixed-100k.dxf";
    auto read = zaruziru::read_dxf_file(path);
    if (!read) return d;
    const zaruziru::Document& document = read->document;
    const auto* model = document.block_records.get("*Model_Space");
    convert::ConvertParams params;
    params.document = &document;
    params.scale = convert::ScaleSelection::current(document);
    std::vector<const zaruziru::AnyEntity*> entities;
    for (const auto& e : document.entities) {
      if (model && e->common.owner_handle == model->handle) entities.push_back(e.get());
    }
    std::vector<std::vector<WireModel>> parts(entities.size());
    tbb::parallel_for(std::size_t{0}, entities.size(),
                      [&](std::size_t i) { parts[i] = convert::convert_entity(params, *entities[i]); });
    auto wires = std::make_shared<std::vector<WireModel>>();
    for (auto& list : parts) {
      for (auto& w : list) wires->push_back(std::move(w));
    }
    d.extent = {1e300, 1e300, -1e300, -1e300};
    for (const auto& w : *wires) {
      if (!std::isfinite(w.aabb[0]) || !std::isfinite(w.aabb[2])) continue;
      d.extent = {std::min(d.extent[0], double{w.aabb[0]}), std::min(d.extent[1], double{w.aabb[1]}),
                  std::max(d.extent[2], double{w.aabb[2]}), std::max(d.extent[3], double{w.aabb[3]})};
    }
    d.wires = std::move(wires);
    return d;
  }();
  return loaded;
}

// A plan view of 1920 x 1080 pixels zoomed to a tenth of the drawing's width around a point.
pick::PickView view_around(const std::array<double, 2>& centre) {
  const auto& e = drawing().extent;
  const float scale = static_cast<float>(1920.0 / std::max((e[2] - e[0]) / 10.0, 1e-6));
  pick::PickView view;
  view.matrix = {2.0f * scale / 1920, 0, 0, 0, 0, 2.0f * scale / 1080, 0, 0, 0, 0, 1e-6f, 0, 0, 0, 0.5f, 1.0f};
  view.origin = {centre[0], centre[1], 0};
  view.viewport = {0, 0, 1920, 1080};
  return view;
}

// Pointer positions on a grid across the drawing, each the centre of its own view.
std::vector<std::array<double, 2>> pointer_positions() {
  const auto& e = drawing().extent;
  std::vector<std::array<double, 2>> out;
  for (int i = 0; i < 16; ++i) {
    for (int j = 0; j < 16; ++j) {
      out.push_back({e[0] + (e[2] - e[0]) * (i + 0.5) / 16, e[1] + (e[3] - e[1]) * (j + 0.5) / 16});
    }
  }
  return out;
}

// Times each pointer position on its own and reports the median and the 90th percentile.
template <class PerPosition>
void time_positions(benchmark::State& state, const PerPosition& run) {
  const auto positions = pointer_positions();
  std::vector<double> micros;
  for (auto _ : state) {
    for (const auto& centre : positions) {
      const auto start = std::chrono::steady_clock::now();
      run(centre);
      micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p90_us"] = micros[micros.size() * 9 / 10];
}

const pick::InteractionIndex& index() {
  static const pick::InteractionIndex built = pick::InteractionIndex::build(*drawing().wires);
  return built;
}

// A digest of everything a build writes (the three-dimensional trees are built later), so that two
// builds of the index can be seen to be the same byte for byte.
class IndexDigest {
 public:
  template <class T>
  void add(const T& value) {
    add_bytes(&value, sizeof(T));
  }
  template <class List>
  void add_list(const List& list) {
    add(list.size());
    add_bytes(list.data(), list.size() * sizeof(list[0]));
  }
  void add_layer(const pick::InteractionLayer& layer) {
    // The items as whole records in either form the layer keeps them, so that the digest does not
    // depend on the form.
    std::vector<pick::InteractionItem> items(layer.item_count());
    for (std::size_t i = 0; i < items.size(); ++i) {
      items[i].box = layer.item_box(i);
      items[i].payload = layer.item_payload(i);
    }
    add_list(items);
    add(layer.origin_x);
    add(layer.origin_y);
    add(layer.cell_size);
    add(layer.cols);
    add(layer.rows);
    add_list(layer.cell_start);
    add_list(layer.cell_items);
    add_list(layer.large_items);
    add_list(layer.large_records);
    add_list(layer.nodes);
  }
  std::uint64_t value() const { return h_; }

 private:
  void add_bytes(const void* data, std::size_t n) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      mix(word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes + i, n - i);
    mix(tail ^ (std::uint64_t{n - i} << 56));
  }
  void mix(std::uint64_t word) {
    h_ = (h_ ^ word) * 0x100000001b3ull;
    h_ ^= h_ >> 29;
  }
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

std::uint64_t index_digest(const pick::InteractionIndex& index) {
  IndexDigest digest;
  digest.add_layer(index.wires);
  for (const auto& layer : index.pieces) digest.add_layer(layer);
  for (const auto& handle : index.wire_handles) digest.add(handle ? *handle : ~std::uint64_t{0});
  for (const auto& ordinal : index.wire_ordinals) digest.add(ordinal ? *ordinal : ~std::uint32_t{0});
  digest.add_list(index.unboxed_wires);
  digest.add(index.max_half_width_px);
  digest.add(index.unbounded_width);
  return digest.value();
}

// With PERF set, every build writes its timing line with the time of each phase.
void BM_IndexBuild(benchmark::State& state) {
  if (!drawing().wires) {
    state.SkipWithError("mixed-100k.dxf not readable");
    return;
  }
  tbb::global_control threads(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(state.range(0)));
  std::uint64_t digest = 0;
  for (auto _ : state) {
    std::optional<pick::InteractionIndex> built = pick::InteractionIndex::build(*drawing().wires);
    benchmark::DoNotOptimize(built->wires.item_count());
    // Freeing the index is not part of building it.
    state.PauseTiming();
    if (digest == 0) digest = index_digest(*built);
    built.reset();
    state.ResumeTiming();
  }
  state.counters["wires"] = static_cast<double>(drawing().wires->size());
  // The digest in two counters of 32 bits each, which the JSON output prints exactly.
  state.counters["digest_hi"] = static_cast<double>(digest >> 32);
  state.counters["digest_lo"] = static_cast<double>(digest & 0xffffffffu);
}
BENCHMARK(BM_IndexBuild)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The three-dimensional trees of every layer, which a window query in a view that is not a plan reads,
// built as the viewer builds them after the index: the layers side by side, on one thread and on all.
void BM_IndexTrees(benchmark::State& state) {
  if (!drawing().wires) {
    state.SkipWithError("mixed-100k.dxf not readable");
    return;
  }
  tbb::global_control threads(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(state.range(0)));
  std::size_t nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<pick::InteractionIndex> built = pick::InteractionIndex::build(*drawing().wires);
    state.ResumeTiming();
    tbb::parallel_for(std::size_t{0}, pick::kPieceKindCount + 1, [&](std::size_t layer) {
      (layer == 0 ? built->wires : built->pieces[layer - 1]).tree3d();
    });
    state.PauseTiming();
    nodes = built->wires.tree3d().nodes.size() + built->wires.tree3d().cell_nodes.size();
    for (const auto& layer : built->pieces) nodes += layer.tree3d().nodes.size() + layer.tree3d().cell_nodes.size();
    built.reset();
    state.ResumeTiming();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_IndexTrees)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PickAtPoint(benchmark::State& state) {
  if (!drawing().wires) {
    state.SkipWithError("mixed-100k.dxf not readable");
    return;
  }
  index();
  std::size_t tried = 0, found = 0;
  time_positions(state, [&](const std::array<double, 2>& centre) {
    const pick::PickView view = view_around(centre);
    const pick::WindowPoint cursor{960, 540};
    // The pointer handler's cascade: the overlay of the cursor, the wires, and when they give
    // nothing the candidate set and the hatches of the candidates.
    const pick::InteractionOverlay overlay =
        pick::overlay_at_cursor(index(), drawing().wires, view, {centre[0], centre[1], 0}, 16, 8);
    const std::string* name = pick::pick_at_point(cursor, overlay, view, false, 8);
    if (!name) {
      const auto candidates = pick::candidate_handles_in_rect(overlay, nullptr, nullptr);
      static const pick::HatchByHandle no_hatches;
      benchmark::DoNotOptimize(pick::point_hits_any(cursor, no_hatches, view, candidates ? &*candidates : nullptr));
    }
    ++tried;
    found += name != nullptr;
  });
  state.counters["hit_ratio"] = static_cast<double>(found) / static_cast<double>(std::max<std::size_t>(tried, 1));
}
BENCHMARK(BM_PickAtPoint)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SnapSearch(benchmark::State& state) {
  if (!drawing().wires) {
    state.SkipWithError("mixed-100k.dxf not readable");
    return;
  }
  index();
  const snap::ObjectSnapSettings settings = snap::startup_snap_settings();
  std::size_t tried = 0, found = 0;
  time_positions(state, [&](const std::array<double, 2>& centre) {
    const pick::PickView view = view_around(centre);
    snap::SnapQuery query;
    query.plane_point = {centre[0], centre[1], 0};
    query.cursor = {960, 540};
    query.view_projection = view.matrix;
    query.eye = view.origin;
    query.viewport = view.viewport;
    const auto overlay = pick::overlay_at_cursor(index(), drawing().wires, view, query.plane_point, 2 * settings.aperture);
    const auto result = snap::find_object_snap(settings, query, snap::InteractionHits::from_overlay(overlay));
    ++tried;
    found += result.has_value();
  });
  state.counters["snap_ratio"] = static_cast<double>(found) / static_cast<double>(std::max<std::size_t>(tried, 1));
}
BENCHMARK(BM_SnapSearch)->Unit(benchmark::kMillisecond)->Iterations(20);

// The application with the drawing opened as the window would have it, on a drawing area of
// 1600 x 900.
previewer::PreviewerApp& opened_app(int wheel_steps) {
  static previewer::PreviewerApp app = [] {
    previewer::DisplayCalibration settings;
    settings.start_fullscreen = false;
    previewer::PreviewerApp a = previewer::PreviewerApp::boot_with(settings, std::nullopt).first;
    const std::filesystem::path path = std::filesystem::path(VORN_TESTDATA_DIR) / "bench" / "mixed-100k.dxf";
    a.update(previewer::message::OpenPath{path});
    io::LoadRequest request;
    request.path = path;
    a.update(previewer::message::DrawingLoaded{io::OpenResult{a.open_generation, io::load_drawing_and_wait(std::move(request))}});
    a.update(previewer::message::WindowEvent{
        previewer::WindowEvent{previewer::WindowEventKind::Resized, {1600.0f, 900.0f}, {}, {}}, a.main_window});
    return a;
  }();
  // The whole drawing in view, then zoomed in at the middle by the wheel steps.
  app.update(previewer::message::ZoomExtents{});
  app.update(previewer::message::CursorMoved{app.main_window, {800.0f, 450.0f}});
  for (int i = 0; i < wheel_steps; ++i) app.update(previewer::message::CanvasScrolled{1.0f, {1600.0f, 900.0f}});
  return app;
}

// Pointer positions on a grid over the drawing area.
std::vector<previewer::Size2> canvas_positions() {
  std::vector<previewer::Size2> out;
  for (int i = 0; i < 16; ++i) {
    for (int j = 0; j < 9; ++j) out.push_back({100.0f * i + 50.0f, 100.0f * j + 50.0f});
  }
  return out;
}

template <class PerPosition>
void time_canvas_positions(benchmark::State& state, const PerPosition& run) {
  std::vector<double> micros;
  const auto positions = canvas_positions();
  for (auto _ : state) {
    for (const previewer::Size2& p : positions) {
      const auto start = std::chrono::steady_clock::now();
      run(p);
      micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p90_us"] = micros[micros.size() * 9 / 10];
}

// The hover pick as the application runs it: the overlay of the interaction index under the
// pointer, its candidates, then the wire, hatch, nested fill and mesh stages.
void BM_HoverPick(benchmark::State& state) {
  previewer::PreviewerApp& app = opened_app(static_cast<int>(state.range(0)));
  if (!app.scene || app.scene->document.entities.empty()) {
    state.SkipWithError("mixed-100k.dxf not readable");
    return;
  }
  std::size_t tried = 0, found = 0;
  time_canvas_positions(state, [&](previewer::Size2 p) {
    const auto hit = previewer::pick_entity(app, p, app.canvas_size, true);
    ++tried;
    found += hit.has_value();
  });
  state.counters["hit_ratio"] = static_cast<double>(found) / static_cast<double>(std::max<std::size_t>(tried, 1));
}
BENCHMARK(BM_HoverPick)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same pick walking every wire of the space and every fill of the drawing, as it ran before
// the interaction index answered it.
void BM_HoverPickWalkingEveryWire(benchmark::State& state) {
  previewer::PreviewerApp& app = opened_app(static_cast<int>(state.range(0)));
  if (!app.scene || app.scene->document.entities.empty()) {
    state.SkipWithError("mixed-100k.dxf not readable");
    return;
  }
  scene::Scene& scene = *app.scene;
  time_canvas_positions(state, [&](previewer::Size2 p) {
    const auto placement = scene::view_at_point(app.views.view, scene.layout_name, p[0], p[1], app.canvas_size[0],
                                                app.canvas_size[1]);
    if (!placement) return;
    const ViewportRect rect{0.0f, 0.0f, placement->rect[2], placement->rect[3]};
    const Mat4f projection = placement->view.projection(rect);
    pick::PickView view;
    for (std::size_t c = 0; c < 4; ++c) {
      for (std::size_t r = 0; r < 4; ++r) view.matrix[c * 4 + r] = projection[c][r];
    }
    const zaruziru::Vector3 eye = placement->view.eye_position();
    view.origin = {eye.x, eye.y, eye.z};
    view.viewport = {0.0f, 0.0f, rect.width, rect.height};
    const pick::WindowPoint at{p[0] - placement->rect[0], p[1] - placement->rect[1]};
    const scene::ResidentBuild content = scene.ensure_current_space();
    const pick::InteractionOverlay overlay = pick::InteractionOverlay::all_absent(content);
    if (pick::pick_at_point(at, overlay, view, false, 8)) return;
    pick::HatchByHandle fills;
    for (const auto& [handle, fill] : scene.fill_models) fills.emplace(handle.value, fill);
    benchmark::DoNotOptimize(pick::point_hits_any(at, fills, view, nullptr));
  });
}
BENCHMARK(BM_HoverPickWalkingEveryWire)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
