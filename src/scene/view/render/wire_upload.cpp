/*
 * Gives a viewport the draw records of its wires, either in full or reduced to the view. For full
 * lists, upload_wire_content fills two arenas (plain wires, and wires with a face-pass fill) or
 * takes runs shared by content id; cull_wire_content then narrows the arenas to the camera.
 * Reduced lists need prepare_wire_lod once for a content, then reduce_wires_for_view for each
 * camera. Both ways end in record.draw.wire_records, and the content ids and camera keys decide
 * what is still current. The table from handles to wire positions is kept beside the records or
 * made on first use.
 */
#include "scene/view/render/wire_upload.hpp"

#include <chrono>
#include <cstdlib>
#include <map>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "zaruziru/trace/diagnostic_trace.hpp"
#include "zaruziru/trace/perf_trace.hpp"
#include "scene/pipeline/wire_arena.hpp"
#include "scene/pipeline/wire_runs.hpp"
#include "scene/view/render/view_culling.hpp"

namespace vorn::scene {

namespace {

using pipeline::WireArena;
using pipeline::WireRunBuffer;

bool wire_has_fill(const WireModel& w) { return pipeline::carries_face_pass_fill(w); }

// An empty layout is the sign for the packed instance form: build_fallback_wire_runs chooses its
// format by it.
gpu::BindGroupLayoutRef storage_layout_of(const pipeline::ViewerPipelines& record) {
  return record.modes.wire == pipeline::WireMode::Storage ? record.wire_const_bgl : gpu::BindGroupLayoutRef{};
}

// The storage wire mode stands for the GPU context of the arenas: with it each viewport keeps its
// own arenas; without it viewports of one content share one full upload.
bool has_gpu_context(const pipeline::ViewerPipelines& record) {
  return record.modes.wire == pipeline::WireMode::Storage;
}

// Picks the arena of one part; `filled` has this meaning throughout, also as the value of
// state.fallback_part.
std::optional<WireArena>& arena_of(pipeline::ViewerPipelines& record, bool filled) {
  return filled ? record.draw.face_pass_arena : record.draw.main_arena;
}

pipeline::WireChange wire_change_of(WireChangeKind kind) {
  switch (kind) {
    case WireChangeKind::Added: return pipeline::WireChange::Added;
    case WireChangeKind::Removed: return pipeline::WireChange::Removed;
    case WireChangeKind::Modified: return pipeline::WireChange::Modified;
  }
  return pipeline::WireChange::Modified;
}

double upload_ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

std::uint64_t run_instance_count(const RunList& runs) {
  std::uint64_t n = 0;
  for (const WireRunBuffer& r : runs) n += r.count;
  return n;
}

std::string fallback_text(const std::optional<bool>& part) {
  return part ? fmt::format("Some({})", *part) : std::string("None");
}

// Looks for the content among the finished runs, then among the builds in progress, and only then
// builds. Finished and pending runs are keyed by content id in the renderer, so a second viewport
// with the same content uploads nothing.
void shared_route(pipeline::ViewerRenderer& renderer, pipeline::ViewerPipelines& record, WireUploadState& state,
                  gpu::Device& device, const WireUploadInput& in) {
  auto& table = renderer.finished_wire_runs;
  if (const auto it = table.find(in.wire_content_id); it != table.end()) {
    record.draw.wire_records = *it->second.runs;
    record.draw.handle_wires = it->second.handles;
    return;
  }
  auto pending = renderer.pending_wire_runs.find(in.wire_content_id);
  // A stepwise build outlives this call, so it is started only when the caller can hand over
  // shared ownership of the list; a bare span is built whole below.
  if (pending == renderer.pending_wire_runs.end() && in.shared_wires &&
      in.wires.size() > renderer.wire_run_build_step) {
    // Too long for one frame: its first step now, one more in each frame that follows.
    pipeline::WireRunBuild build =
        pipeline::start_wire_run_build(in.shared_wires, in.shared_depths, storage_layout_of(record));
    pipeline::advance_wire_run_build(build, device, renderer.wire_run_build_step);
    pending = renderer.pending_wire_runs.emplace(in.wire_content_id, std::move(build)).first;
  }
  if (pending != renderer.pending_wire_runs.end()) {
    // Only the part built so far. A build found here already under way is not advanced by this
    // call, so several viewports showing it do not each add a step.
    record.draw.wire_records = pending->second.runs;
    // A highlight before the build ends makes the whole table itself.
    record.draw.handle_wires.reset();
    record.draw.handle_wires_source = in.shared_wires;
    // Tells the caller that the records are incomplete and have to be taken again in a later
    // frame.
    state.runs_pending = true;
    return;
  }
  pipeline::FinishedWireRuns built =
      pipeline::prepare_wire_runs(device, in.wires, in.draw_depths, storage_layout_of(record));
  // Entered before use, so that the next viewport with this content finds it in the table.
  renderer.enter_finished_wire_runs(in.wire_content_id, built);
  record.draw.wire_records = *built.runs;
  record.draw.handle_wires = built.handles;
}

// The patch outcome of one part: the arena patched, or a part held by the fallback that the patch
// does not touch.
bool patch_part(pipeline::ViewerPipelines& record, WireUploadState& state, gpu::Device& device, bool filled,
                const std::vector<std::pair<zaruziru::Handle, pipeline::WireChange>>& changes,
                const std::map<zaruziru::Handle, std::vector<const WireModel*>>& by_handle, bool suffix,
                const DrawDepthTable& depths) {
  std::optional<WireArena>& arena = arena_of(record, filled);
  if (arena) return arena->patch(device, changes, by_handle, suffix, depths);
  // An empty fallback_part differs from both values, so a part held by neither arena nor fallback
  // fails here and is built.
  if (state.fallback_part != filled) return false;
  for (const auto& [h, change] : changes) {
    // The fallback runs cannot be patched, only kept. This test catches a change to a wire they
    // hold; the next one catches a wire that would enter the part. A changed plain wire leaves a
    // filled fallback valid if its handle was not in it.
    if (state.fallback_handles.count(h.value)) return false;
    const auto it = by_handle.find(h);
    if (it != by_handle.end() && !it->second.empty()) return false;
  }
  return true;
}

// Arena route; false when the parts cannot both be held (the caller then takes the shared route).
bool arena_route(pipeline::ViewerPipelines& record, WireUploadState& state, gpu::Device& device,
                 const WireUploadInput& in, bool perf, bool& all_patched) {
  const WireGpuPatch* patch = in.wire_patch ? in.wire_patch->second.get() : nullptr;
  // A patch describes the step from one content to the next, so it applies only if the arenas hold
  // exactly the content it starts from.
  const bool patchable = patch && in.wire_patch->first == state.held_content && patch->changes && !patch->changes->empty();
  if (perf) {
    const std::string base = in.wire_patch ? fmt::format("Some({})", in.wire_patch->first) : std::string("None");
    zaruziru::perf_log(fmt::format("[perf] arena-base ok={} held={} patch={} changes={}", patchable,
                                     state.held_content, base,
                                     patch && patch->changes ? patch->changes->size() : 0));
  }
  bool line_ok = false, fill_ok = false;
  if (patchable) {
    std::vector<std::pair<zaruziru::Handle, pipeline::WireChange>> changes;
    std::map<zaruziru::Handle, std::vector<const WireModel*>> plain_map, filled_map;
    for (const auto& [h, kind] : *patch->changes) {
      changes.emplace_back(h, wire_change_of(kind));
      // Wires without points are left out of the lists, though their fill still counts in choosing
      // the part.
      std::vector<const WireModel*> with_points;
      bool fill = false;
      if (patch->runs) {
        if (const auto it = patch->runs->find(h); it != patch->runs->end() && it->second) {
          for (const WireModel& w : *it->second) {
            fill = fill || wire_has_fill(w);
            if (!w.points.empty()) with_points.push_back(&w);
          }
        }
      }
      // A handle goes wholly to one part: with two wires of which one has a fill, both go to the
      // filled list. The other part gets an empty list for that handle rather than no entry, as
      // the entity may have been there before the change.
      plain_map[h] = fill ? std::vector<const WireModel*>{} : with_points;
      filled_map[h] = fill ? with_points : std::vector<const WireModel*>{};
    }
    // Both parts are always tried, so that a failure in one leaves the other's patch in use and
    // only the failed part is built again.
    line_ok = patch_part(record, state, device, false, changes, plain_map, patch->new_handles_are_suffix, in.draw_depths);
    fill_ok = patch_part(record, state, device, true, changes, filled_map, patch->new_handles_are_suffix, in.draw_depths);
  }
  if (!line_ok || !fill_ok) {
    const pipeline::WireParts parts = pipeline::split_wire_parts(in.wires);
    for (const bool filled : {false, true}) {
      if (filled ? fill_ok : line_ok) continue;
      const std::vector<const WireModel*>& part = filled ? parts.filled : parts.plain;
      std::optional<WireArena>& arena = arena_of(record, filled);
      arena = WireArena::build(device, part, in.draw_depths, storage_layout_of(record), filled);
      // Without an arena for a part that has wires, the part goes to plain runs. There is room for
      // one such part: if the second fails as well, it overwrites the first, and the check after
      // the loop turns the route down.
      if (!arena && !part.empty()) {
        state.fallback_runs = std::make_shared<const RunList>(
            build_fallback_wire_runs(device, part, in.draw_depths, filled, storage_layout_of(record)));
        state.fallback_part = filled;
        state.fallback_handles.clear();
        // Remembered for later patches, which may keep the runs only while none of these handles
        // change. Wires whose name gives no handle are not noted.
        for (const WireModel* w : part)
          if (const auto h = wire_handle(w->name)) state.fallback_handles.insert(h->value);
      } else if (state.fallback_part == filled) {
        // The part has an arena again or has become empty, so its old runs must not be drawn any
        // more.
        state.fallback_runs = std::make_shared<const RunList>();
        state.fallback_part.reset();
        state.fallback_handles.clear();
      }
    }
  }
  // An empty optional equals neither false nor true, so each line asks whether this very part is
  // in the fallback.
  const bool plain_held = record.draw.main_arena || state.fallback_part == false;
  const bool filled_held = record.draw.face_pass_arena || state.fallback_part == true;
  if (!plain_held || !filled_held) return false;
  RunList runs;
  // Plain wires come first and filled ones after them; cull_wire_content joins the parts in the
  // same order.
  for (const bool filled : {false, true}) {
    if (state.fallback_part == filled) {
      runs.insert(runs.end(), state.fallback_runs->begin(), state.fallback_runs->end());
    } else {
      const RunList part = arena_of(record, filled)->draw_records();
      runs.insert(runs.end(), part.begin(), part.end());
    }
  }
  record.draw.wire_records = std::move(runs);
  all_patched = line_ok && fill_ok;
  // The edits are relative to the table of the earlier content, so they serve only when both parts
  // were patched. `patch` cannot be null here, since only a patchable input sets both flags.
  if (all_patched && patch->index_edits) {
    patch_wire_handle_index(record.draw.handle_wires, *patch->index_edits);
  } else {
    record.draw.handle_wires = build_wire_handle_index(in.wires);
  }
  // Set last, once records and table both belong to the new content: the next patch and
  // cull_wire_content rely on it.
  state.held_content = in.wire_content_id;
  return true;
}

}  // namespace

std::string_view wire_route_label(WireRoute route) {
  switch (route) {
    case WireRoute::SharedFullUpload: return "shared-fullupload";
    case WireRoute::ArenaPatch: return "arena-patch";
    case WireRoute::ArenaBuild: return "arena-build";
    case WireRoute::ArenaHybrid: return "arena-hybrid";
    case WireRoute::Reduced: return "reduced";
  }
  return "shared-fullupload";
}

// Drops both arenas and what the fallback holds, and forgets the held content so that a later
// patch finds no base to match.
void reset_wire_arenas(pipeline::ViewerPipelines& record, WireUploadState& state) {
  record.draw.main_arena.reset();
  record.draw.face_pass_arena.reset();
  // An empty list, not null: the joins of the parts dereference this pointer without a test.
  state.fallback_runs = std::make_shared<const RunList>();
  state.fallback_part.reset();
  state.fallback_handles.clear();
  state.held_content = kNoKey;
}

// Chooses between the viewport's own arenas and the shared runs, and falls back to the shared runs
// when the arenas cannot hold both parts. The result tells which way was taken; the records are
// for the whole content, not yet for the camera.
WireRoute upload_wire_content(pipeline::ViewerRenderer& renderer, pipeline::ViewerPipelines& record,
                              WireUploadState& state, gpu::Device& device, const WireUploadInput& in) {
  // Every route below makes the handle table of its content itself.
  record.draw.handle_wires_source.reset();
  state.runs_pending = false;
  const bool perf = zaruziru::perf_enabled();
  const auto start = std::chrono::steady_clock::now();
  const bool context = has_gpu_context(record);
  bool arenas = false;
  // With patching switched off there is no gain in arenas, and `arenas` stays false in both wire
  // modes.
  if (!pipeline::wire_gpu_patch_enabled()) {
    if (!context) reset_wire_arenas(record, state);
  } else if (context) {
    arenas = true;
  } else if (in.shared_earlier || (!in.wire_patch && state.held_content == kNoKey)) {
    reset_wire_arenas(record, state);
  } else {
    arenas = true;
  }
  WireRoute route = WireRoute::SharedFullUpload;
  bool all_patched = false;
  if (arenas && arena_route(record, state, device, in, perf, all_patched)) {
    // A patched upload is reported as such even if one part still sits in the fallback; hybrid
    // means that something was built and a fallback is in use.
    route = all_patched ? WireRoute::ArenaPatch : state.fallback_part ? WireRoute::ArenaHybrid : WireRoute::ArenaBuild;
  } else {
    // A failed attempt may leave one part filled and the other not, so both are cleared before the
    // shared runs take over.
    if (arenas) reset_wire_arenas(record, state);
    shared_route(renderer, record, state, device, in);
  }
  state.last_wire_content = in.wire_content_id;
  const std::uint64_t instances = run_instance_count(record.draw.wire_records);
  zaruziru::diagnostic_trace("DIAG upload arena_served={} fallback_kind={} gpu_wires={} inst={} gen={}",
                   route != WireRoute::SharedFullUpload, fallback_text(state.fallback_part),
                   record.draw.wire_records.size(), instances, in.wire_content_id);
  if (perf) {
    zaruziru::perf_log(fmt::format("[perf] wire {:>7.1f}ms  {:<18} wires={} gpu_instances={}", upload_ms_since(start),
                                     wire_route_label(route), in.wires.size(), instances));
  }
  return route;
}

// Replaces the full records by those the camera needs. Call it after upload_wire_content for the
// same content; for shared runs it does nothing, as no arena holds them.
void cull_wire_content(pipeline::ViewerPipelines& record, WireUploadState& state, gpu::Device& device,
                       const Mat4f& view_rot, const std::array<double, 3>& eye, std::uint32_t width, std::uint32_t height,
                       std::uint64_t camera_generation, std::uint64_t wire_content_id, const Uniforms& uniforms,
                       std::span<const WireModel> wires, bool refine_curves) {
  const WireUploadState::CullKey key{wire_content_id, camera_generation, width, height, view_rot, eye};
  // The key holds the matrix and eye besides the generation, because a pan moves the camera
  // without a new generation.
  if (state.held_content != wire_content_id || state.wire_cull_key == key) return;
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  const std::optional<pipeline::PlanScreenMap> map =
      refine_curves ? pipeline::plan_screen_map(view_rot, eye, w, h, true) : std::nullopt;
  // Finding the wires with curves means a walk over the whole list, so the result is kept per
  // content. The list's address is compared too, as the kept entries refer to wires of that list.
  if (map && (state.refinable_content != wire_content_id || state.refinable_list != wires.data())) {
    const pipeline::WireParts parts = pipeline::split_wire_parts(wires);
    state.refinable = {refinable_wires(parts.plain), refinable_wires(parts.filled)};
    state.refinable_content = wire_content_id;
    state.refinable_list = wires.data();
  }
  RunList runs;
  for (const bool filled : {false, true}) {
    if (state.fallback_part == filled) {
      // Fallback runs have no box index, so they are drawn whole from every camera.
      runs.insert(runs.end(), state.fallback_runs->begin(), state.fallback_runs->end());
    } else if (std::optional<WireArena>& arena = arena_of(record, filled)) {
      RunList part = visible_wire_ranges(*arena, view_rot, eye, w, h);
      // Refinement comes after culling, so only the ranges that are left are passed on for it.
      if (map) part = with_refined_curves(device, *arena, std::move(part), state.refinable[filled ? 1 : 0], *map);
      runs.insert(runs.end(), part.begin(), part.end());
    }
  }
  record.draw.wire_records = std::move(runs);
  state.wire_cull_key = key;
  zaruziru::diagnostic_trace("DIAG cull gpu_wires={} inst={} eye={} target={} wcid={}", record.draw.wire_records.size(),
                   run_instance_count(record.draw.wire_records), uniforms.eye_high, uniforms.eye_low, wire_content_id);
}

// Makes the two tests of reduce_wires_for_view in advance, without building or uploading anything.
bool view_takes_wire_lod(const Mat4f& view_rot, const std::array<double, 3>& eye, std::uint32_t width,
                         std::uint32_t height) {
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  return pipeline::plan_screen_map(view_rot, eye, w, h) && view_plan_rect(view_rot, eye, w, h);
}

// Makes the source of the reduced lists for one content. True means that it is ready, whether made
// now or earlier; false leaves the arenas as they were, so the full route can still serve the
// view.
bool prepare_wire_lod(pipeline::ViewerPipelines& record, WireUploadState& state, gpu::Device& device,
                      const std::shared_ptr<const std::vector<WireModel>>& wires, const DrawDepthTable& draw_depths,
                      std::uint64_t wire_content_id) {
  if (!has_gpu_context(record) || !wires) return false;
  if (record.draw.wire_lod && record.draw.wire_lod_content == wire_content_id) return true;
  const zaruziru::PerfTimer timer;
  // A source may have been prepared ahead for this very list and these depths; taking it spares
  // the split into parts and the build from the bare wires.
  std::optional<pipeline::WireLodSource> offered = pipeline::take_offered_wire_lod_source(wires, draw_depths);
  const bool made_ahead = offered.has_value();
  if (offered) {
    record.draw.wire_lod =
        pipeline::WireLod::build(device, wires, std::move(*offered), storage_layout_of(record), record.wire_pull_bgl);
  } else {
    pipeline::WireParts parts = pipeline::split_wire_parts(*wires);
    record.draw.wire_lod = pipeline::WireLod::build(device, wires, {std::move(parts.plain), std::move(parts.filled)},
                                                    draw_depths, storage_layout_of(record), record.wire_pull_bgl);
  }
  if (!record.draw.wire_lod) {
    // Without this the key would go on naming the content of a source that is gone.
    record.draw.wire_lod_content = kNoKey;
    return false;
  }
  record.draw.wire_lod_content = wire_content_id;
  // The full lists are made again only by a view that needs them.
  reset_wire_arenas(record, state);
  state.last_wire_content = kNoKey;
  // The records are about to become reduced ones. If the same content and camera came back to the
  // arenas, an old key would make cull_wire_content skip its work.
  state.wire_cull_key = {};
  // A large drawing takes long over its handle table, which only a highlight reads.
  record.draw.handle_wires.reset();
  // The source shares ownership of the list, so the list lives until handle_wire_table builds from
  // it.
  record.draw.handle_wires_source = wires;
  timer.trace("[perf] wire-lod-source {:>7.1f}ms wires={} full_instances={} made_ahead={}", wires->size(),
              record.draw.wire_lod->full_instances(), made_ahead);
  return true;
}

// Writes the records of one camera from the source that prepare_wire_lod made. False when that
// source is for another content or the view has no plan mapping; records and key are then
// unchanged.
bool reduce_wires_for_view(pipeline::ViewerPipelines& record, WireUploadState::CullKey& key, gpu::Device& device,
                           const Mat4f& view_rot, const std::array<double, 3>& eye, std::uint32_t width,
                           std::uint32_t height, std::uint64_t camera_generation, std::uint64_t wire_content_id,
                           bool refine_curves) {
  if (!record.draw.wire_lod || record.draw.wire_lod_content != wire_content_id) return false;
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  const std::optional<pipeline::PlanScreenMap> map = pipeline::plan_screen_map(view_rot, eye, w, h, refine_curves);
  const std::optional<PlanRect> rect = view_plan_rect(view_rot, eye, w, h);
  if (!map || !rect) return false;
  const WireUploadState::CullKey now{wire_content_id, camera_generation, width, height, view_rot, eye};
  // True without work: the records in place are already those of this camera.
  if (key == now) return true;
  const zaruziru::PerfTimer timer;
  std::uint64_t instances = 0, points = 0;
  // The last view's records go first: on a large drawing they are as large as the new ones.
  record.draw.wire_records.clear();
  record.draw.wire_records = record.draw.wire_lod->reduced_records(device, *map, *rect, &instances, &points);
  key = now;
  if (timer.on()) {
    zaruziru::perf_log(fmt::format("[perf] wire-lod {:>7.1f}ms instances={} points={} full={}", timer.elapsed_ms(),
                                     instances, points, record.draw.wire_lod->full_instances()));
  }
  return true;
}

// Returns the records of a part of the view and leaves the record's own list alone. None means
// that the view cannot be reduced, an empty list that there is nothing to draw in the area.
std::optional<RunList> reduce_wires_for_area(pipeline::ViewerPipelines& record, gpu::Device& device,
                                             const Mat4f& view_rot, const std::array<double, 3>& eye,
                                             std::uint32_t width, std::uint32_t height, std::uint64_t wire_content_id,
                                             const std::array<float, 4>& area, double reach, bool refine_curves) {
  if (!record.draw.wire_lod || record.draw.wire_lod_content != wire_content_id) return std::nullopt;
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  const std::optional<pipeline::PlanScreenMap> map = pipeline::plan_screen_map(view_rot, eye, w, h, refine_curves);
  const std::optional<PlanRect> view = view_plan_rect(view_rot, eye, w, h);
  const std::optional<PlanRect> part = area_plan_rect(view_rot, eye, w, h, area, reach);
  if (!map || !view || !part) return std::nullopt;
  // Nothing the whole view leaves out.
  const PlanRect rect{std::max((*view)[0], (*part)[0]), std::max((*view)[1], (*part)[1]),
                      std::min((*view)[2], (*part)[2]), std::min((*view)[3], (*part)[3])};
  // With a view from x 0 to 100, a strip from 90 to 110 is cut to 90 to 100, while one from 103 to
  // 110 gives 103 > 100 and so no records. Equal edges still count as a rectangle.
  if (!(rect[0] <= rect[2] && rect[1] <= rect[3])) return RunList{};
  return record.draw.wire_lod->reduced_records(device, *map, rect, nullptr, nullptr,
                                              std::array<double, 4>{area[0], area[1], area[2], area[3]});
}

// Uploads one part as plain runs, in the storage form if a layout is given and in the packed form
// otherwise.
RunList build_fallback_wire_runs(gpu::Device& device, pipeline::WireRefs wires, const DrawDepthTable& draw_depths,
                                 bool face_pass, const gpu::BindGroupLayoutRef& storage_layout) {
  const pipeline::InstanceLook look{&draw_depths, nullptr};
  RunList out;
  if (storage_layout) {
    const std::size_t chunk = pipeline::storage_chunk_wires(device.limits().max_storage_buffer_binding_size);
    // Each chunk of wires has its own constants, kept within the device's storage binding limit:
    // 10 wires in chunks of 4 make groups of 4, 4 and 2. The instances refer to the constants of
    // their chunk, so all pieces cut from it share one bind group.
    for (std::size_t first = 0; first < wires.size(); first += chunk) {
      const pipeline::BuiltInstances built =
          pipeline::build_instances(wires.subspan(first, std::min(chunk, wires.size() - first)), true, look);
      if (built.indexed.empty()) continue;
      const gpu::BindGroupRef constants = pipeline::write_wire_constants(device, storage_layout, built.constants);
      RunList pieces = pipeline::upload_wire_chunks(device, std::span<const IndexedWireInstance>(built.indexed),
                                                    kMaxStorageInstances, "wire.run.hybrid.ibuf", constants, face_pass);
      out.insert(out.end(), pieces.begin(), pieces.end());
    }
    return out;
  }
  const pipeline::BuiltInstances built = pipeline::build_instances(wires, false, look);
  if (built.packed.empty()) return out;
  return pipeline::upload_wire_chunks(device, std::span<const WireInstance>(built.packed), kMaxPackedInstances,
                                      "wire.run.hybrid.compat.ibuf", nullptr, face_pass);
}

// Positions count from the start of `wires`, so the table is valid for that list and order alone.
std::shared_ptr<const pipeline::HandleWireTable> build_wire_handle_index(std::span<const WireModel> wires) {
  auto table = std::make_shared<pipeline::HandleWireTable>();
  pipeline::extend_handle_table(*table, wires, 0);
  return table;
}

const pipeline::HandleWireTable& handle_wire_table(pipeline::ViewerPipelines& record) {
  // Built at the first request and then kept. The reference returned stays good until the record's
  // table is replaced.
  if (!record.draw.handle_wires && record.draw.handle_wires_source)
    record.draw.handle_wires = build_wire_handle_index(*record.draw.handle_wires_source);
  static const pipeline::HandleWireTable empty;
  return record.draw.handle_wires ? *record.draw.handle_wires : empty;
}

// Brings the table to the new wire list by edits instead of a full walk. The edits are applied in
// order, each start counted in the list as the earlier edits left it.
void patch_wire_handle_index(std::shared_ptr<const pipeline::HandleWireTable>& shared,
                             std::span<const WireIndexEdit> edits) {
  // Works on a copy, since viewports with the same content may share the table.
  auto table = shared ? std::make_shared<pipeline::HandleWireTable>(*shared) : std::make_shared<pipeline::HandleWireTable>();
  for (const WireIndexEdit& e : edits) {
    // The handle's old positions go before the shift, or they would stay in the table beside the
    // new ones.
    table->erase(e.handle);
    if (e.old_len != e.new_len) {
      // Positions behind the replaced run move by the change in length. With start 2, old length 3
      // and new length 1, from is 5 and shift is -2: position 5 becomes 3, 7 becomes 5, and those
      // below 5 stay.
      const std::uint64_t from = e.start + e.old_len;
      const std::int64_t shift = static_cast<std::int64_t>(e.new_len) - static_cast<std::int64_t>(e.old_len);
      for (auto& [h, positions] : *table)
        for (std::uint32_t& p : positions)
          if (p >= from) p = static_cast<std::uint32_t>(static_cast<std::int64_t>(p) + shift);
    }
    // A removed or invisible entity gets no entry, but its wires have already been counted in the
    // shift, because the list itself holds them or has lost them.
    if (e.new_len != 0 && e.visible) {
      std::vector<std::uint32_t>& positions = (*table)[e.handle];
      for (std::uint64_t k = 0; k < e.new_len; ++k) positions.push_back(static_cast<std::uint32_t>(e.start + k));
    }
  }
  shared = std::move(table);
}

}  // namespace vorn::scene
