#pragma once

// The raster image pass: one texture, parameter block and triangle list per picture.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "scene/pipeline/device/gpu_device.hpp"

namespace vorn::pipeline {

struct ImageParams {
  float opacity = 1.0f;
  float draw_depth = 0.0f;
  float _pad1 = 0.0f;
  float _pad2 = 0.0f;
};
static_assert(sizeof(ImageParams) == 16);

// One vertex as the image program reads it: pos at 0, uv at 12, pos_low at 20.
struct ImageVertex {
  std::array<float, 3> pos{};
  std::array<float, 2> uv{};
  std::array<float, 3> pos_low{};
};
static_assert(sizeof(ImageVertex) == 32);

// What the image pass reads of a picture primitive.
struct ImagePicture {
  std::string_view file_path;
  std::span<const std::uint8_t> pixels;  // RGBA8, rows from the top
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  float opacity = 1.0f;
  float draw_depth = 0.0f;
  std::span<const ImageVertex> vertices;
};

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
std::optional<ImageDrawRecord> image_gpu_resources(gpu::Device& device, const ImagePicture& picture,
                                                   const gpu::BindGroupLayoutRef& layout);

}  // namespace vorn::pipeline
