#pragma once

// Views drawn from the full wire lists (3-D views): a wire whose circles, arcs, ellipses or splines
// the view shows farther than half a pixel from their stored chords is drawn re-sampled on its curves, as the wire reduction refines it, in the place of its stored instances
// among an arena's records.

#include <cstdint>
#include <span>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "scene/pipeline/device/gpu_device.hpp"
#include "scene/pipeline/wire_arena.hpp"
#include "scene/pipeline/wire_lod.hpp"
#include "scene/pipeline/wire_run_buffer.hpp"

namespace vorn::scene {

// A wire of an arena's part that may hold refinable curves, placed in its handle's run: its constant
// is the run's first plus `wire_in_run`, its instances the run's slots from `first_instance_in_run`.
struct RefinableWire {
  const WireModel* wire = nullptr;
  zaruziru::Handle handle;
  std::uint32_t wire_in_run = 0;
  std::uint32_t first_instance_in_run = 0;
  std::uint32_t instances = 0;
};

// The wires of one arena's part (its wires in list order, as the arena was built from them) that may
// hold refinable curves.
std::vector<RefinableWire> refinable_wires(pipeline::WireRefs part);

// The records of an arena with the wires whose curves the view refines drawn re-sampled in the place
// of their stored instances, in the records' order; the records as they are when it refines none (or
// the arena keeps its constants in its instances).
std::vector<pipeline::WireRunBuffer> with_refined_curves(gpu::Device& device, const pipeline::WireArena& arena,
                                                         std::vector<pipeline::WireRunBuffer> records,
                                                         std::span<const RefinableWire> wires,
                                                         const pipeline::PlanScreenMap& map);

}  // namespace vorn::scene
