/*
 * Turns lists of wires into GPU instance buffers and the draw records that refer to them, for the
 * normal, face-edge and highlight draws. Wires are first sorted into main-pass and face-pass runs
 * by whether their name belongs to a wire with a non-flat fill; build_instances then packs a run
 * in parallel, and the upload helpers cut the result into buffers of limited length. With a
 * storage layout the instances refer to per-wire constant records in a bind group, otherwise the
 * packed form is uploaded without constants. A list is built either at once by prepare_wire_runs
 * or in batches, by start_wire_run_build and then repeated calls of advance_wire_run_build. Both
 * also fill a table from handles to wire positions in the whole list.
 */
#include "scene/pipeline/wire_runs.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

#include <fmt/format.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include "zaruziru/trace/diagnostic_trace.hpp"
#include "scene/pipeline/wire_lod.hpp"

namespace vorn::pipeline {

namespace {

// Only lists longer than this have their packing time traced, so small lists don't flood the
// trace.
constexpr std::size_t kBigList = 50'000;
// Bounds the wires of one face-pass run and also the wires that share one constants binding, see
// storage_chunk_wires.
constexpr std::uint32_t kRunWireCap = 2'000'000;
// Bounds the summed segments of one run. A single wire above it still gets a run, because the
// first wire of a run is taken without this test.
constexpr std::uint64_t kRunSegmentCap = 2'999'999;

// The cast cuts off fractions: 1.9 ms reads as 1.
std::uint64_t whole_ms_since(std::chrono::steady_clock::time_point start) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// Ten instances with a limit of 4 give records of 4, 4 and 2, all holding the same constants
// group, since wire ids are not renumbered per chunk. An empty list gives no record.
template <class Instance>
std::vector<WireRunBuffer> upload_chunks(gpu::Device& device, std::span<const Instance> instances, std::uint32_t limit,
                                         std::string_view label, const gpu::BindGroupRef& constants, bool face_pass) {
  std::vector<WireRunBuffer> out;
  // A limit of zero is raised to one, as a zero step would never leave the loop.
  const std::size_t step = std::max<std::uint32_t>(limit, 1);
  for (std::size_t start = 0; start < instances.size(); start += step) {
    const std::span<const Instance> chunk = instances.subspan(start, std::min(step, instances.size() - start));
    WireRunBuffer record;
    record.instance_buffer =
        device.create_buffer({std::string(label), std::max(chunk.size_bytes(), sizeof(Instance)), gpu::BufferUsage::Vertex},
                             std::as_bytes(chunk));
    record.constants = constants;
    // Each chunk has its own buffer, so its range starts at zero whatever its place in the full
    // list.
    record.first = 0;
    record.count = static_cast<std::uint32_t>(chunk.size());
    record.face_pass = face_pass;
    out.push_back(std::move(record));
  }
  return out;
}

}  // namespace

// The pointers lead into the span's own storage: the wires must outlive them and must not be
// moved, as by a growing vector.
std::vector<const WireModel*> wire_refs(std::span<const WireModel> wires) {
  std::vector<const WireModel*> refs;
  refs.reserve(wires.size());
  for (const WireModel& w : wires) refs.push_back(&w);
  return refs;
}

// For an empty list one zeroed record is uploaded, so that the storage buffer bound at slot 0
// never has size zero.
gpu::BindGroupRef write_wire_constants(gpu::Device& device, const gpu::BindGroupLayoutRef& layout,
                                       std::span<const WireConst> constants) {
  const WireConst zero{};
  const std::span<const WireConst> data = constants.empty() ? std::span<const WireConst>(&zero, 1) : constants;
  gpu::BufferRef buffer =
      device.create_buffer({"wire_const.buf", data.size_bytes(), gpu::BufferUsage::Storage}, std::as_bytes(data));
  return device.create_bind_group("wire_const.bg", layout, {{0, buffer, 0, 0, nullptr, nullptr}});
}

std::vector<WireRunBuffer> upload_wire_chunks(gpu::Device& device, std::span<const WireInstance> instances,
                                              std::uint32_t limit, std::string_view label,
                                              const gpu::BindGroupRef& constants, bool face_pass) {
  return upload_chunks(device, instances, limit, label, constants, face_pass);
}

std::vector<WireRunBuffer> upload_wire_chunks(gpu::Device& device, std::span<const IndexedWireInstance> instances,
                                              std::uint32_t limit, std::string_view label,
                                              const gpu::BindGroupRef& constants, bool face_pass) {
  return upload_chunks(device, instances, limit, label, constants, face_pass);
}

// Works in two passes: segments are counted and summed into start offsets, then the wires fill
// their own slices in parallel without locks. This holds only while the count of a wire equals
// what its writer writes; a writer that wrote more would run into the next wire's slice. The
// constants list is indexed from zero even when first_id is not, so a caller that passes another
// first_id must place the records to match.
BuiltInstances build_instances(WireRefs wires, bool storage, InstanceLook look, std::uint32_t first_id) {
  BuiltInstances out;
  const std::size_t n = wires.size();
  // Segment counts first, so that each wire writes its instances straight into their final place.
  std::vector<std::uint64_t> offsets(n + 1, 0);
  // Each count goes one slot past its wire, which leaves offsets[0] at zero and lets the sum below
  // run in place.
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 1024), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i != r.end(); ++i) offsets[i + 1] = count_drawable_segments(*wires[i]);
  });
  // Counts 3, 0 and 2 stand here as 0, 3, 0, 2 and become 0, 3, 3, 5: the third wire fills [3, 5),
  // the second an empty slice, and the last entry is the total.
  for (std::size_t i = 0; i < n; ++i) offsets[i + 1] += offsets[i];
  // Static, so that the reference taken below stays valid when the look brings no table.
  static const DrawDepthTable kNoDepths;
  const DrawDepthTable& depth_table = look.draw_depths ? *look.draw_depths : kNoDepths;
  // A colour in the look replaces that of every wire, as the highlight needs.
  const auto color_of = [&](const WireModel& w) -> const std::array<float, 4>& { return look.color ? *look.color : w.color; };
  // The lists' memory is first touched by the workers that fill it.
  if (storage) {
    out.indexed = ParallelFilledList<IndexedWireInstance>(offsets[n]);
    out.constants = ParallelFilledList<WireConst>(n);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 256), [&](const tbb::blocked_range<std::size_t>& r) {
      // One cursor per block of wires, so that no two threads share its state.
      DrawDepthCursor depths(depth_table);
      for (std::size_t i = r.begin(); i != r.end(); ++i) {
        const WireModel& w = *wires[i];
        // A wire without drawable segments gets an empty slice here but still a constant record
        // below, which keeps record positions equal to wire positions.
        IndexedWireInstance* at = out.indexed.place(offsets[i], offsets[i + 1] - offsets[i]);
        *out.constants.place(i, 1) =
            write_wire_instances(w, first_id + static_cast<std::uint32_t>(i), color_of(w), depths.depth(w), at, nullptr);
      }
    });
  } else {
    out.packed = ParallelFilledList<WireInstance>(offsets[n]);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 256), [&](const tbb::blocked_range<std::size_t>& r) {
      DrawDepthCursor depths(depth_table);
      for (std::size_t i = r.begin(); i != r.end(); ++i) {
        const WireModel& w = *wires[i];
        WireInstance* at = out.packed.place(offsets[i], offsets[i + 1] - offsets[i]);
        // There is no constant record in this form, so colour and depth are handed to the writer
        // of the instances themselves.
        write_packed_wire_instances(w, color_of(w), depths.depth(w), at);
      }
    });
  }
  return out;
}

// How many constant records fit one storage binding. The lower bound of 1 keeps the callers' loops
// advancing when the limit is smaller than a record; the upper bound also keeps the result within
// 32 bits.
std::uint32_t storage_chunk_wires(std::uint64_t max_storage_binding_size) {
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(max_storage_binding_size / sizeof(WireConst), 1, kRunWireCap));
}

// The storage form is cut twice: by wires, so that the constants fit one binding, then by
// instances, so that one wire chunk may give several records. The packed form is cut by instances
// alone.
std::vector<WireRunBuffer> build_wire_run_buffers(gpu::Device& device, WireRefs wires, const DrawDepthTable& draw_depths,
                                                  bool face_pass, const gpu::BindGroupLayoutRef& storage_layout) {
  const auto start = std::chrono::steady_clock::now();
  // Face-pass wires get no draw-depth table and so are looked up in the empty one.
  const InstanceLook look{face_pass ? nullptr : &draw_depths, nullptr};
  std::vector<WireRunBuffer> out;
  if (storage_layout) {
    const std::size_t chunk = storage_chunk_wires(device.limits().max_storage_buffer_binding_size);
    for (std::size_t first = 0; first < wires.size(); first += chunk) {
      const WireRefs part = wires.subspan(first, std::min(chunk, wires.size() - first));
      const BuiltInstances built = build_instances(part, true, look);
      // Wires without a drawable segment would leave a constants group that no record uses, so the
      // chunk is skipped before one is made.
      if (built.indexed.empty()) continue;
      const gpu::BindGroupRef constants = write_wire_constants(device, storage_layout, built.constants);
      std::vector<WireRunBuffer> pieces =
          upload_wire_chunks(device, std::span<const IndexedWireInstance>(built.indexed), kMaxStorageInstances,
                             "wire.run.ibuf", constants, face_pass);
      std::move(pieces.begin(), pieces.end(), std::back_inserter(out));
    }
    // This time includes the uploads, while the packed form below traces before its upload, so the
    // two figures do not measure the same work.
    if (wires.size() > kBigList)
      zaruziru::diagnostic_trace("DIAG wirepack storage wires={} pack_ms={}", wires.size(), whole_ms_since(start));
    return out;
  }
  const BuiltInstances built = build_instances(wires, false, look);
  if (built.packed.empty()) return out;
  if (wires.size() > kBigList)
    zaruziru::diagnostic_trace("DIAG wirepack packed wires={} pack_ms={}", wires.size(), whole_ms_since(start));
  return upload_wire_chunks(device, std::span<const WireInstance>(built.packed), kMaxPackedInstances,
                            "wire.run.compat.ibuf", nullptr, face_pass);
}

// Draws all wires in one colour while keeping their draw depths. The list shares a single
// constants group, so a wire's id is its position in the whole list. `curves` is optional and is
// filled only in the storage form; it tells where the stored instances of each refinable wire lie
// in the returned records.
std::vector<WireRunBuffer> build_highlight_wire_buffers(gpu::Device& device, WireRefs wires,
                                                        const std::array<float, 4>& color,
                                                        const DrawDepthTable& draw_depths,
                                                        const gpu::BindGroupLayoutRef& storage_layout,
                                                        std::vector<HighlightCurveWire>* curves) {
  const InstanceLook look{&draw_depths, &color};
  if (storage_layout) {
    const BuiltInstances built = build_instances(wires, true, look);
    if (built.indexed.empty()) return {};
    const gpu::BindGroupRef constants = write_wire_constants(device, storage_layout, built.constants);
    if (curves) {
      // The chunks hold kMaxStorageInstances instances each; a wire across two stays as stored.
      std::uint64_t at = 0;
      for (std::size_t i = 0; i < wires.size(); ++i) {
        // Must be the count build_instances used, otherwise every later position would be off.
        const std::uint32_t count = count_drawable_segments(*wires[i]);
        // The chunk number is also the index of the record returned below. With chunks of 100, a
        // wire starting at instance 250 lies in chunk 2 from 50 on; 50 segments still fit there,
        // 51 would reach into chunk 3.
        const std::uint64_t chunk = at / kMaxStorageInstances, first = at % kMaxStorageInstances;
        if (count > 0 && first + count <= kMaxStorageInstances && may_hold_refinable_curves(*wires[i]))
          curves->push_back({wires[i], static_cast<std::uint32_t>(i), static_cast<std::size_t>(chunk),
                             static_cast<std::uint32_t>(first), count});
        // Advances for wires that were not listed too, as their instances take up room all the
        // same.
        at += count;
      }
    }
    return upload_wire_chunks(device, std::span<const IndexedWireInstance>(built.indexed), kMaxStorageInstances,
                              "wire.highlight.ibuf", constants, false);
  }
  const BuiltInstances built = build_instances(wires, false, look);
  if (built.packed.empty()) return {};
  return upload_wire_chunks(device, std::span<const WireInstance>(built.packed), kMaxPackedInstances,
                            "wire.highlight.compat.ibuf", nullptr, false);
}

namespace {

// The face-edge form of a chunk: buffers at least one instance long, labelled with their piece number.
template <class Instance>
std::vector<WireRunBuffer> create_buffer_init_pieces(gpu::Device& device, std::span<const Instance> instances,
                                                     std::uint32_t limit, std::string_view label,
                                                     const gpu::BindGroupRef& constants) {
  std::vector<WireRunBuffer> out;
  std::size_t piece = 0;
  // The limit is the step of the loop and must be above zero; the callers pass fixed limits.
  for (std::size_t start = 0; start < instances.size(); start += limit, ++piece) {
    const std::span<const Instance> chunk = instances.subspan(start, std::min<std::size_t>(limit, instances.size() - start));
    WireRunBuffer record;
    // The piece number restarts at zero with each call, so a list built in several wire chunks
    // repeats labels.
    record.instance_buffer = device.create_buffer(
        {fmt::format("{}{}", label, piece), std::max(chunk.size_bytes(), sizeof(Instance)), gpu::BufferUsage::Vertex},
        std::as_bytes(chunk));
    record.constants = constants;
    // The range start and the pass flag keep their defaults: from zero, and not in the face pass.
    record.count = static_cast<std::uint32_t>(chunk.size());
    out.push_back(std::move(record));
  }
  return out;
}

}  // namespace

// Despite its name this returns complete draw records, with instances as well as constants, and
// all of them outside the face pass.
std::vector<WireRunBuffer> build_wire_constants(gpu::Device& device, WireRefs wires, const DrawDepthTable& draw_depths,
                                                const gpu::BindGroupLayoutRef& storage_layout) {
  std::uint64_t segments = 0;
  // A cheap test before any packing: it counts neighbouring point pairs, not drawable segments.
  // The empty case is set apart because size() - 1 would wrap around; one point gives 0, five give
  // 4.
  for (const WireModel* w : wires) segments += w->points.empty() ? 0 : w->points.size() - 1;
  if (wires.empty() || segments == 0) return {};
  const InstanceLook look{&draw_depths, nullptr};
  std::vector<WireRunBuffer> out;
  if (storage_layout) {
    const std::size_t chunk = storage_chunk_wires(device.limits().max_storage_buffer_binding_size);
    for (std::size_t first = 0; first < wires.size(); first += chunk) {
      const BuiltInstances built = build_instances(wires.subspan(first, std::min(chunk, wires.size() - first)), true, look);
      // Point pairs may exist without any of them being drawable, which the early test above does
      // not see.
      if (built.indexed.empty()) continue;
      const gpu::BindGroupRef constants = write_wire_constants(device, storage_layout, built.constants);
      std::vector<WireRunBuffer> pieces = create_buffer_init_pieces(
          device, std::span<const IndexedWireInstance>(built.indexed), kMaxStorageInstances, "wire.batch.ibuf.", constants);
      std::move(pieces.begin(), pieces.end(), std::back_inserter(out));
    }
    return out;
  }
  // An empty list needs no test here, as the piece loop then makes no record.
  const BuiltInstances built = build_instances(wires, false, look);
  return create_buffer_init_pieces(device, std::span<const WireInstance>(built.packed), kMaxPackedInstances,
                                   "wire.batch.compat.ibuf.", nullptr);
}

bool carries_fill(const WireModel& w) { return !w.fill_tris.empty() && !w.fill_tris_low.empty(); }

// A fill goes to the face pass when it is flagged as 3-D or when its z values spread by more than
// the limit: z from 0 to 0.5 does, z from 0 to 0.00005 counts as flat.
bool carries_face_pass_fill(const WireModel& w) {
  if (!carries_fill(w)) return false;
  if (w.fill_is_3d) return true;
  // Starting from reversed infinities, a fill whose z values are all NaN ends with a spread of
  // minus infinity and counts as flat.
  float low = std::numeric_limits<float>::infinity(), high = -low;
  for (const Point3f& p : w.fill_tris) {
    if (std::isnan(p[2])) continue;
    low = std::min(low, p[2]);
    high = std::max(high, p[2]);
  }
  // The limit by which flat fills are told from others.
  return high - low > 1e-4f;
}

// Collected by name, so that the unfilled wires sharing a name with such a filled one follow it
// into the face pass. It must therefore see the whole list, not one batch.
std::unordered_set<std::string> face_pass_names(std::span<const WireModel> wires) {
  std::unordered_set<std::string> names;
  for (const WireModel& w : wires)
    if (carries_face_pass_fill(w)) names.insert(w.name);
  return names;
}

// Cuts the list greedily into neighbouring ranges of one pass, keeping its order: flags 0, 0, 1,
// 1, 0 give [0, 2), [2, 4) and [4, 5). Both spans are indexed alike and need the same length.
std::vector<FacePassRun> split_face_pass_runs(std::span<const std::uint8_t> face_pass,
                                              std::span<const std::uint32_t> segments) {
  std::vector<FacePassRun> runs;
  std::size_t i = 0;
  while (i < face_pass.size()) {
    // The first wire is taken unconditionally, so each turn moves forward even if that wire alone
    // exceeds the segment cap.
    FacePassRun run{i, i + 1, face_pass[i] != 0};
    std::uint64_t run_segments = segments[i];
    while (run.end < face_pass.size()) {
      if ((face_pass[run.end] != 0) != run.face_pass) break;
      // The cap itself is allowed: at 2,999,990 segments a wire of 9 still joins, one of 10 starts
      // a new run. The 64-bit sum cannot wrap before the test.
      if (run.end - run.start >= kRunWireCap || run_segments + segments[run.end] > kRunSegmentCap) break;
      run_segments += segments[run.end];
      ++run.end;
    }
    runs.push_back(run);
    // The next run starts where this one ended, so the runs cover every wire once, without gaps.
    i = run.end;
  }
  return runs;
}

// A wire without points adds no segments but keeps its place in the list; flagged as not
// face-pass, it splits a face-pass run it stands in.
std::vector<FacePassRun> face_pass_runs(std::span<const WireModel> wires, const std::unordered_set<std::string>& names) {
  std::vector<std::uint8_t> face_pass(wires.size());
  std::vector<std::uint32_t> segments(wires.size());
  for (std::size_t i = 0; i < wires.size(); ++i) {
    const WireModel& w = wires[i];
    // A wire without points is never a face-pass wire.
    face_pass[i] = !w.points.empty() && names.count(w.name) > 0 ? 1 : 0;
    segments[i] = w.points.empty() ? 0 : static_cast<std::uint32_t>(w.points.size() - 1);
  }
  return split_face_pass_runs(face_pass, segments);
}

// Adds positions in the whole list, `offset` being where this span starts there: the third wire of
// a batch at 100 is entered as 102. A handle may gather several positions, and wires whose name
// yields no handle are left out.
void extend_handle_table(HandleWireTable& table, std::span<const WireModel> wires, std::uint32_t offset) {
  for (std::size_t i = 0; i < wires.size(); ++i)
    if (const std::optional<zaruziru::Handle> h = wire_handle(wires[i].name))
      table[*h].push_back(offset + static_cast<std::uint32_t>(i));
}

// Builds everything in one call, with runs capped by wires and segments; the batch form below is
// bounded by its step instead.
FinishedWireRuns prepare_wire_runs(gpu::Device& device, std::span<const WireModel> wires,
                                   const DrawDepthTable& draw_depths, const gpu::BindGroupLayoutRef& storage_layout) {
  const std::unordered_set<std::string> names = face_pass_names(wires);
  auto runs = std::make_shared<std::vector<WireRunBuffer>>();
  for (const FacePassRun& run : face_pass_runs(wires, names)) {
    // Needed only while the run is packed: the records made from it hold GPU buffers, not wires.
    const std::vector<const WireModel*> refs = wire_refs(wires.subspan(run.start, run.end - run.start));
    std::vector<WireRunBuffer> built = build_wire_run_buffers(device, refs, draw_depths, run.face_pass, storage_layout);
    std::move(built.begin(), built.end(), std::back_inserter(*runs));
  }
  auto handles = std::make_shared<HandleWireTable>();
  extend_handle_table(*handles, wires, 0);
  return {std::move(runs), std::move(handles)};
}

// Does no GPU work; the inputs are stored for the later advance calls, which share ownership of
// the wires and the depth table.
WireRunBuild start_wire_run_build(std::shared_ptr<const std::vector<WireModel>> wires,
                                  std::shared_ptr<const DrawDepthTable> draw_depths,
                                  gpu::BindGroupLayoutRef storage_layout) {
  WireRunBuild build;
  // The names must be read before the pointer is moved on the next line, and from all wires, since
  // a filled wire in a later batch can decide the pass of one in the first.
  if (wires) build.face_pass_names = face_pass_names(*wires);
  build.wires = std::move(wires);
  build.draw_depths = std::move(draw_depths);
  build.storage_layout = std::move(storage_layout);
  return build;
}

// Each call takes the next batch of wires, appends its records and handles to the build, then
// moves the cursor. It does nothing once the build is done.
void advance_wire_run_build(WireRunBuild& build, gpu::Device& device, std::size_t step) {
  if (build.done()) return;
  const auto start = std::chrono::steady_clock::now();
  const std::span<const WireModel> all(*build.wires);
  // A step of zero is raised to one so that repeated calls come to an end. With 6000 wires, the
  // cursor at 5000 and a step of 2000, the batch is [5000, 6000).
  const std::size_t first = build.cursor, end = std::min(all.size(), first + std::max<std::size_t>(step, 1));
  const DrawDepthTable no_depths;
  const DrawDepthTable& depths = build.draw_depths ? *build.draw_depths : no_depths;
  // A wire without points is never a face-pass wire.
  const auto face_pass = [&](const WireModel& w) { return !w.points.empty() && build.face_pass_names.count(w.name) > 0; };
  // Neighbours of the same pass share a build, but only inside the batch: a stretch that crosses a
  // batch end becomes separate records.
  for (std::size_t i = first; i < end;) {
    const bool state = face_pass(all[i]);
    std::size_t j = i + 1;
    while (j < end && face_pass(all[j]) == state) ++j;
    const std::vector<const WireModel*> refs = wire_refs(all.subspan(i, j - i));
    std::vector<WireRunBuffer> built = build_wire_run_buffers(device, refs, depths, state, build.storage_layout);
    std::move(built.begin(), built.end(), std::back_inserter(build.runs));
    i = j;
  }
  // The batch's start is the offset, so the table holds positions in the full list, as
  // prepare_wire_runs gives them.
  extend_handle_table(build.handles, all.subspan(first, end - first), static_cast<std::uint32_t>(first));
  build.cursor = end;
  zaruziru::diagnostic_trace("DIAG stream batch {}/{} wires={} gpu_batches={} ms={}", build.cursor, all.size(), end - first,
                   build.runs.size(), whole_ms_since(start));
}

// Wires without points go into neither part; the others keep their list order. The parts point
// into the given span, which must outlive them.
WireParts split_wire_parts(std::span<const WireModel> wires) {
  WireParts parts;
  // Most drawings have no filled wire at all: known on the pool, without a handle parsed per wire.
  const bool any_filled = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, wires.size(), 8192), false,
      [&](const tbb::blocked_range<std::size_t>& r, bool found) {
        // Stops at the first hit in a block; a task that already has one passes through its
        // further blocks without testing.
        for (std::size_t i = r.begin(); i != r.end() && !found; ++i) found = carries_face_pass_fill(wires[i]);
        return found;
      },
      [](bool a, bool b) { return a || b; });
  if (!any_filled) {
    parts.plain.reserve(wires.size());
    for (const WireModel& w : wires)
      if (!w.points.empty()) parts.plain.push_back(&w);
    return parts;
  }
  // Parts are matched by handle, so unfilled wires with the handle of a filled one go with it. A
  // wire whose name yields no handle counts as plain, even if it carries a fill.
  const std::unordered_set<std::uint64_t> filled = filled_wire_handles(wires);
  for (const WireModel& w : wires) {
    if (w.points.empty()) continue;
    const std::optional<zaruziru::Handle> h = wire_handle(w.name);
    (h && filled.count(h->value) ? parts.filled : parts.plain).push_back(&w);
  }
  return parts;
}

// The handle counterpart of face_pass_names, with the same fill test; a filled wire whose name
// yields no handle adds nothing.
std::unordered_set<std::uint64_t> filled_wire_handles(std::span<const WireModel> wires) {
  std::unordered_set<std::uint64_t> out;
  for (const WireModel& w : wires)
    if (carries_face_pass_fill(w))
      if (const auto h = wire_handle(w.name)) out.insert(h->value);
  return out;
}

}  // namespace vorn::pipeline
