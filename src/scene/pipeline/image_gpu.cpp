#include "scene/pipeline/image_gpu.hpp"

#include <algorithm>
#include <string>

namespace vorn::pipeline {

std::optional<ImageDrawRecord> image_gpu_resources(gpu::Device& device, const ImagePicture& picture,
                                                   const gpu::BindGroupLayoutRef& layout) {
  if (picture.pixels.empty() || picture.width == 0 || picture.height == 0) return std::nullopt;
  // Pixels short of the stated size are a picture to decline, never a read past its end.
  if (picture.pixels.size() < static_cast<std::uint64_t>(picture.width) * picture.height * 4) return std::nullopt;
  if (picture.vertices.empty()) return std::nullopt;
  ImageDrawRecord r;
  r.texture = device.create_texture({"image.texture:" + std::string(picture.file_path), picture.width, picture.height,
                                     false, 1, 1, gpu::TextureFormat::Rgba8Unorm,
                                     gpu::TextureUsage::CopyDst | gpu::TextureUsage::TextureBinding});
  device.write_texture(*r.texture, 0, 0, 0, picture.width, picture.height, picture.width * 4,
                       std::as_bytes(picture.pixels));
  r.sampler = device.create_sampler({"image.sampler",
                                     {gpu::AddressMode::ClampToEdge, gpu::AddressMode::ClampToEdge,
                                      gpu::AddressMode::ClampToEdge},
                                     gpu::FilterMode::Linear, gpu::FilterMode::Linear, gpu::FilterMode::Nearest,
                                     std::nullopt, 0.0f, 32.0f});
  const ImageParams params{std::clamp(picture.opacity, 0.0f, 1.0f), picture.draw_depth, 0.0f, 0.0f};
  r.params = device.create_buffer({"image.params", sizeof(ImageParams), gpu::BufferUsage::Uniform}, gpu::as_bytes_of(params));
  r.bind_group = device.create_bind_group("image.bind_group1", layout,
                                          {{0, nullptr, 0, 0, r.texture, nullptr},
                                           {1, nullptr, 0, 0, nullptr, r.sampler},
                                           {2, r.params, 0, 0, nullptr, nullptr}});
  r.vertex_buffer = device.create_buffer({"image.vbuf", picture.vertices.size_bytes(), gpu::BufferUsage::Vertex},
                                         std::as_bytes(picture.vertices));
  r.vertex_count = static_cast<std::uint32_t>(picture.vertices.size());
  return r;
}

}  // namespace vorn::pipeline
