/*
 * Turns one picture into the GPU objects needed to draw it: a texture, a sampler, a parameter
 * buffer, a bind group and a vertex buffer. Every check runs before the first object is created,
 * so a declined picture yields an empty optional and leaves nothing behind. The bind group comes
 * after the texture, sampler and parameters because it refers to them.
 */
#include "scene/pipeline/image_gpu.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace vorn::pipeline {

// Vertices are uploaded as raw bytes, so a change in the struct's size must stop the build here.
static_assert(sizeof(scene::ImageQuadVertex) == 32);

std::optional<ImageDrawRecord> image_gpu_resources(gpu::Device& device, const scene::ImageModel& picture,
                                                   const gpu::BindGroupLayoutRef& layout) {
  // A zero width or height would pass the size test below, which would then ask for zero bytes.
  if (!picture.pixels || picture.pixels->empty() || picture.width == 0 || picture.height == 0) return std::nullopt;
  // Pixels short of the stated size are a picture to decline, never a read past its end; so is one
  // larger than the device's textures or a vertex list larger than its buffers.
  if (picture.pixels->size() < static_cast<std::uint64_t>(picture.width) * picture.height * 4) return std::nullopt;
  if (picture.width > device.limits().max_texture_dimension || picture.height > device.limits().max_texture_dimension)
    return std::nullopt;
  if (picture.verts.empty() || picture.verts.size() * sizeof(scene::ImageQuadVertex) > device.limits().max_buffer_size)
    return std::nullopt;
  ImageDrawRecord r;
  r.texture = device.create_texture({"image.texture:" + std::string(picture.file_path), picture.width, picture.height,
                                     false, 1, 1, gpu::TextureFormat::Rgba8Unorm,
                                     gpu::TextureUsage::CopyDst | gpu::TextureUsage::TextureBinding});
  // Rows are tightly packed at four bytes a pixel: a width of 100 gives a stride of 400.
  device.write_texture(*r.texture, 0, 0, 0, picture.width, picture.height, picture.width * 4,
                       std::as_bytes(std::span(*picture.pixels)));
  // Clamping keeps linear filtering at a border from blending in the opposite edge.
  r.sampler = device.create_sampler({"image.sampler",
                                     {gpu::AddressMode::ClampToEdge, gpu::AddressMode::ClampToEdge,
                                      gpu::AddressMode::ClampToEdge},
                                     gpu::FilterMode::Linear, gpu::FilterMode::Linear, gpu::FilterMode::Nearest,
                                     std::nullopt, 0.0f, 32.0f});
  // std::clamp would let a NaN through, so it becomes 0 first; 1.7 becomes 1.
  const float opacity = std::isnan(picture.opacity) ? 0.0f : std::clamp(picture.opacity, 0.0f, 1.0f);
  const ImageParams params{opacity, picture.draw_depth, 0.0f, 0.0f};
  r.params = device.create_buffer({"image.params", sizeof(ImageParams), gpu::BufferUsage::Uniform}, gpu::as_bytes_of(params));
  // Bindings 0, 1 and 2 must agree with the caller's layout.
  r.bind_group = device.create_bind_group("image.bind_group1", layout,
                                          {{0, nullptr, 0, 0, r.texture, nullptr},
                                           {1, nullptr, 0, 0, nullptr, r.sampler},
                                           {2, r.params, 0, 0, nullptr, nullptr}});
  r.vertex_buffer = device.create_buffer({"image.vbuf", picture.verts.size() * sizeof(scene::ImageQuadVertex),
                                          gpu::BufferUsage::Vertex},
                                         gpu::as_bytes_of(picture.verts));
  r.vertex_count = static_cast<std::uint32_t>(picture.verts.size());
  return r;
}

}  // namespace vorn::pipeline
