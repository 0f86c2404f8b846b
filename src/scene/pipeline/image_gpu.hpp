#pragma once

// The raster image pass: one texture, parameter block and triangle list per picture.

#include <array>
#include <cstdint>
#include <optional>

#include "scene/model/image_model.hpp"
#include "scene/pipeline/device/gpu_device.hpp"

namespace vorn::pipeline {

struct ImageParams {
  float opacity = 1.0f;
  float draw_depth = 0.0f;
  float _pad1 = 0.0f;
  float _pad2 = 0.0f;
};
static_assert(sizeof(ImageParams) == 16);

struct ImageDrawRecord {
  gpu::BufferRef vertex_buffer;  // "image.vbuf"
  gpu::BufferRef params;         // "image.params"
  gpu::BindGroupRef bind_group;  // "image.bind_group1"
  gpu::SamplerRef sampler;       // "image.sampler"
  gpu::TextureRef texture;       // "image.texture:<file path>"
  std::uint32_t vertex_count = 0;
};

// None for a picture without pixels, with a zero size, with fewer pixels than its size needs, or
// without vertices.
std::optional<ImageDrawRecord> image_gpu_resources(gpu::Device& device, const scene::ImageModel& picture,
                                                   const gpu::BindGroupLayoutRef& layout);

}  // namespace vorn::pipeline
