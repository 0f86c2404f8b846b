#pragma once

// Wipeout fills: fills in the background colour that hide what lies below them in draw order, each
// drawn by the uniform fill program from three uniform blocks.

#include <array>
#include <optional>
#include <vector>

#include "vorn_core/geometry/hatch_model.hpp"
#include "scene/pipeline/device/gpu_device.hpp"
#include "scene/pipeline/hatch_gpu.hpp"

namespace vorn::pipeline {

// The uniform program's boundary block: 1024 (x, y, 0, 0) entries.
using BoundaryBlock = std::array<std::array<float, 4>, kMaxHatchBoundaryVerts>;
static_assert(sizeof(BoundaryBlock) == 16384);

// The CPU side of one wipeout record.
struct WipeoutData {
  std::array<std::array<float, 4>, 6> vertices{};  // the covering rectangle, (x, y, 0, 0)
  WipeoutUniforms uniforms;
  BoundaryBlock boundary{};
  FamilyBatch families;
  std::optional<std::array<float, 4>> world_box;  // the boundary box plus the origin
};
WipeoutData wipeout_data(const HatchModel& model);

struct WipeoutRecord {
  gpu::BufferRef vertex_buffer;   // "hatch.vbuf"
  gpu::BufferRef uniforms;        // "hatch.uniforms"
  gpu::BufferRef boundary;        // "hatch.boundary"
  gpu::BufferRef families;        // "hatch.families"
  gpu::BindGroupRef bind_group;   // "hatch.bind_group1"
  std::optional<std::array<float, 4>> world_box;
};

WipeoutRecord wipeout_buffers(gpu::Device& device, const HatchModel& model, const gpu::BindGroupLayoutRef& layout);

}  // namespace vorn::pipeline
