#pragma once

// The narrow GPU interface of the renderer. Objects are reference-counted handles that free their GPU
// memory with their last holder; commands are recorded as data (CommandList) and run at submit. The
// OpenGL device under gl/ is the implementation; tests may put a recording device in its place.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scene/pipeline/device/gpu_types.hpp"

namespace vorn::gpu {

// Live object counts of one device, by kind: a test proves with them that a closed drawing leaves
// no GPU memory behind.
enum class ObjectKind : std::uint8_t { Buffer, Texture, Sampler, BindGroup, RenderPipeline, ComputePipeline, Count };

struct ObjectCounters {
  std::array<std::atomic<std::int64_t>, static_cast<std::size_t>(ObjectKind::Count)> live{};
  std::atomic<std::uint64_t> buffer_bytes{0};
  std::int64_t count(ObjectKind k) const { return live[static_cast<std::size_t>(k)].load(); }
};

// Base of every device object: a label and a share of the device's counters.
class Object {
 public:
  Object(std::shared_ptr<ObjectCounters> counters, ObjectKind kind, std::string label)
      : counters_(std::move(counters)), kind_(kind), label_(std::move(label)) {
    if (counters_) counters_->live[static_cast<std::size_t>(kind_)].fetch_add(1);
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() {
    if (counters_) counters_->live[static_cast<std::size_t>(kind_)].fetch_sub(1);
  }
  const std::string& label() const { return label_; }

 private:
  std::shared_ptr<ObjectCounters> counters_;
  ObjectKind kind_;
  std::string label_;
};

class Buffer : public Object {
 public:
  Buffer(std::shared_ptr<ObjectCounters> counters, const BufferDesc& desc)
      : Object(counters, ObjectKind::Buffer, desc.label), size_(desc.size), usage_(desc.usage), counters_(counters) {
    if (counters_) counters_->buffer_bytes.fetch_add(size_);
  }
  ~Buffer() override {
    if (counters_) counters_->buffer_bytes.fetch_sub(size_);
  }
  std::uint64_t size() const { return size_; }
  std::uint32_t usage() const { return usage_; }

 private:
  std::uint64_t size_;
  std::uint32_t usage_;
  std::shared_ptr<ObjectCounters> counters_;
};

class Texture : public Object {
 public:
  Texture(std::shared_ptr<ObjectCounters> counters, const TextureDesc& desc)
      : Object(std::move(counters), ObjectKind::Texture, desc.label), desc_(desc) {}
  const TextureDesc& desc() const { return desc_; }
  std::uint32_t width() const { return desc_.width; }
  std::uint32_t height() const { return desc_.height; }

 private:
  TextureDesc desc_;
};

class Sampler : public Object {
 public:
  Sampler(std::shared_ptr<ObjectCounters> counters, const SamplerDesc& desc)
      : Object(std::move(counters), ObjectKind::Sampler, desc.label), desc_(desc) {}
  const SamplerDesc& desc() const { return desc_; }

 private:
  SamplerDesc desc_;
};

using BufferRef = std::shared_ptr<Buffer>;
using TextureRef = std::shared_ptr<Texture>;
using SamplerRef = std::shared_ptr<Sampler>;

// One resource of a bind group entry: a buffer range, a texture or a sampler.
struct BindingResource {
  std::uint32_t binding = 0;
  BufferRef buffer;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;  // 0: the whole buffer from offset
  TextureRef texture;
  SamplerRef sampler;
};

// A bind group keeps its resources alive; its layout says how each one is read.
class BindGroup : public Object {
 public:
  BindGroup(std::shared_ptr<ObjectCounters> counters, std::string label, std::shared_ptr<const BindGroupLayout> layout,
            std::vector<BindingResource> entries)
      : Object(std::move(counters), ObjectKind::BindGroup, std::move(label)),
        layout_(std::move(layout)),
        entries_(std::move(entries)) {}
  const BindGroupLayout& layout() const { return *layout_; }
  const std::vector<BindingResource>& entries() const { return entries_; }

 private:
  std::shared_ptr<const BindGroupLayout> layout_;
  std::vector<BindingResource> entries_;
};

using BindGroupRef = std::shared_ptr<BindGroup>;
using BindGroupLayoutRef = std::shared_ptr<const BindGroupLayout>;

// A shader module: program text with several entry points; each stage is compiled once per device
// and entry and shared by every pipeline that names it.
struct ShaderModule {
  std::string label;
  std::string source;
};
using ShaderModuleRef = std::shared_ptr<const ShaderModule>;

struct PipelineLayout {
  std::string label;
  std::vector<BindGroupLayoutRef> groups;
};

struct RenderPipelineDesc {
  std::string label;
  ShaderModuleRef module;
  std::string vertex_entry;
  std::string fragment_entry;  // empty: depth only
  std::vector<VertexBufferLayout> buffers;
  Topology topology = Topology::TriangleList;
  std::optional<DepthStencilState> depth_stencil;
  std::optional<ColorTargetState> color;  // none: no colour attachment
  std::uint32_t sample_count = 1;
  PipelineLayout layout;
};

struct ComputePipelineDesc {
  std::string label;
  ShaderModuleRef module;
  std::string entry;
  PipelineLayout layout;
};

class RenderPipeline : public Object {
 public:
  RenderPipeline(std::shared_ptr<ObjectCounters> counters, RenderPipelineDesc desc)
      : Object(std::move(counters), ObjectKind::RenderPipeline, desc.label), desc_(std::move(desc)) {}
  const RenderPipelineDesc& desc() const { return desc_; }

 private:
  RenderPipelineDesc desc_;
};

class ComputePipeline : public Object {
 public:
  ComputePipeline(std::shared_ptr<ObjectCounters> counters, ComputePipelineDesc desc)
      : Object(std::move(counters), ObjectKind::ComputePipeline, desc.label), desc_(std::move(desc)) {}
  const ComputePipelineDesc& desc() const { return desc_; }

 private:
  ComputePipelineDesc desc_;
};

using RenderPipelineRef = std::shared_ptr<RenderPipeline>;
using ComputePipelineRef = std::shared_ptr<ComputePipeline>;

struct CommandList;

// What the device reports when a program cannot be built: the program's label and the driver's log.
struct ShaderFailure {
  std::string label;
  std::string log;
};

class Device {
 public:
  virtual ~Device() = default;

  virtual const Limits& limits() const = 0;
  // The interface's own name for the uncaptured-error line ("OpenGL").
  virtual std::string_view backend_name() const = 0;

  // A buffer of desc.size bytes (at least 4); `contents` fills its start (the rest is zero).
  virtual BufferRef create_buffer(const BufferDesc& desc, std::span<const std::byte> contents = {}) = 0;
  // The same, its first `filled` bytes written in place by `fill` (which may share the work out to
  // other threads) instead of being copied from a list: the buffer is mapped at creation where the
  // interface allows. Every byte of the span must be written.
  virtual BufferRef create_buffer_filled(const BufferDesc& desc, std::uint64_t filled,
                                         const std::function<void(std::span<std::byte>)>& fill) {
    std::vector<std::byte> bytes(filled);
    fill(bytes);
    return create_buffer(desc, bytes);
  }
  // Writes the first `filled` bytes (at most its size) of a buffer made by create_buffer_filled in
  // place by `fill`, on the same terms. Lists made again for every view fill the buffers of the last
  // one: a software driver clears the storage of every new buffer, on the calling thread.
  virtual void fill_buffer(const Buffer& buffer, std::uint64_t filled,
                           const std::function<void(std::span<std::byte>)>& fill) {
    std::vector<std::byte> bytes(std::min(filled, buffer.size()));
    fill(bytes);
    write_buffer(buffer, 0, bytes);
  }
  virtual void write_buffer(const Buffer& buffer, std::uint64_t offset, std::span<const std::byte> data) = 0;
  virtual TextureRef create_texture(const TextureDesc& desc) = 0;
  // Writes rows of `bytes_per_row` bytes into the region (x, y, width, height) of mip level 0 of a
  // layer.
  virtual void write_texture(const Texture& texture, std::uint32_t layer, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                             std::uint32_t height, std::uint32_t bytes_per_row, std::span<const std::byte> data) = 0;
  virtual SamplerRef create_sampler(const SamplerDesc& desc) = 0;
  virtual BindGroupRef create_bind_group(std::string label, BindGroupLayoutRef layout,
                                         std::vector<BindingResource> entries) = 0;
  // A pipeline whose program does not build still comes back; it draws nothing, and the failure is
  // kept for shader_failure(). A device may build the program when a pass first sets the pipeline,
  // and report the failure only then.
  virtual RenderPipelineRef create_render_pipeline(RenderPipelineDesc desc) = 0;
  virtual ComputePipelineRef create_compute_pipeline(ComputePipelineDesc desc) = 0;

  // Runs the recorded passes in order.
  virtual void submit(const CommandList& commands) = 0;

  // Errors the GPU reports outside any call's result (validation, driver errors) go to the handler.
  virtual void set_error_handler(std::function<void(std::string_view)> handler) = 0;
  // The first program that failed to build, if any.
  virtual const std::optional<ShaderFailure>& shader_failure() const = 0;
  virtual const ObjectCounters& counters() const = 0;
};

template <class T>
std::span<const std::byte> as_bytes_of(const std::vector<T>& v) {
  return std::as_bytes(std::span<const T>(v));
}
template <class T>
std::span<const std::byte> as_bytes_of(const T& value) {
  return std::as_bytes(std::span<const T, 1>(&value, 1));
}

}  // namespace vorn::gpu
