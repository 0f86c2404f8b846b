/*
 * Keeps one viewport's text ready to draw: its copy of the shared glyph atlas, and vertex buffers
 * for the texts, the preview and the highlighted glyphs. Uploading texts or a changed preview
 * first goes through ensure_text_atlas, which copies the atlas pixels under the source's lock when
 * their generation has moved, and then cuts the vertices into buffers the device can hold.
 * Highlights take another path: prepare_text gathers recoloured copies of the wires' glyphs and
 * leaves the atlas alone. The state lives in the caller's TextGpu, where the stored generation,
 * stale flag, preview list and epoch decide what can be reused.
 */
#include "scene/pipeline/text_gpu.hpp"

#include <algorithm>
#include <chrono>

#include "zaruziru/trace/perf_trace.hpp"
#include "scene/pipeline/pipeline_tables.hpp"
#include "scene/pipeline/shaders/shader_sources.hpp"

namespace vorn::pipeline {

// Returns the normal text pipeline first and the highlight pipeline second; both share one shader
// module and one layout, so the same bind groups serve either.
std::pair<gpu::RenderPipelineRef, gpu::RenderPipelineRef> text_pipelines(gpu::Device& device,
                                                                         const gpu::BindGroupLayoutRef& uniform_layout,
                                                                         const gpu::BindGroupLayoutRef& atlas_layout,
                                                                         gpu::TextureFormat color_format,
                                                                         std::uint32_t sample_count) {
  const gpu::ShaderModuleRef module = program("text.shader", shaders::text(), true);
  gpu::RenderPipelineDesc d;
  d.module = module;
  d.vertex_entry = "vs_main";
  d.fragment_entry = "fs_main";
  d.buffers = {text_vertex_layout()};
  d.color = gpu::ColorTargetState{color_format, gpu::kAlphaBlending, true};
  d.sample_count = sample_count;
  d.layout = {"text.pipeline.layout", {uniform_layout, atlas_layout}};
  // The copy is taken once the shared settings are in place. A setting added below this line
  // reaches just one of the two pipelines.
  gpu::RenderPipelineDesc highlight = d;
  d.label = "text.pipeline";
  d.depth_stencil = gpu::standard_stencil(true, gpu::CompareFunction::LessEqual);
  highlight.label = "text.highlight.pipeline";
  // Highlighted glyphs lie exactly where the normal ones do, so comparing with Always lets them
  // show whatever depth is already stored there.
  highlight.depth_stencil = gpu::standard_stencil(false, gpu::CompareFunction::Always);
  return {device.create_render_pipeline(std::move(d)), device.create_render_pipeline(std::move(highlight))};
}

TextAtlasResources atlas_resources(gpu::Device& device, const TextAtlasPixels& atlas,
                                   const gpu::BindGroupLayoutRef& atlas_layout, bool* complete) {
  TextAtlasResources r;
  if (complete) *complete = atlas.width > 0 && atlas.height > 0 && !atlas.pages.empty();
  // Sizes and layer count are raised to at least 1, so an empty atlas still yields a valid texture
  // and bind group. `complete` is false in that case, which makes the caller try again.
  const auto layers = static_cast<std::uint32_t>(std::max<std::size_t>(atlas.pages.size(), 1));
  r.texture = device.create_texture({"text.atlas.texture", std::max(atlas.width, 1u), std::max(atlas.height, 1u), true,
                                     layers, 1, gpu::TextureFormat::R8Unorm,
                                     gpu::TextureUsage::CopyDst | gpu::TextureUsage::TextureBinding});
  const std::uint64_t page_bytes = static_cast<std::uint64_t>(atlas.width) * atlas.height;
  for (std::uint32_t layer = 0; layer < atlas.pages.size(); ++layer) {
    const std::span<const std::uint8_t> page = atlas.pages[layer];
    if (page.size() < page_bytes || page_bytes == 0) {
      if (complete) *complete = false;  // a short page is left blank
      continue;
    }
    device.write_texture(*r.texture, layer, 0, 0, atlas.width, atlas.height, atlas.width, std::as_bytes(page));
  }
  r.sampler = device.create_sampler({"text.atlas.sampler",
                                     {gpu::AddressMode::ClampToEdge, gpu::AddressMode::ClampToEdge,
                                      gpu::AddressMode::ClampToEdge},
                                     gpu::FilterMode::Linear, gpu::FilterMode::Linear, gpu::FilterMode::Nearest,
                                     std::nullopt, 0.0f, 32.0f});
  r.bind_group = device.create_bind_group("text.atlas.bind_group", atlas_layout,
                                          {{0, nullptr, 0, 0, r.texture, nullptr}, {1, nullptr, 0, 0, nullptr, r.sampler}});
  return r;
}

// With no usable source it returns false and leaves the current atlas, if there is one, as it is.
bool ensure_text_atlas(TextGpu& text, gpu::Device& device, const TextAtlasSource& source,
                       const gpu::BindGroupLayoutRef& atlas_layout) {
  if (!source.generation || !source.read_locked) return false;
  const std::uint64_t seen = source.generation();
  // This test needs no lock, so a frame with an unchanged atlas never waits for the font code.
  if (text.atlas && !text.atlas_stale && seen == text.atlas_generation) return false;
  bool rebuilt = false;
  const bool read = source.read_locked([&](const TextAtlasPixels& pixels, std::uint64_t generation) {
    // The generation may have moved between the first test and the lock, so the test is repeated
    // with the value that belongs to these pixels. That value is stored too, not `seen`.
    if (text.atlas && !text.atlas_stale && generation == text.atlas_generation) return;
    bool complete = false;
    text.atlas = atlas_resources(device, pixels, atlas_layout, &complete);
    text.atlas_generation = generation;
    text.atlas_stale = !complete;
    rebuilt = true;
  });
  // A writer failed while holding the lock, or the pixels were not whole: keep drawing with what there
  // is, and upload the atlas whole at the next frame even when the counter does not move again.
  if (!read) text.atlas_stale = true;
  return rebuilt;
}

TextVertexBuffer text_vertex_buffer(gpu::Device& device, std::span<const TextVertex> vertices) {
  // Counts are stored in 32 bits, hence the second bound. Rounding down to a multiple of 3 keeps
  // triangles whole: if 19 vertices fit, a chunk is 18, and 42 vertices become buffers of 18, 18
  // and 6.
  const std::uint64_t fit = std::min<std::uint64_t>(device.limits().max_buffer_size / sizeof(TextVertex), 0xffffffffu);
  const std::uint64_t chunk = fit - fit % 3;
  TextVertexBuffer out;
  // The device cannot hold even one triangle. Without this return the loop would step by 0 and
  // never end.
  if (chunk == 0) return out;
  for (std::uint64_t first = 0; first < vertices.size(); first += chunk) {
    const std::span<const TextVertex> part = vertices.subspan(first, std::min<std::uint64_t>(chunk, vertices.size() - first));
    out.buffers.push_back(
        device.create_buffer({"text.vbuf", part.size_bytes(), gpu::BufferUsage::Vertex}, std::as_bytes(part)));
    out.counts.push_back(static_cast<std::uint32_t>(part.size()));
  }
  out.count = vertices.size();
  return out;
}

void upload_text_vertices(TextGpu& text, gpu::Device& device, const TextAtlasSource& source,
                          const gpu::BindGroupLayoutRef& atlas_layout, std::span<const TextVertex> vertices) {
  const zaruziru::PerfTimer timer;
  ensure_text_atlas(text, device, source, atlas_layout);
  text.text = text_vertex_buffer(device, vertices);
  timer.trace("[perf] text-upload {:>7.1f}ms vertices={}", vertices.size());
}

void upload_preview_text_vertices(TextGpu& text, gpu::Device& device, const TextAtlasSource& source,
                                  const gpu::BindGroupLayoutRef& atlas_layout,
                                  const std::shared_ptr<const std::vector<TextVertex>>& preview) {
  // The count is set before the early returns because it alone hides or shows a kept buffer. A
  // preview that goes to null and comes back as the same list gets its count restored here and
  // needs no upload.
  text.preview.count = preview ? preview->size() : 0;
  if (text.preview.count == 0) return;  // the old buffer may stay; it is not drawn
  const std::uint64_t epoch = source.layout_epoch ? source.layout_epoch() : 0;
  // Lists are compared by pointer, not by content. Since preview_list shares ownership, the
  // address cannot be reused by another list meanwhile; the epoch starts unset, so the first
  // preview always uploads.
  if (text.preview_epoch == epoch && text.preview_list == preview) return;
  ensure_text_atlas(text, device, source, atlas_layout);
  text.preview = text_vertex_buffer(device, *preview);
  text.preview_list = preview;
  text.preview_epoch = epoch;
}

namespace {

// Sorting serves the binary search in highlight_text_vertices, and dropping duplicates keeps an
// entity's glyphs from being added twice: {7, 3, 7} becomes {3, 7}.
std::vector<zaruziru::Handle> sorted_handles(HandleSet set) {
  std::vector<zaruziru::Handle> list(set.begin(), set.end());
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  return list;
}

// Works on copies, so the wire's own vertices stay unchanged. Each vertex keeps its alpha and
// loses its colour.
void append_recoloured(std::vector<TextVertex>& out, const WireModel& wire, const std::array<float, 3>& rgb) {
  for (TextVertex v : wire.text_verts) {
    v.color = {rgb[0], rgb[1], rgb[2], v.color[3]};
    out.push_back(v);
  }
}

}  // namespace

std::vector<TextVertex> highlight_text_vertices(std::span<const WireModel> wires, const HandleSet& selected,
                                                const HandleSet& hovered, std::span<const WireModel> annotation_context,
                                                const HandleWireTable& handle_wires) {
  std::vector<TextVertex> out;
  const std::vector<zaruziru::Handle> selected_sorted = sorted_handles(selected);
  const auto visit = [&](zaruziru::Handle h, const std::array<float, 3>& rgb) {
    // Handles without wires add nothing, and a position beyond the wire list is dropped instead of
    // being read.
    const auto it = handle_wires.find(h);
    if (it == handle_wires.end()) return;
    for (const std::uint32_t position : it->second)
      if (position < wires.size()) append_recoloured(out, wires[position], rgb);
  };
  for (const zaruziru::Handle h : selected_sorted) visit(h, kSelectedHighlight);
  // An entity both selected and hovered appears once, in the selection colour.
  for (const zaruziru::Handle h : sorted_handles(hovered))
    if (!std::binary_search(selected_sorted.begin(), selected_sorted.end(), h)) visit(h, kHoveredHighlight);
  // Context wires are not looked up by handle; their own flag picks the colour.
  for (const WireModel& w : annotation_context)
    append_recoloured(out, w, w.selected ? kSelectedHighlight : kHoveredHighlight);
  return out;
}

void prepare_text(TextGpu& text, gpu::Device& device, std::span<const WireModel> wires, const HandleSet& selected,
                  const HandleSet& hovered, std::span<const WireModel> annotation_context,
                  const HandleWireTable& handle_wires) {
  // Clearing the highlight drops its buffers, so glyphs of an earlier selection are not drawn
  // again.
  if (selected.empty() && hovered.empty() && annotation_context.empty()) {
    text.highlight = {};
    return;
  }
  const zaruziru::PerfTimer timer;
  const std::vector<TextVertex> vertices =
      highlight_text_vertices(wires, selected, hovered, annotation_context, handle_wires);
  text.highlight = text_vertex_buffer(device, vertices);
  timer.trace("[perf] text-highlight {:>7.1f}ms vertices={}", vertices.size());
}

}  // namespace vorn::pipeline
