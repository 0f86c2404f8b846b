/*
 * Runs the renderer's device calls against plain byte vectors, so a test can create, write and
 * submit, then compare the bytes, the counts and the recorded commands. Writes go straight into
 * the storage of the buffer or texture, while submit() only copies the command list and executes
 * nothing in it. A write that does not fit adds a line to errors instead of throwing, so a test
 * has to look there. Textures share one running total of sample bytes with the device, which
 * updates its peak whenever it makes a texture.
 */
#pragma once

// A device that keeps buffers and textures in memory and records what is submitted: the table tests
// read back what the renderer wrote without a GPU.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "scene/pipeline/device/command_list.hpp"
#include "scene/pipeline/device/gpu_device.hpp"

namespace vorn::pipeline::testing {

class MemoryBuffer final : public gpu::Buffer {
 public:
  // The vector starts zeroed, so bytes that no write reached read back as 0.
  MemoryBuffer(std::shared_ptr<gpu::ObjectCounters> counters, const gpu::BufferDesc& desc)
      : gpu::Buffer(std::move(counters), desc), bytes(desc.size) {}
  std::vector<std::byte> bytes;
};

// The bytes a driver would hold for a texture's samples.
inline std::int64_t texture_sample_bytes(const gpu::TextureDesc& desc) {
  // The cast comes first so that the whole product is computed in 64 bits.
  return static_cast<std::int64_t>(desc.width) * desc.height * desc.layers * desc.sample_count *
         gpu::texel_size(desc.format);
}

// Stores one sample per texel whatever the sample count; only the shared total is multiplied by
// it. A 100 x 100 target with 4 samples and 4-byte texels stores 40,000 bytes and counts as
// 160,000.
class MemoryTexture final : public gpu::Texture {
 public:
  MemoryTexture(std::shared_ptr<gpu::ObjectCounters> counters, const gpu::TextureDesc& desc,
                std::shared_ptr<std::int64_t> live_sample_bytes)
      : gpu::Texture(std::move(counters), desc),
        bytes(static_cast<std::size_t>(desc.width) * desc.height * desc.layers * gpu::texel_size(desc.format)),
        live_sample_bytes_(std::move(live_sample_bytes)) {
    *live_sample_bytes_ += texture_sample_bytes(desc);
  }
  // desc() still works here because the base class is destroyed after this body, so the amount
  // taken off is the one the constructor added.
  ~MemoryTexture() override { *live_sample_bytes_ -= texture_sample_bytes(desc()); }
  std::vector<std::byte> bytes;

 private:
  // Shared ownership lets a texture that outlives the device still subtract its bytes.
  std::shared_ptr<std::int64_t> live_sample_bytes_;
};

class MemoryDevice final : public gpu::Device {
 public:
  explicit MemoryDevice(std::uint32_t storage_buffers = 16) { limits_.max_storage_buffers_per_shader_stage = storage_buffers; }

  gpu::Limits& mutable_limits() { return limits_; }
  const gpu::Limits& limits() const override { return limits_; }
  std::string_view backend_name() const override { return "memory"; }

  gpu::BufferRef create_buffer(const gpu::BufferDesc& desc, std::span<const std::byte> contents = {}) override {
    auto b = std::make_shared<MemoryBuffer>(counters_, desc);
    // Longer contents are cut to the buffer's size; shorter ones leave the rest at 0.
    if (!contents.empty()) std::memcpy(b->bytes.data(), contents.data(), std::min(contents.size(), b->bytes.size()));
    ++buffers_created;
    return b;
  }
  void write_buffer(const gpu::Buffer& buffer, std::uint64_t offset, std::span<const std::byte> data) override {
    auto& b = const_cast<MemoryBuffer&>(static_cast<const MemoryBuffer&>(buffer));
    ++buffer_writes;
    // Testing the offset first keeps the subtraction from wrapping, and comparing against the
    // remaining room avoids an overflow in offset plus size.
    if (offset > b.bytes.size() || data.size() > b.bytes.size() - offset) {
      errors.push_back("write past the end of " + b.label());
      return;
    }
    std::memcpy(b.bytes.data() + offset, data.data(), data.size());
  }
  gpu::TextureRef create_texture(const gpu::TextureDesc& desc) override {
    auto t = std::make_shared<MemoryTexture>(counters_, desc, live_sample_bytes_);
    // The new texture is already in the total, so making it before the old one is released shows
    // both in the peak.
    most_sample_bytes = std::max(most_sample_bytes, *live_sample_bytes_);
    return t;
  }
  // The samples of the live textures, in bytes, now and at most (since the test last set it).
  std::int64_t sample_bytes() const { return *live_sample_bytes_; }
  std::int64_t most_sample_bytes = 0;
  void write_texture(const gpu::Texture& texture, std::uint32_t layer, std::uint32_t x, std::uint32_t y,
                     std::uint32_t width, std::uint32_t height, std::uint32_t bytes_per_row,
                     std::span<const std::byte> data) override {
    auto& t = const_cast<MemoryTexture&>(static_cast<const MemoryTexture&>(texture));
    ++texture_writes;
    const std::uint32_t texel = gpu::texel_size(t.desc().format);
    for (std::uint32_t row = 0; row < height; ++row) {
      const std::size_t from = static_cast<std::size_t>(row) * bytes_per_row;
      // Layers lie one after another, each as tightly packed rows. In a 4 x 4 texture with 4-byte
      // texels, layer 1, x = 1, y = 2 starts at ((1 * 4 + 2) * 4 + 1) * 4 = 100.
      const std::size_t to =
          ((static_cast<std::size_t>(layer) * t.height() + y + row) * t.width() + x) * texel;
      // Checked row by row, so rows copied before the failing one stay written.
      if (from + width * texel > data.size() || to + width * texel > t.bytes.size()) {
        errors.push_back("texture write outside " + t.label());
        return;
      }
      std::memcpy(t.bytes.data() + to, data.data() + from, width * texel);
    }
  }
  gpu::SamplerRef create_sampler(const gpu::SamplerDesc& desc) override {
    return std::make_shared<gpu::Sampler>(counters_, desc);
  }
  gpu::BindGroupRef create_bind_group(std::string label, gpu::BindGroupLayoutRef layout,
                                      std::vector<gpu::BindingResource> entries) override {
    return std::make_shared<gpu::BindGroup>(counters_, std::move(label), std::move(layout), std::move(entries));
  }
  gpu::RenderPipelineRef create_render_pipeline(gpu::RenderPipelineDesc desc) override {
    return std::make_shared<gpu::RenderPipeline>(counters_, std::move(desc));
  }
  gpu::ComputePipelineRef create_compute_pipeline(gpu::ComputePipelineDesc desc) override {
    return std::make_shared<gpu::ComputePipeline>(counters_, std::move(desc));
  }
  void submit(const gpu::CommandList& commands) override { submitted.push_back(commands); }
  const std::optional<gpu::ShaderFailure>& shader_failure() const override { return failure_; }
  const gpu::ObjectCounters& counters() const override { return *counters_; }
  void set_error_handler(std::function<void(std::string_view)> handler) override { handler_ = std::move(handler); }

  template <class T>
  static std::vector<T> read(const gpu::BufferRef& buffer) {
    const auto& b = static_cast<const MemoryBuffer&>(*buffer);
    // Rounds down to whole elements: 10 bytes read as 4-byte values give two, and the last 2 bytes
    // are dropped. T must be trivially copyable.
    std::vector<T> out(b.bytes.size() / sizeof(T));
    std::memcpy(out.data(), b.bytes.data(), out.size() * sizeof(T));
    return out;
  }

  std::vector<gpu::CommandList> submitted;
  std::vector<std::string> errors;
  std::size_t buffers_created = 0;
  // Counts calls, including those refused for their range.
  std::size_t buffer_writes = 0;
  std::size_t texture_writes = 0;

 private:
  gpu::Limits limits_;
  std::shared_ptr<gpu::ObjectCounters> counters_ = std::make_shared<gpu::ObjectCounters>();
  std::shared_ptr<std::int64_t> live_sample_bytes_ = std::make_shared<std::int64_t>(0);
  std::optional<gpu::ShaderFailure> failure_;
  std::function<void(std::string_view)> handler_;
};

}  // namespace vorn::pipeline::testing
