/*
 * Keeps the wire instances of many entities in one GPU buffer, each entity owning one contiguous
 * run of slots, so that a change can rewrite a run instead of the whole buffer. build groups the
 * wires into runs, counts their segments and packs them in parallel; patch later overwrites,
 * moves, hides or removes runs. Slots given up are filled with tombstones and counted as dead, and
 * draw_records then skips them by drawing the merged ranges of the visible runs. The storage form
 * adds a buffer of per-wire constants that instances refer to by index; the packed form has only
 * instances.
 */
#include "scene/pipeline/wire_arena.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_set>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "zaruziru/trace/perf_trace.hpp"
#include "scene/pipeline/wire_runs.hpp"
#include "zaruziru/switches/switches.hpp"

namespace vorn::pipeline {

namespace {

constexpr std::uint32_t kMinInstanceCapacity = 4'096;
constexpr std::uint32_t kMinConstantCapacity = 1'024;
constexpr std::uint32_t kMaxArenaWires = kMaxWireConsts - 1;  // one constant is the tombstone
constexpr float kInf = std::numeric_limits<float>::infinity();
// The box of a run whose extent is not known; it contains every finite point.
constexpr std::array<float, 4> kUnbounded{-kInf, -kInf, kInf, kInf};

double ms_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

bool wire_gpu_patch_enabled() {
  // The switch is read on the first call only; a later change has no effect in this process.
  static const bool on = zaruziru::switch_on(zaruziru::Switch::WireGpuPatch, true);
  return on;
}

// Splits the list into stretches of consecutive wires with the same handle. Nothing is returned
// when a handle comes back after its stretch has ended, because a handle can own only one run: A A
// B gives A at 0 to 2 and B at 2 to 3, while A A B A is refused at position 3.
std::optional<std::vector<WireRunSpan>> group_wire_runs(WireRefs wires) {
  std::vector<WireRunSpan> runs;
  std::unordered_set<std::uint64_t> seen;
  seen.reserve(wires.size());
  std::size_t j = 0;
  while (j < wires.size()) {
    const std::optional<zaruziru::Handle> h = wire_handle(wires[j]->name);
    // Wires without a handle share the key 0, so two separate stretches of them count as a repeat
    // as well.
    const std::uint64_t key = h ? h->value : 0;
    if (!seen.insert(key).second) {
      zaruziru::perf_log(fmt::format("[perf] arena-reject repeated-handle={} anonymous={} run-start={} wires={}", key,
                             h ? "false" : "true", j, wires.size()));
      return std::nullopt;
    }
    std::size_t end = j + 1;
    while (end < wires.size()) {
      const std::optional<zaruziru::Handle> next = wire_handle(wires[end]->name);
      // A named stretch ends at a nameless wire or another handle; a nameless stretch ends at the
      // first named wire.
      if (h ? (!next || *next != *h) : next.has_value()) break;
      ++end;
    }
    runs.push_back({key, j, end});
    j = end;
  }
  return runs;
}

namespace {

// A run depends on its place in the buffer when a wire is translucent or has no draw depth entry,
// since depth alone then does not settle what lies on top. patch uses this to decide whether a run
// may move.
bool run_order_sensitive(WireRefs wires, DrawDepthCursor& depths) {
  for (const WireModel* w : wires) {
    if (w->color[3] < 1.0f) return true;
    if (!depths.entry(*w)) return true;
  }
  return false;
}

}  // namespace

// The union of the wires' boxes. One box that is non-finite or inverted makes the whole run
// unbounded, so that a doubtful extent never makes the run look smaller than it is.
std::array<float, 4> wire_run_box(WireRefs wires) {
  if (wires.empty()) return kUnbounded;
  bool any = false;
  std::array<float, 4> box{};
  for (const WireModel* w : wires) {
    const auto& b = w->aabb;
    if (!std::isfinite(b[0]) || !std::isfinite(b[1]) || !std::isfinite(b[2]) || !std::isfinite(b[3]) || b[0] > b[2] ||
        b[1] > b[3])
      return kUnbounded;
    // A width in world units reaches half of itself beyond the centre line: width 0.5 widens the
    // box by 0.25 on each side. Other widths add nothing.
    const float grow = w->world_width > 0.0f ? w->world_width / 2.0f : 0.0f;
    const std::array<float, 4> g{b[0] - grow, b[1] - grow, b[2] + grow, b[3] + grow};
    box = any ? std::array<float, 4>{std::min(box[0], g[0]), std::min(box[1], g[1]), std::max(box[2], g[2]),
                                     std::max(box[3], g[3])}
              : g;
    any = true;
  }
  return box;
}

namespace {

// The depth recorded for the run as a whole; the wires get their own depths separately. It is 0 in
// the face pass and for a handle without an entry.
float base_depth(std::uint64_t key, DrawDepthCursor& depths, bool face_pass) {
  if (face_pass) return 0.0f;
  const DrawDepth* entry = depths.entry(zaruziru::Handle{key});
  return entry ? entry->depth : 0.0f;
}

// Builds one run on the CPU in either form. The segments are counted first so that the list has
// its final size and each wire writes directly behind the one before it; the counting and the
// writing must therefore agree on which segments are drawable.
PreparedRun prepare_run(std::uint64_t key, WireRefs wires, const DrawDepthTable& draw_depths, bool face_pass,
                        bool storage, std::uint32_t first_constant) {
  PreparedRun run;
  DrawDepthCursor depths(draw_depths);
  run.draw_depth = base_depth(key, depths, face_pass);
  run.bbox = wire_run_box(wires);
  run.order_sensitive = run_order_sensitive(wires, depths);
  std::size_t segments = 0;
  for (const WireModel* w : wires) segments += count_drawable_segments(*w);
  if (storage) {
    run.instances.resize(segments);
    run.constants.reserve(wires.size());
  } else {
    run.packed.resize(segments);
  }
  std::size_t at = 0;
  for (std::size_t i = 0; i < wires.size(); ++i) {
    const WireModel& w = *wires[i];
    const float depth = face_pass ? face_pass_draw_depth(w, depths) : depths.depth(w);
    if (storage) {
      // The storage writer returns the wire's constant, so its instance count comes back through
      // this variable. With wires of 3 and 5 segments the second starts at slot 3.
      std::uint32_t written = 0;
      run.constants.push_back(write_wire_instances(w, first_constant + static_cast<std::uint32_t>(i), w.color, depth,
                                                   run.instances.data() + at, &written));
      at += written;
    } else {
      at += write_packed_wire_instances(w, w.color, depth, run.packed.data() + at);
    }
  }
  return run;
}

}  // namespace

PreparedRun build_packed_run(std::uint64_t key, WireRefs wires, const DrawDepthTable& draw_depths, bool face_pass) {
  return prepare_run(key, wires, draw_depths, face_pass, false, 0);
}

PreparedRun build_storage_run(std::uint64_t key, WireRefs wires, const DrawDepthTable& draw_depths, bool face_pass,
                              std::uint32_t first_constant) {
  return prepare_run(key, wires, draw_depths, face_pass, true, first_constant);
}

// Leaves half as much again free for runs that patch appends, within the two bounds: 10000 used
// gives 15000, and 100 used with a minimum of 4096 gives 4096. The sum is made in 64 bits so that
// it cannot wrap before it is clamped.
std::uint32_t arena_capacity(std::uint32_t used, std::uint32_t minimum, std::uint32_t limit) {
  const std::uint64_t grown = static_cast<std::uint64_t>(used) + used / 2;
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(grown, minimum, limit));
}

// A null storage_layout selects the packed form. Nothing is returned when a handle repeats or when
// the instances or constants exceed the limits of the form.
std::optional<WireArena> WireArena::build(gpu::Device& device, WireRefs wires, const DrawDepthTable& draw_depths,
                                          const gpu::BindGroupLayoutRef& storage_layout, bool face_pass) {
  const bool storage = storage_layout != nullptr;
  const std::optional<std::vector<WireRunSpan>> runs = group_wire_runs(wires);
  if (!runs) return std::nullopt;
  const auto t0 = std::chrono::steady_clock::now();
  const std::uint32_t instance_limit = storage ? kMaxStorageInstances : kMaxPackedInstances;
  if (storage && wires.size() > kMaxArenaWires) return std::nullopt;

  // Segment counts per wire, then each run's first slot: every wire writes its instances straight
  // into the arena's list, on the data-parallel pool.
  std::vector<std::uint64_t> wire_first(wires.size() + 1, 0);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, wires.size(), 4096), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i != r.end(); ++i) wire_first[i + 1] = count_drawable_segments(*wires[i]);
  });
  // Running sums turn the counts into first slots, with the total in the last element: counts 3, 0
  // and 5 become 0, 3, 3, 8. This step is serial because each sum needs the one before it.
  for (std::size_t i = 0; i < wires.size(); ++i) wire_first[i + 1] += wire_first[i];
  const std::uint64_t total = wire_first[wires.size()];
  if (total > instance_limit) return std::nullopt;
  const std::uint64_t constants = 1 + wires.size();  // constant 0 is the tombstone
  if (storage && constants > kMaxWireConsts) return std::nullopt;

  // Sized in full before the parallel step, so that each wire can store its constant at its own
  // index without a lock or a reallocation. The packed form leaves it empty.
  std::vector<WireConst> constant_list(storage ? constants : 0);
  if (storage) constant_list[0] = wire_const_tombstone();
  struct RunFacts {
    std::array<float, 4> bbox{};
    float draw_depth = 0.0f;
    bool order_sensitive = false;
  };
  // One entry per run, each written by the one task that handles that run.
  std::vector<RunFacts> facts(runs->size());
  // Every wire writes its instances straight into the instance buffer, mapped at creation, on the
  // data-parallel pool: no list of them is zeroed and copied on the preparing thread.
  const auto pack = [&](std::span<std::byte> bytes) {
    // Two views of the same mapped bytes; only the one that matches the form is written through.
    auto* const indexed = reinterpret_cast<IndexedWireInstance*>(bytes.data());
    auto* const packed = reinterpret_cast<WireInstance*>(bytes.data());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, runs->size(), 256), [&](const tbb::blocked_range<std::size_t>& r) {
      // Each block of runs has its own cursor, because lookups take it by non-const reference and
      // the tasks run at the same time.
      DrawDepthCursor depths(draw_depths);
      for (std::size_t k = r.begin(); k != r.end(); ++k) {
        const WireRunSpan& span = (*runs)[k];
        const WireRefs run_wires = wires.subspan(span.start, span.end - span.start);
        facts[k] = {wire_run_box(run_wires), base_depth(span.key, depths, face_pass),
                    run_order_sensitive(run_wires, depths)};
        for (std::size_t i = span.start; i < span.end; ++i) {
          const WireModel& w = *wires[i];
          const float depth = face_pass ? face_pass_draw_depth(w, depths) : depths.depth(w);
          if (storage) {
            // Constants count from 1 in wire order, so a wire's constant is its position plus one.
            constant_list[i + 1] = write_wire_instances(w, static_cast<std::uint32_t>(i + 1), w.color, depth,
                                                        indexed + wire_first[i], nullptr);
          } else {
            write_packed_wire_instances(w, w.color, depth, packed + wire_first[i]);
          }
        }
      }
    });
  };
  const std::uint64_t record_bytes = storage ? sizeof(IndexedWireInstance) : sizeof(WireInstance);
  const std::uint32_t capacity = arena_capacity(static_cast<std::uint32_t>(total), kMinInstanceCapacity, instance_limit);
  std::chrono::steady_clock::time_point t1;
  // The buffer is made with the spare capacity but only the used part is filled. The callback also
  // fills facts and constant_list, so whatever reads those has to come after this call.
  gpu::BufferRef instance_buffer = device.create_buffer_filled(
      {storage ? "wire_arena.ibuf" : "wire_arena.packed.ibuf", static_cast<std::uint64_t>(capacity) * record_bytes,
       gpu::BufferUsage::Vertex | gpu::BufferUsage::CopyDst},
      total * record_bytes, [&](std::span<std::byte> bytes) {
        pack(bytes);
        t1 = std::chrono::steady_clock::now();
      });
  if (total == 0) t1 = std::chrono::steady_clock::now();

  WireArena arena;
  arena.form_ = storage ? Form::Storage : Form::Packed;
  arena.face_pass_ = face_pass;
  arena.used_ = static_cast<std::uint32_t>(total);
  arena.visible_.reserve(runs->size());
  std::vector<std::pair<std::uint64_t, ItemBox>> index_items;
  index_items.reserve(runs->size());
  for (std::size_t k = 0; k < runs->size(); ++k) {
    const WireRunSpan& span = (*runs)[k];
    WireRun run;
    run.bbox = facts[k].bbox;
    // The running sums give the run's slots: with sums 0, 3, 3, 8, a run of wires 1 to 3 starts at
    // slot 3 and has 5 instances.
    run.instance_start = static_cast<std::uint32_t>(wire_first[span.start]);
    run.instance_count = static_cast<std::uint32_t>(wire_first[span.end] - wire_first[span.start]);
    run.const_start = storage ? static_cast<std::uint32_t>(span.start + 1) : 0;
    run.const_count = storage ? static_cast<std::uint32_t>(span.end - span.start) : 0;
    run.draw_depth = facts[k].draw_depth;
    arena.visible_.emplace(zaruziru::Handle{span.key}, run);
    index_items.emplace_back(span.key, run.bbox);
    // One order-sensitive run makes the whole arena so, since moving any run could change what it
    // is drawn over or under.
    arena.order_sensitive_ = arena.order_sensitive_ || facts[k].order_sensitive;
  }

  arena.capacity_ = capacity;
  arena.instance_buffer_ = std::move(instance_buffer);
  if (storage) {
    // Includes the tombstone constant at index 0, so the next free constant is at this index.
    arena.constants_used_ = static_cast<std::uint32_t>(constant_list.size());
    arena.constant_capacity_ = arena_capacity(arena.constants_used_, kMinConstantCapacity, kMaxWireConsts);
    arena.constant_buffer_ = device.create_buffer(
        {"wire_arena.cbuf", static_cast<std::uint64_t>(arena.constant_capacity_) * sizeof(WireConst),
         gpu::BufferUsage::Storage | gpu::BufferUsage::CopyDst},
        gpu::as_bytes_of(constant_list));
    arena.constants_bind_group_ = device.create_bind_group("wire_arena.const.bg", storage_layout,
                                                           {{0, arena.constant_buffer_, 0, 0, nullptr, nullptr}});
    // Moved only after the upload has read the list. The copy mirrors the constant buffer, and
    // write_run keeps the two in step.
    arena.constant_copy_ = std::move(constant_list);
    const auto t2 = std::chrono::steady_clock::now();
    if (zaruziru::perf_enabled())
      zaruziru::perf_log(fmt::format("[perf] arena-build-detail total={:.1f}ms pack={:.1f} mapped-upload={:.1f} handles={} wires={} "
                             "instances={} instance-bytes={} consts={}",
                             ms_between(t0, t2), ms_between(t0, t1), ms_between(t1, t2), arena.visible_.size(),
                             wires.size(), arena.used_, static_cast<std::uint64_t>(arena.used_) * 64, arena.constants_used_));
  }
  arena.index_ = WireBoxIndex::build(index_items);
  return arena;
}

// Writes a prepared run into the slots that the run names. The caller must have set the run's
// starts and counts first and checked that they fit.
void WireArena::write_run(gpu::Device& device, const WireRun& run, const PreparedRun& prepared) {
  if (form_ == Form::Packed) {
    device.write_buffer(*instance_buffer_, static_cast<std::uint64_t>(run.instance_start) * sizeof(WireInstance),
                        gpu::as_bytes_of(prepared.packed));
    return;
  }
  std::vector<IndexedWireInstance> shifted = prepared.instances;
  // patch prepares runs with constants counted from 0, before their place is known. Adding the
  // run's first constant makes the indices absolute: with const_start 7, wires 0 and 1 become 7
  // and 8. This works on a copy, as the prepared run is const.
  for (IndexedWireInstance& i : shifted) i.wire_id += run.const_start;
  device.write_buffer(*instance_buffer_, static_cast<std::uint64_t>(run.instance_start) * sizeof(IndexedWireInstance),
                      gpu::as_bytes_of(shifted));
  device.write_buffer(*constant_buffer_, static_cast<std::uint64_t>(run.const_start) * sizeof(WireConst),
                      gpu::as_bytes_of(prepared.constants));
  // A run appended at the end can reach past the mirror, which then grows to hold it.
  if (constant_copy_.size() < run.const_start + prepared.constants.size())
    constant_copy_.resize(run.const_start + prepared.constants.size());
  std::copy(prepared.constants.begin(), prepared.constants.end(),
            constant_copy_.begin() + static_cast<std::ptrdiff_t>(run.const_start));
}

// Overwrites the run's instances but leaves the counters, the maps and the index to the caller.
// The slots stay part of the used range.
void WireArena::tombstone(gpu::Device& device, const WireRun& run) {
  if (run.instance_count == 0) return;
  if (form_ == Form::Packed) {
    const std::vector<WireInstance> dead(run.instance_count, packed_wire_tombstone());
    device.write_buffer(*instance_buffer_, static_cast<std::uint64_t>(run.instance_start) * sizeof(WireInstance),
                        gpu::as_bytes_of(dead));
  } else {
    const std::vector<IndexedWireInstance> dead(run.instance_count, IndexedWireInstance{});
    device.write_buffer(*instance_buffer_, static_cast<std::uint64_t>(run.instance_start) * sizeof(IndexedWireInstance),
                        gpu::as_bytes_of(dead));
  }
}

void WireArena::take_out_of_index(zaruziru::Handle h) { index_.remove(h.value); }

// Applies a set of changes in two passes: the first prepares the new runs and can refuse without
// having written anything, the second writes. The second can also return false, after earlier
// changes of the same call were applied, so false does not mean that the arena is as it was
// before.
bool WireArena::patch(gpu::Device& device, std::span<const std::pair<zaruziru::Handle, WireChange>> changes,
                      const std::map<zaruziru::Handle, std::vector<const WireModel*>>& wires_by_handle,
                      bool new_handles_are_suffix, const DrawDepthTable& draw_depths) {
  const std::size_t n = changes.size();
  // Runs may move or vanish below, so the merged ranges are worked out again at the next draw.
  if (n > 0) live_ranges_.reset();
  const bool storage = form_ == Form::Storage;
  const auto wires_of = [&](zaruziru::Handle h) -> WireRefs {
    const auto it = wires_by_handle.find(h);
    return it == wires_by_handle.end() ? WireRefs{} : WireRefs(it->second);
  };
  const auto run_of = [&](zaruziru::Handle h) -> const WireRun* {
    if (const auto it = visible_.find(h); it != visible_.end()) return &it->second;
    if (const auto it = hidden_.find(h); it != hidden_.end()) return &it->second;
    return nullptr;
  };
  // True for the last run of the used range, which can change its size without touching a
  // neighbour. In the storage form its constants must be last too.
  const auto ends_at_used = [&](const WireRun& r) {
    return r.instance_start + r.instance_count == used_ && (!storage || r.const_start + r.const_count == constants_used_);
  };
  // Measured from the run's own start, because its old slots are overwritten and not added to.
  const auto fits_from = [&](const WireRun& r, const PreparedRun& p) {
    return static_cast<std::uint64_t>(r.instance_start) + p.instance_count() <= capacity_ &&
           (!storage || static_cast<std::uint64_t>(r.const_start) + p.constants.size() <= constant_capacity_);
  };

  // Prepare every changed handle's run; refuse size changes that cannot grow or shrink in place.
  std::unordered_map<zaruziru::Handle, PreparedRun> prepared;
  for (const auto& [h, kind] : changes) {
    const WireRefs wires = wires_of(h);
    // These need no new data. The second pass looks up a prepared run under the same two
    // conditions, so the two tests must stay alike.
    if (kind == WireChange::Removed || wires.empty()) continue;
    PreparedRun p = storage ? build_storage_run(h.value, wires, draw_depths, face_pass_, 0)
                            : build_packed_run(h.value, wires, draw_depths, face_pass_);
    if (kind == WireChange::Modified) {
      if (const WireRun* old = run_of(h);
          old && (old->instance_count != p.instance_count() || (storage && old->const_count != p.constants.size()))) {
        const bool visible = visible_.count(h) > 0;
        // A modified run may change its size only as the sole change, while visible, last in the
        // buffer and within capacity. Any other resize is refused here, before the first write.
        if (!(n == 1 && visible && ends_at_used(*old) && fits_from(*old, p))) return false;
      }
    }
    prepared[h] = std::move(p);
  }

  for (const auto& [h, kind] : changes) {
    const bool has_wires = !wires_of(h).empty();
    const auto vis = visible_.find(h);
    if (has_wires && kind != WireChange::Removed) {
      const PreparedRun& p = prepared.at(h);
      const auto same_counts = [&](const WireRun& r) {
        return r.instance_count == p.instance_count() && (!storage || r.const_count == p.constants.size());
      };
      // The run's counts must be final before this is called, as write_run and the index take the
      // run as it stands.
      const auto refresh = [&](WireRun& r) {
        r.bbox = p.bbox;
        r.draw_depth = p.draw_depth;
        write_run(device, r, p);
        index_.update(h.value, r.bbox);
      };
      if (vis != visible_.end() && same_counts(vis->second)) {
        refresh(vis->second);
        continue;
      }
      // A hidden entity that returns with the same counts gets its old slots back, and so its old
      // place in the draw order.
      if (const auto hid = hidden_.find(h); vis == visible_.end() && hid != hidden_.end() && same_counts(hid->second)) {
        WireRun run = hid->second;
        hidden_.erase(hid);
        // The slots are live again; the minimum keeps the unsigned counter from wrapping below
        // zero.
        dead_ -= std::min(dead_, run.instance_count);
        WireRun& placed = visible_[h] = run;
        refresh(placed);
        continue;
      }
      if (vis != visible_.end() && n == 1 && ends_at_used(vis->second) && fits_from(vis->second, p)) {
        WireRun& r = vis->second;
        // The last run grows or shrinks where it is, and the used end follows it: a run from 90 to
        // 100 that now has 14 instances moves used_ from 100 to 104.
        r.instance_count = p.instance_count();
        r.const_count = storage ? static_cast<std::uint32_t>(p.constants.size()) : 0;
        used_ = r.instance_start + r.instance_count;
        if (storage) constants_used_ = r.const_start + r.const_count;
        refresh(r);
        order_sensitive_ |= p.order_sensitive;
        continue;
      }
      // Relocation to the end: allowed where the draw depth keeps the order, or where new entities
      // come after all others anyway.
      const bool order_at_risk = p.order_sensitive || order_sensitive_ || face_pass_;
      // A visible run would move behind runs that were drawn after it. A new one is refused as
      // well, unless the new handles come after all others.
      if (vis != visible_.end() && order_at_risk) return false;
      if (vis == visible_.end() && !new_handles_are_suffix && order_at_risk) return false;
      if (static_cast<std::uint64_t>(used_) + p.instance_count() > capacity_ ||
          (storage && static_cast<std::uint64_t>(constants_used_) + p.constants.size() > constant_capacity_))
        return false;
      // A hidden run whose counts no longer match gives up its reserved place. Its slots were
      // filled with tombstones and counted as dead when it was hidden, so nothing is added here.
      hidden_.erase(h);
      if (vis != visible_.end()) {
        tombstone(device, vis->second);
        dead_ += vis->second.instance_count;
        take_out_of_index(h);
        visible_.erase(vis);
      }
      WireRun run;
      // The run takes the first free slots and the used end moves past it; the constants follow
      // the same scheme.
      run.instance_start = used_;
      run.instance_count = p.instance_count();
      run.const_start = storage ? constants_used_ : 0;
      run.const_count = storage ? static_cast<std::uint32_t>(p.constants.size()) : 0;
      used_ += run.instance_count;
      if (storage) constants_used_ += run.const_count;
      WireRun& placed = visible_[h] = run;
      refresh(placed);
      order_sensitive_ |= p.order_sensitive;
      continue;
    }
    // Removed, or no wires any more (hidden): tombstones; a hidden entity keeps its place.
    if (vis != visible_.end()) {
      // Copied, because erasing the entry ends the life of the run it holds, which is still needed
      // for hidden_.
      const WireRun run = vis->second;
      tombstone(device, run);
      dead_ += run.instance_count;
      take_out_of_index(h);
      visible_.erase(vis);
      // Only a modified entity without wires keeps its reservation. A removed one loses it, and
      // the next line also clears one left from an earlier hiding.
      if (kind == WireChange::Modified) hidden_[h] = run;
    }
    if (kind == WireChange::Removed) hidden_.erase(h);
  }
  // False asks for more than a patch once over half of the used slots are dead, though all changes
  // were applied: with 100 used, 50 dead gives true and 51 gives false.
  return used_ / 2 >= dead_;
}

// The slot ranges of the visible runs, with touching ones joined to save draws. The result is kept
// until a patch with changes drops it, so a returned reference must not be held across one.
const std::vector<std::pair<std::uint32_t, std::uint32_t>>& WireArena::live_ranges() {
  if (live_ranges_) return *live_ranges_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
  ranges.reserve(visible_.size());
  for (const auto& [h, r] : visible_) ranges.emplace_back(r.instance_start, r.instance_start + r.instance_count);
  // The map is keyed by handle and not by position, and the joining below compares only
  // neighbours.
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<std::uint32_t, std::uint32_t>> merged;
  for (const auto& range : ranges) {
    // Ranges exclude their end, so equal numbers mean no gap: 0 to 10, 10 to 15 and 20 to 30
    // become 0 to 15 and 20 to 30.
    if (!merged.empty() && merged.back().second == range.first) {
      merged.back().second = range.second;
    } else {
      merged.push_back(range);
    }
  }
  live_ranges_ = std::move(merged);
  return *live_ranges_;
}

WireRunBuffer WireArena::record_of(std::uint32_t start, std::uint32_t end) const {
  return {instance_buffer_, constants_bind_group_, start, end - start, face_pass_};
}

std::vector<WireRunBuffer> WireArena::draw_records() {
  std::vector<WireRunBuffer> out;
  if (used_ == 0) return out;
  // Without dead slots the used range has no gaps, so one record draws it and no ranges need to be
  // computed.
  if (dead_ == 0) {
    out.push_back(record_of(0, used_));
    return out;
  }
  for (const auto& [start, end] : live_ranges())
    if (end > start) out.push_back(record_of(start, end));
  return out;
}

}  // namespace vorn::pipeline
