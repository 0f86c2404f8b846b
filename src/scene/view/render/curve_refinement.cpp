/*
 * Finds the wires of an arena's part that may hold curves and puts re-sampled instances in the
 * place of their stored ones. refinable_wires notes each wire's position relative to its handle's
 * run; with_refined_curves adds the run's current start in the arena, samples the wires in
 * parallel and matches the results to the records by instance slot. The positions hold only while
 * the arena has the same wires in the same order.
 */
#include "scene/view/render/curve_refinement.hpp"

#include <algorithm>
#include <numeric>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "vorn_core/render/wire_gpu.hpp"
#include "scene/pipeline/replaced_stretches.hpp"

namespace vorn::scene {

using pipeline::WireRunBuffer;

// For handles A, A, B with 3, 5 and 2 segments, the second wire gets wire_in_run 1 and first
// instance 3, and the third starts again at 0 and 0.
std::vector<RefinableWire> refinable_wires(pipeline::WireRefs part) {
  std::vector<RefinableWire> out;
  // The arena groups the part by runs of one handle (anonymous wires make one run of their own), its
  // wires' constants and instances in list order within each run.
  std::optional<zaruziru::Handle> run_handle;
  // Tells "no run yet" from a run of anonymous wires, since both have an empty handle.
  bool in_run = false;
  std::uint32_t wire_in_run = 0, instance_in_run = 0;
  for (const WireModel* w : part) {
    const std::optional<zaruziru::Handle> h = wire_handle(w->name);
    if (!in_run || h != run_handle) {
      run_handle = h;
      in_run = true;
      wire_in_run = 0;
      instance_in_run = 0;
    }
    // Counted for wires without curves too, because their instances still push back the slots of
    // the wires after them.
    const std::uint32_t instances = count_drawable_segments(*w);
    if (pipeline::may_hold_refinable_curves(*w))
      out.push_back({w, h.value_or(zaruziru::Handle{0}), wire_in_run, instance_in_run, instances});
    ++wire_in_run;
    instance_in_run += instances;
  }
  return out;
}

std::vector<WireRunBuffer> with_refined_curves(gpu::Device& device, const pipeline::WireArena& arena,
                                               std::vector<WireRunBuffer> records, std::span<const RefinableWire> wires,
                                               const pipeline::PlanScreenMap& map) {
  if (!map.refine_curves || wires.empty() || arena.form() != pipeline::WireArena::Form::Storage) return records;
  const auto& runs = arena.visible_runs();
  // Each task writes only the entries of its own k in these two lists, so the loop needs no lock.
  std::vector<std::vector<IndexedWireInstance>> drawn(wires.size());
  std::vector<std::uint32_t> first_slot(wires.size(), 0);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, wires.size(), 64), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t k = r.begin(); k != r.end(); ++k) {
      const RefinableWire& rw = wires[k];
      const auto it = runs.find(rw.handle);
      if (it == runs.end()) continue;
      const pipeline::WireRun& run = it->second;
      // A run of other wires than these: the arena holds another content.
      if (rw.wire_in_run >= run.const_count || rw.first_instance_in_run + rw.instances > run.instance_count) continue;
      if (pipeline::append_refined_curve_wire(*rw.wire, run.const_start + rw.wire_in_run, map, drawn[k]))
        first_slot[k] = run.instance_start + rw.first_instance_in_run;
    }
  });
  std::vector<std::size_t> refined;
  for (std::size_t k = 0; k < wires.size(); ++k)
    if (!drawn[k].empty()) refined.push_back(k);
  if (refined.empty()) return records;
  // The binary search below needs ascending slots, and `refined` holds indices into `wires`, so
  // the order comes from first_slot.
  std::sort(refined.begin(), refined.end(), [&](std::size_t a, std::size_t b) { return first_slot[a] < first_slot[b]; });
  // Each refined wire in the record of the arena's instances that holds its slots whole.
  std::vector<pipeline::ReplacedStretch> stretches;
  for (std::size_t r = 0; r < records.size(); ++r) {
    const WireRunBuffer& record = records[r];
    // Slot numbers have a meaning only within this arena's instance buffer, so records of other
    // buffers are passed over.
    if (record.instance_buffer != arena.instance_buffer() || record.points || record.pulled) continue;
    const std::uint32_t end = record.first + record.count;
    std::uint32_t at = record.first;
    // Starts at the first refined wire whose slots begin within or after the record; one that
    // begins before it is not held whole.
    auto i = static_cast<std::size_t>(
        std::lower_bound(refined.begin(), refined.end(), record.first,
                         [&](std::size_t k, std::uint32_t slot) { return first_slot[k] < slot; }) -
        refined.begin());
    for (; i < refined.size() && first_slot[refined[i]] < end; ++i) {
      const std::uint32_t from = first_slot[refined[i]], to = from + wires[refined[i]].instances;
      // In a record of slots 10 to 19, a wire at 18 with 4 instances would end at 22, past the end
      // at 20, so it keeps its stored chords here. The test against `at` keeps stretches from
      // overlapping.
      if (from < at || to > end) continue;
      stretches.push_back({r, from, to - from, std::move(drawn[refined[i]])});
      at = to;
    }
  }
  return pipeline::with_replaced_stretches(device, "wire_refined_curves.ibuf", records, std::move(stretches));
}

}  // namespace vorn::scene
