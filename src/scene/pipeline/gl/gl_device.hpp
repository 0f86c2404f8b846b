#pragma once

// The GPU interface over OpenGL 4.5 core with direct state access. Offscreen passes run with the
// upper-left clip origin and zero-to-one depth, so that texture row 0 is the top of the image, pass
// viewports count from the top and screen-space derivatives keep their sign; only passes into the
// widget's own framebuffer switch to the lower-left origin. Bind group g's entry b goes to binding
// slot g * 16 + b of its kind (uniform block, storage block, texture unit; a sampler joins the unit
// of the texture it serves). The context must be current for every call and every release.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/pipeline/device/command_list.hpp"
#include "scene/pipeline/device/gpu_device.hpp"

class QOpenGLContext;

namespace vorn::gl {

struct GlState;
class DriverBatches;

// VQS_GL_STORAGE_BUFFERS=n caps the storage buffers a shader stage may use, so that the packed,
// texture and CPU-culling paths can be run on a device that offers more. None when unset or not a
// number.
std::optional<std::uint32_t> storage_buffer_override_from_environment();

struct GlDeviceOptions {
  // The storage-buffer limit to report instead of the context's (capped by it).
  std::optional<std::uint32_t> storage_buffers;
  // The primitives of a batch handed to the driver (0: a frame is one batch) instead of what the
  // renderer asks for (kSoftwareBatchPrimitives on a software rasteriser, else 0).
  std::optional<std::uint32_t> batch_primitives;
};

class GlDevice final : public gpu::Device {
 public:
  // Null when the current context is not OpenGL 4.5 core.
  static std::unique_ptr<GlDevice> create(QOpenGLContext& context, const GlDeviceOptions& options = {});
  // Another device on the same context (sharing its compiled programs) with other options.
  std::unique_ptr<GlDevice> sibling(const GlDeviceOptions& options) const;
  ~GlDevice() override;

  const gpu::Limits& limits() const override { return limits_; }
  std::string_view backend_name() const override { return "OpenGL"; }
  gpu::BufferRef create_buffer(const gpu::BufferDesc& desc, std::span<const std::byte> contents = {}) override;
  gpu::BufferRef create_buffer_filled(const gpu::BufferDesc& desc, std::uint64_t filled,
                                      const std::function<void(std::span<std::byte>)>& fill) override;
  void fill_buffer(const gpu::Buffer& buffer, std::uint64_t filled,
                   const std::function<void(std::span<std::byte>)>& fill) override;
  void write_buffer(const gpu::Buffer& buffer, std::uint64_t offset, std::span<const std::byte> data) override;
  gpu::TextureRef create_texture(const gpu::TextureDesc& desc) override;
  void write_texture(const gpu::Texture& texture, std::uint32_t layer, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                     std::uint32_t height, std::uint32_t bytes_per_row, std::span<const std::byte> data) override;
  gpu::SamplerRef create_sampler(const gpu::SamplerDesc& desc) override;
  gpu::BindGroupRef create_bind_group(std::string label, gpu::BindGroupLayoutRef layout,
                                      std::vector<gpu::BindingResource> entries) override;
  gpu::RenderPipelineRef create_render_pipeline(gpu::RenderPipelineDesc desc) override;
  gpu::ComputePipelineRef create_compute_pipeline(gpu::ComputePipelineDesc desc) override;
  void submit(const gpu::CommandList& commands) override;
  const std::optional<gpu::ShaderFailure>& shader_failure() const override;
  const gpu::ObjectCounters& counters() const override;
  void set_error_handler(std::function<void(std::string_view)> handler) override;

  // The texture's pixels, rows from the top (tests and the picture export read them back).
  std::vector<std::uint8_t> read_texture(const gpu::Texture& texture);
  // The contents of a buffer.
  std::vector<std::uint8_t> read_buffer(const gpu::Buffer& buffer);
  // Text of GL_RENDERER, for the benchmark records.
  std::string renderer_name() const;

 private:
  GlDevice(std::shared_ptr<GlState> state, gpu::Limits limits, std::uint32_t batch_primitives);
  void run_pass(const gpu::Pass& pass);

  std::shared_ptr<GlState> state_;
  gpu::Limits limits_;
  gpu::Limits context_limits_;
  std::unique_ptr<DriverBatches> batches_;
};

}  // namespace vorn::gl
