#pragma once

// Draw records with stretches of their instances drawn from other instances in their place (the
// wires whose curves a zoomed view re-samples), so that the draw order stays.

#include <cstdint>
#include <vector>

#include "vorn_core/render/wire_gpu.hpp"
#include "scene/pipeline/device/gpu_device.hpp"
#include "scene/pipeline/wire_run_buffer.hpp"

namespace vorn::pipeline {

// The instances [first, first + count) of record `record` drawn as `instances` instead.
struct ReplacedStretch {
  std::size_t record = 0;
  std::uint32_t first = 0, count = 0;
  std::vector<IndexedWireInstance> instances;
};

// The records with every stretch's instances in one new buffer named `label`, drawn in the place of
// the stretch: a record is cut around its stretches, and stretches one after another in the new
// buffer join one record. `stretches` come in record order, then by `first`, each within its record
// and none over another; the records as they are without any.
std::vector<WireRunBuffer> with_replaced_stretches(gpu::Device& device, const char* label,
                                                   const std::vector<WireRunBuffer>& records,
                                                   std::vector<ReplacedStretch> stretches);

}  // namespace vorn::pipeline
