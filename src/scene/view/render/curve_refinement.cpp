#include "scene/view/render/curve_refinement.hpp"

#include <algorithm>
#include <numeric>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "render/wire_gpu.hpp"

namespace vorn::scene {

using pipeline::WireRunBuffer;

std::vector<RefinableWire> refinable_wires(pipeline::WireRefs part) {
  std::vector<RefinableWire> out;
  // The arena groups the part by runs of one handle (anonymous wires make one run of their own), its
  // wires' constants and instances in list order within each run.
  std::optional<zaruziru::Handle> run_handle;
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
  std::sort(refined.begin(), refined.end(), [&](std::size_t a, std::size_t b) { return first_slot[a] < first_slot[b]; });
  // The refined wires' instances end to end in slot order, each at its offset.
  std::vector<std::uint32_t> offset(refined.size() + 1, 0);
  for (std::size_t i = 0; i < refined.size(); ++i)
    offset[i + 1] = offset[i] + static_cast<std::uint32_t>(drawn[refined[i]].size());
  std::vector<IndexedWireInstance> instances;
  instances.reserve(offset.back());
  for (const std::size_t k : refined) instances.insert(instances.end(), drawn[k].begin(), drawn[k].end());
  const gpu::BufferRef buffer = device.create_buffer(
      {"wire_refined_curves.ibuf", instances.size() * sizeof(IndexedWireInstance), gpu::BufferUsage::Vertex},
      std::as_bytes(std::span<const IndexedWireInstance>(instances)));

  std::vector<WireRunBuffer> out;
  out.reserve(records.size() + 2 * refined.size());
  for (const WireRunBuffer& record : records) {
    if (record.instance_buffer != arena.instance_buffer() || record.points || record.pulled) {
      out.push_back(record);
      continue;
    }
    const std::uint32_t end = record.first + record.count;
    std::uint32_t at = record.first;
    const auto piece = [&](std::uint32_t from, std::uint32_t to) {
      WireRunBuffer p = record;
      p.first = from;
      p.count = to - from;
      out.push_back(std::move(p));
    };
    auto i = static_cast<std::size_t>(
        std::lower_bound(refined.begin(), refined.end(), record.first,
                         [&](std::size_t k, std::uint32_t slot) { return first_slot[k] < slot; }) -
        refined.begin());
    for (; i < refined.size() && first_slot[refined[i]] < end; ++i) {
      const std::uint32_t from = first_slot[refined[i]], to = from + wires[refined[i]].instances;
      if (from < at || to > end) continue;
      if (from > at) piece(at, from);
      // A refined wire right after another joins its record.
      WireRunBuffer* last = out.empty() ? nullptr : &out.back();
      if (last && last->instance_buffer == buffer && last->first + last->count == offset[i] &&
          last->face_pass == record.face_pass && last->constants == record.constants) {
        last->count += offset[i + 1] - offset[i];
      } else {
        WireRunBuffer r = record;
        r.instance_buffer = buffer;
        r.first = offset[i];
        r.count = offset[i + 1] - offset[i];
        out.push_back(std::move(r));
      }
      at = to;
    }
    if (at < end) piece(at, end);
  }
  return out;
}

}  // namespace vorn::scene
