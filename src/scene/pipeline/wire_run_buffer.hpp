#pragma once

// One draw call of wire instances: a range of an instance buffer, with the constants it indexes in
// the storage wire mode.

#include <cstdint>

#include "scene/pipeline/device/gpu_device.hpp"

namespace vorn::pipeline {

struct WireRunBuffer {
  gpu::BufferRef instance_buffer;
  gpu::BindGroupRef constants;  // storage mode only
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  // The wires belong to the face-pass set: drawn only while 3-D edges are shown.
  bool face_pass = false;
  // One point per instance (wires under a pixel), drawn with the point pipeline.
  bool points = false;
  // `constants` also binds the instance buffer as storage: the segments are drawn without
  // instancing, by the pulled pipelines.
  bool pulled = false;
  // Every wire of the record is continuous: drawn by the programs without the dash test.
  bool continuous = false;
};

}  // namespace vorn::pipeline
