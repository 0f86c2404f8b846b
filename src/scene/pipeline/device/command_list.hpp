#pragma once

// Recorded GPU work: a list of render and compute passes, each with its attachments and commands.
// Recording makes no device call; the device runs the list at submit. Commands hold their objects,
// so that everything a frame draws lives until the frame has run.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "scene/pipeline/device/gpu_device.hpp"

namespace vorn::gpu {

// The widget's own framebuffer: rows from the bottom as the window system shows them. Every other
// target is a texture with row 0 at the top.
struct SurfaceTarget {
  std::uint32_t framebuffer = 0;
  std::uint32_t width = 1;
  std::uint32_t height = 1;
};

// Where a colour pass draws: a texture, or the surface.
struct ColorTarget {
  TextureRef texture;
  std::optional<SurfaceTarget> surface;
  std::uint32_t width() const { return texture ? texture->width() : surface->width; }
  std::uint32_t height() const { return texture ? texture->height() : surface->height; }
};

enum class LoadOp : std::uint8_t { Load, Clear };
enum class StoreOp : std::uint8_t { Store, Discard };

// A rectangle of a target in pixels, rows from the top.
struct Rect {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// A region of one texture written into another of the same format and sample count.
struct TextureCopy {
  TextureRef source;
  TextureRef destination;
  std::uint32_t source_x = 0, source_y = 0;
  std::uint32_t destination_x = 0, destination_y = 0;
  std::uint32_t width = 0, height = 0;
};

struct ColorAttachment {
  ColorTarget target;
  LoadOp load = LoadOp::Load;
  std::array<double, 4> clear{0, 0, 0, 0};
  StoreOp store = StoreOp::Store;
  TextureRef resolve_target;  // the multisampled colour is resolved into it at the end of the pass
};

struct DepthStencilAttachment {
  TextureRef texture;
  LoadOp depth_load = LoadOp::Load;
  float depth_clear = 1.0f;
  StoreOp depth_store = StoreOp::Store;
  bool has_stencil = true;
  LoadOp stencil_load = LoadOp::Load;
  std::uint32_t stencil_clear = 0;
  StoreOp stencil_store = StoreOp::Store;
};

struct SetPipeline {
  RenderPipelineRef pipeline;
};
struct SetComputePipeline {
  ComputePipelineRef pipeline;
};
struct SetBindGroup {
  std::uint32_t index = 0;
  BindGroupRef group;
};
struct SetVertexBuffer {
  std::uint32_t slot = 0;
  BufferRef buffer;
  std::uint64_t offset = 0;
};
struct SetIndexBuffer {
  BufferRef buffer;  // u32 indices
};
struct SetViewport {
  float x = 0, y = 0, width = 1, height = 1, min_depth = 0, max_depth = 1;
};
struct SetScissor {
  std::uint32_t x = 0, y = 0, width = 1, height = 1;
};
struct SetStencilReference {
  std::uint32_t reference = 0;
};
struct Draw {
  std::uint32_t vertex_count = 0, instance_count = 1, first_vertex = 0, first_instance = 0;
};
struct DrawIndexed {
  std::uint32_t index_count = 0, instance_count = 1, first_index = 0;
  std::int32_t base_vertex = 0;
  std::uint32_t first_instance = 0;
};
struct DrawIndirect {
  BufferRef buffer;
  std::uint64_t offset = 0;
};
struct DrawIndexedIndirect {
  BufferRef buffer;
  std::uint64_t offset = 0;
};
struct Dispatch {
  std::uint32_t x = 1, y = 1, z = 1;
};

using Command = std::variant<SetPipeline, SetComputePipeline, SetBindGroup, SetVertexBuffer, SetIndexBuffer, SetViewport,
                             SetScissor, SetStencilReference, Draw, DrawIndexed, DrawIndirect, DrawIndexedIndirect, Dispatch>;

struct Pass {
  std::string label;
  bool compute = false;
  std::optional<ColorAttachment> color;
  std::optional<DepthStencilAttachment> depth_stencil;
  std::vector<Command> commands;
  // A render pass confined to this part of its targets: its clears, draws and resolve leave every
  // pixel outside it as it was (a scissor of the pass's own meets it).
  std::optional<Rect> area;
  // A copy pass: the copy alone, no attachments or commands.
  std::optional<TextureCopy> copy;
};

struct CommandList {
  std::vector<Pass> passes;

  // Draw commands of every pass, or of the passes with this label.
  std::size_t draw_count() const;
  std::size_t draw_count(std::string_view pass_label) const;
  std::vector<std::string> pass_labels() const;
};

// Records passes: begin a pass, add commands to it, begin the next.
class CommandEncoder {
 public:
  Pass& begin_render_pass(std::string label, std::optional<ColorAttachment> color,
                          std::optional<DepthStencilAttachment> depth_stencil);
  Pass& begin_compute_pass(std::string label);
  Pass& begin_copy_pass(std::string label, TextureCopy copy);
  void add(Command command);

  const CommandList& list() const { return list_; }
  CommandList finish() { return std::move(list_); }

 private:
  CommandList list_;
};

}  // namespace vorn::gpu
