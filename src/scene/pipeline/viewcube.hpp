#pragma once

// The ViewCube: a small chamfered orientation cube with a compass ring, drawn into its own
// multisampled target and composited into the viewport's top-right corner. Each of its 26 faces,
// edges and corners lights up when hovered.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vorn_core/geometry/uniforms.hpp"
#include "scene/pipeline/device/command_list.hpp"
#include "scene/pipeline/device/gpu_device.hpp"

namespace vorn::pipeline {

struct ViewCubeVertex {
  std::array<float, 3> pos{};
  std::array<float, 3> normal{};
  std::array<float, 3> color{};
  float region_f = 0.0f;  // region id / 25, or -1 for the ring
};
static_assert(sizeof(ViewCubeVertex) == 40);

struct ViewCubeUniforms {
  Mat4f view_proj{};
  Mat4f rotation{};
  std::array<float, 4> hover_region{-1.0f, 0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(ViewCubeUniforms) == 144);

struct ViewCubeMesh {
  std::vector<ViewCubeVertex> vertices;
  std::vector<std::uint32_t> indices;
};

inline constexpr std::array<float, 3> kViewCubeSurface{0.62f, 0.76f, 0.84f};
inline constexpr std::array<float, 3> kViewCubeHover{0.20f, 0.72f, 0.66f};
inline constexpr std::array<float, 4> kViewCubeOutline{0.05f, 0.08f, 0.13f, 1.0f};
inline constexpr float kViewCubeScale = 84.0f;

ViewCubeMesh view_cube_mesh();
ViewCubeMesh view_cube_ring();
// The outline of every region: edges used once within a region, as line pairs.
std::vector<std::array<float, 3>> region_outline_edges(const ViewCubeMesh& mesh);
// The projection onto the 129 x 129 ViewCube square (columns).
Mat4f view_cube_projection();
// Size rounded up to a multiple of 128 (at least 1 before rounding).
std::uint32_t view_cube_allocation(std::uint32_t requested);

// One label of the atlas: its rectangle in texture coordinates and its aspect (0s when not packed).
struct ViewCubeLabelEntry {
  float u_left = 0, v_top = 0, u_right = 0, v_bottom = 0, aspect = 0;
};

struct ViewCubeLabelVertex {
  std::array<float, 3> pos{};
  std::array<float, 2> uv{};
  std::array<float, 4> color{};
};
static_assert(sizeof(ViewCubeLabelVertex) == 36);

inline constexpr std::uint32_t kLabelAtlasWidth = 512;
inline constexpr std::uint32_t kLabelAtlasHeight = 256;

// A grey coverage image of one label.
struct LabelImage {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The platform's text rasteriser for the labels: one line of text to a coverage image, or none when
// the font machinery cannot be set up.
using LabelRasterizer = std::function<std::optional<LabelImage>(const std::string& text)>;
// The translation of an interface text.
using Translator = std::function<std::string(const std::string& english)>;

// Process-wide sources of the label rasteriser and the interface translation, installed by the
// application at start-up; a renderer made without its own takes these.
void set_default_label_rasterizer(LabelRasterizer rasterize);
void set_interface_translator(Translator tr);

std::array<std::string, 6> view_cube_face_labels(const Translator& tr);
// Packs the ten label images (six faces, N, E, S, W) into the 512 x 256 atlas, shelf by shelf.
struct LabelAtlas {
  std::vector<std::uint8_t> pixels;
  std::array<ViewCubeLabelEntry, 10> entries{};
};
LabelAtlas pack_label_atlas(const std::array<std::optional<LabelImage>, 10>& images);
std::optional<LabelAtlas> view_cube_label_atlas(const std::array<std::string, 6>& face_texts,
                                                const LabelRasterizer& rasterize);
// The label quads of one frame (at most 60 vertices), all in the label colour.
std::vector<ViewCubeLabelVertex> view_cube_label_quads(const std::array<ViewCubeLabelEntry, 10>& entries,
                                                       const Mat4f& cube_rotation, const Mat4f& ring_rotation,
                                                       const std::array<float, 4>& label_color);

class ViewCubeRenderer {
 public:
  ViewCubeRenderer(gpu::Device& device, gpu::TextureFormat target_format, LabelRasterizer rasterize = {},
                   Translator tr = {});

  void resize(gpu::Device& device, std::uint32_t width, std::uint32_t height);
  // The label colour is the drawing widget's, which suits its theme.
  void prepare(gpu::Device& device, const Mat4f& cube_rotation, const Mat4f& ring_rotation, bool hover_present,
               std::uint64_t hover_id, const std::array<float, 4>& label_color);
  // Records the cube, label, resolve and composite passes; the rectangle is in target pixels.
  void encode(gpu::CommandEncoder& encoder, const gpu::ColorTarget& target, std::int64_t x, std::int64_t y,
              std::uint32_t width, std::uint32_t height) const;

  std::uint32_t requested_width() const { return requested_[0]; }
  std::uint32_t requested_height() const { return requested_[1]; }
  std::array<std::uint32_t, 2> allocated() const { return allocated_; }
  std::uint32_t label_vertex_count() const { return label_vertices_; }
  const std::array<ViewCubeLabelEntry, 10>& label_entries() const { return entries_; }
  const gpu::TextureRef& resolve_texture() const { return resolve_; }

 private:
  void upload_atlas(gpu::Device& device, const LabelAtlas& atlas);

  gpu::TextureFormat format_;
  LabelRasterizer rasterize_;
  Translator tr_;
  gpu::BufferRef vb_, ring_vb_, line_vb_, ring_line_vb_, ib_, ring_ib_;
  std::uint32_t index_count_ = 0, ring_index_count_ = 0, line_count_ = 0, ring_line_count_ = 0;
  gpu::BufferRef ub_, ring_ub_;
  gpu::BindGroupLayoutRef bgl_;
  gpu::BindGroupRef bg_, ring_bg_;
  gpu::TextureRef depth_, msaa_, resolve_;
  gpu::BufferRef composite_uniform_;
  gpu::SamplerRef composite_sampler_;
  gpu::BindGroupLayoutRef composite_bgl_;
  gpu::BindGroupRef composite_bg_;
  gpu::RenderPipelineRef pipe_, line_pipe_, composite_pipe_;
  std::array<std::uint32_t, 2> requested_{1, 1};
  std::array<std::uint32_t, 2> allocated_{0, 0};
  // Labels.
  gpu::TextureRef text_atlas_;
  gpu::SamplerRef text_sampler_;
  gpu::BufferRef text_uniform_;
  gpu::BindGroupLayoutRef text_bgl_;
  gpu::BindGroupRef text_bg_;
  gpu::RenderPipelineRef text_pipe_;
  gpu::BufferRef text_vb_;
  std::uint32_t label_vertices_ = 0;
  std::array<std::string, 6> texts_;
  std::array<ViewCubeLabelEntry, 10> entries_{};
};

}  // namespace vorn::pipeline
