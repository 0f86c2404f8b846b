#pragma once

// The text pass: the GPU copy of the shared signed-distance-field glyph atlas, the three text vertex
// buffers of a viewport (its texts, its preview texts, the highlighted glyphs) and the two text
// pipelines.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "scene/pipeline/device/gpu_device.hpp"

namespace vorn::pipeline {

// The atlas pixels as the shared atlas holds them: `pages` single-channel pages of width x height
// bytes each, rows from the top. A glyph on page p carries the page in its u as an offset of 2 p.
struct TextAtlasPixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::span<const std::uint8_t>> pages;
};

// How the renderer reaches the shared glyph atlas without knowing its owner.
struct TextAtlasSource {
  // Moves on every change of the atlas pixels or glyph places (read without the lock).
  std::function<std::uint64_t()> generation;
  // Moves when earlier glyph quads' texture coordinates stop holding (the atlas was resized).
  std::function<std::uint64_t()> layout_epoch;
  // Calls `read` with the pixels under the atlas lock and returns true, or returns false at once when
  // a writer failed while holding the lock (the pixels may be half written). `read` gets the
  // generation read under the lock as well.
  std::function<bool(const std::function<void(const TextAtlasPixels&, std::uint64_t)>& read)> read_locked;
};

struct TextAtlasResources {
  gpu::TextureRef texture;  // "text.atlas.texture"
  gpu::SamplerRef sampler;  // "text.atlas.sampler"
  gpu::BindGroupRef bind_group;  // "text.atlas.bind_group"
};

// A list of TextVertex records (52 bytes each) in as many vertex buffers "text.vbuf" of whole
// triangles as the device's buffer size asks (the texts of a large drawing pass what one buffer may
// hold), with the vertex count of each and of the whole list.
struct TextVertexBuffer {
  std::vector<gpu::BufferRef> buffers;  // none for an empty list
  std::vector<std::uint32_t> counts;
  std::uint64_t count = 0;

  bool drawn() const { return !buffers.empty() && count > 0; }
};

// The text state of one viewport.
struct TextGpu {
  std::optional<TextAtlasResources> atlas;
  std::uint64_t atlas_generation = 0;
  // A whole upload failed earlier: the next frame uploads the atlas again whatever the counters say.
  bool atlas_stale = false;
  TextVertexBuffer text;
  TextVertexBuffer preview;
  std::shared_ptr<const std::vector<TextVertex>> preview_list;  // the list the preview buffer was built from
  std::optional<std::uint64_t> preview_epoch;
  TextVertexBuffer highlight;

  // Text pipelines of the viewport.
  gpu::RenderPipelineRef pipeline;            // "text.pipeline"
  gpu::RenderPipelineRef highlight_pipeline;  // "text.highlight.pipeline"
};

// A set of entity handles; the builders visit it in ascending handle order, so that what they build
// never depends on how the caller's set was ordered.
using HandleSet = std::span<const zaruziru::Handle>;
// Entity handle to the positions of its wires in the viewport's wire list.
using HandleWireTable = std::unordered_map<zaruziru::Handle, std::vector<std::uint32_t>>;

inline constexpr std::array<float, 3> kSelectedHighlight{0.15f, 0.55f, 1.0f};
inline constexpr std::array<float, 3> kHoveredHighlight{0.95f, 0.55f, 0.10f};

// The two text pipelines on the viewer's uniform layout and the atlas layout.
std::pair<gpu::RenderPipelineRef, gpu::RenderPipelineRef> text_pipelines(gpu::Device& device,
                                                                         const gpu::BindGroupLayoutRef& uniform_layout,
                                                                         const gpu::BindGroupLayoutRef& atlas_layout,
                                                                         gpu::TextureFormat color_format,
                                                                         std::uint32_t sample_count);

// Texture, sampler and bind group of the atlas pixels; `complete` tells whether every page was whole.
TextAtlasResources atlas_resources(gpu::Device& device, const TextAtlasPixels& atlas,
                                   const gpu::BindGroupLayoutRef& atlas_layout, bool* complete = nullptr);

// Makes the view's atlas match the shared atlas; true when it rebuilt the resources (the viewport's
// recorded frame is then stale).
bool ensure_text_atlas(TextGpu& text, gpu::Device& device, const TextAtlasSource& source,
                       const gpu::BindGroupLayoutRef& atlas_layout);

// Buffers holding exactly the vertices; none for an empty list.
TextVertexBuffer text_vertex_buffer(gpu::Device& device, std::span<const TextVertex> vertices);

void upload_text_vertices(TextGpu& text, gpu::Device& device, const TextAtlasSource& source,
                          const gpu::BindGroupLayoutRef& atlas_layout, std::span<const TextVertex> vertices);
void upload_preview_text_vertices(TextGpu& text, gpu::Device& device, const TextAtlasSource& source,
                                  const gpu::BindGroupLayoutRef& atlas_layout,
                                  const std::shared_ptr<const std::vector<TextVertex>>& preview);

// The glyphs of selected, hovered and annotation-context entities recoloured, in that order.
std::vector<TextVertex> highlight_text_vertices(std::span<const WireModel> wires, const HandleSet& selected,
                                                const HandleSet& hovered, std::span<const WireModel> annotation_context,
                                                const HandleWireTable& handle_wires);
void prepare_text(TextGpu& text, gpu::Device& device, std::span<const WireModel> wires, const HandleSet& selected,
                  const HandleSet& hovered, std::span<const WireModel> annotation_context,
                  const HandleWireTable& handle_wires);

}  // namespace vorn::pipeline
