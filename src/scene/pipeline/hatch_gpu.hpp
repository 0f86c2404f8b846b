#pragma once

// Hatch, solid and gradient fills on the GPU: each fill is drawn as the triangles of its interior
// (or, when its boundary gives none, as one rectangle over it, the program then deciding per pixel
// whether a pixel is inside), and the fill programs colour it and find the pattern lines. Devices
// with five storage buffers per stage draw all fills of a list with one call (storage path); others
// give each fill a small data texture (texture path).
//
// The per-pixel boundary test walks every boundary edge, and the rectangle is several times the
// boundary's box: on a software rasteriser a fill of a thousand edges over the screen took seconds a
// frame. The interior triangles cost only the pixels inside, each without the edge walk.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <span>
#include <vector>

#include "vorn_core/geometry/hatch_model.hpp"
#include "vorn_core/geometry/uniforms.hpp"
#include "scene/pipeline/device/command_list.hpp"
#include "scene/pipeline/device/gpu_device.hpp"
#include "scene/pipeline/wire_lod.hpp"

namespace vorn::pipeline {

enum class HatchPath : std::uint8_t { Storage, Texture };

// The separator written in place of every non-finite boundary point: loops end where |x| or |y|
// reaches 1e29. A finite value, since some drivers fold a NaN self-comparison to true.
inline constexpr float kBoundarySeparator = 1e30f;
inline constexpr std::uint32_t kMaxHatchBoundaryVerts = 1024;
inline constexpr std::uint32_t kMaxFamilies = 16;
inline constexpr std::uint32_t kMaxDashes = 128;

struct LineFamilyGpu {
  float cos_a = 1.0f;
  float sin_a = 0.0f;
  float x0 = 0.0f;
  float y0 = 0.0f;
  float dx = 1.0f;
  float dy = 0.0f;
  float perp_step = 1.0f;
  float along_step = 1.0f;
  float line_width = 0.0f;
  float period = 0.0f;
  std::uint32_t n_dashes = 0;
  std::uint32_t dash_off = 0;
};
static_assert(sizeof(LineFamilyGpu) == 48);

// Per-fill uniforms of the uniform program (wipeouts).
struct WipeoutUniforms {
  std::array<float, 4> color{};
  std::array<float, 4> color2{};
  std::uint32_t mode = 0;
  std::uint32_t vcount = 0;
  float angle_offset = 0.0f;
  float scale = 1.0f;
  float grad_cos = 0.0f;
  float grad_sin = 0.0f;
  float grad_min = 0.0f;
  float grad_range = 1.0f;
  std::array<float, 2> origin{};
  std::array<float, 2> origin_low{};
  float draw_depth = 0.0f;
  float _pad0 = 0.0f;
  std::array<float, 2> _pad1{};
};
static_assert(sizeof(WipeoutUniforms) == 96);
static_assert(offsetof(WipeoutUniforms, mode) == 32);
static_assert(offsetof(WipeoutUniforms, grad_cos) == 48);
static_assert(offsetof(WipeoutUniforms, origin) == 64);
static_assert(offsetof(WipeoutUniforms, origin_low) == 72);
static_assert(offsetof(WipeoutUniforms, draw_depth) == 80);

// Per-fill uniforms of the data-texture program.
struct HatchTextureUniforms {
  std::array<float, 4> color{};
  std::array<float, 4> color2{};
  std::uint32_t mode = 0;  // base mode, gradient kind << 8, invert << 12, kInteriorDrawn
  std::uint32_t vcount = 0;
  float angle_offset = 0.0f;
  float scale = 1.0f;
  float grad_cos = 0.0f;
  float grad_sin = 0.0f;
  float grad_min = 0.0f;
  float grad_range = 1.0f;
  std::array<float, 2> origin{};
  std::array<float, 2> origin_low{};
  std::uint32_t n_families = 0;
  std::uint32_t fam_off = 0;
  std::uint32_t dash_off = 0;
  std::uint32_t tex_width = 1024;
};
static_assert(sizeof(HatchTextureUniforms) == 96);
static_assert(offsetof(HatchTextureUniforms, n_families) == 80);
static_assert(offsetof(HatchTextureUniforms, tex_width) == 92);

// The uniform program's pattern block: 16 families and 128 dash values.
struct FamilyBatch {
  std::array<LineFamilyGpu, kMaxFamilies> families{};
  std::array<float, kMaxDashes> dash_values{};
  std::uint32_t n_families = 0;
  std::array<std::uint32_t, 3> _pad{};
};
static_assert(sizeof(FamilyBatch) == 1296);

// The batched program's per-fill record.
struct HatchInstance {
  std::array<float, 4> color{};
  std::array<float, 4> color2{};
  std::array<float, 4> aabb{};
  std::array<float, 2> world_origin{};
  std::array<float, 2> world_origin_low{};
  float angle_offset = 0.0f;
  float scale = 1.0f;
  float grad_cos = 0.0f;
  float grad_sin = 0.0f;
  float grad_min = 0.0f;
  float grad_range = 1.0f;
  std::uint32_t mode = 0;
  std::uint32_t visible = 1;
  std::uint32_t boundary_offset = 0;
  std::uint32_t boundary_count = 0;
  std::uint32_t family_offset = 0;
  std::uint32_t family_count = 0;
  float draw_depth = 0.0f;
  std::uint32_t poly_test = 1;
  std::uint32_t grad_kind = 0;
  std::uint32_t _pad2 = 0;
};
static_assert(sizeof(HatchInstance) == 128);
static_assert(offsetof(HatchInstance, aabb) == 32);
static_assert(offsetof(HatchInstance, world_origin) == 48);
static_assert(offsetof(HatchInstance, angle_offset) == 64);
static_assert(offsetof(HatchInstance, mode) == 88);
static_assert(offsetof(HatchInstance, boundary_offset) == 96);
static_assert(offsetof(HatchInstance, draw_depth) == 112);
static_assert(offsetof(HatchInstance, grad_kind) == 120);

struct HatchVertex {
  std::array<float, 2> local_xy{};
  std::uint32_t instance_index = 0;
};
static_assert(sizeof(HatchVertex) == 12);

// Set in the texture path's mode word when the vertices are the fill's interior triangles: the
// program then skips the boundary test.
inline constexpr std::uint32_t kInteriorDrawn = 1u << 16;

// Gradient direction (or radial centre), start and range of one fill.
struct GradientParams {
  float grad_cos = 0.0f;
  float grad_sin = 0.0f;
  float grad_min = 0.0f;
  float grad_range = 1.0f;
};

// Fill-local rectangle (xmin, ymin, xmax, ymax) covering the boundary with the pattern's margin.
std::array<float, 4> covering_rectangle(const HatchModel& model);
// Base mode: Pattern 0, Solid 1, Gradient 2 (linear kinds) or 3 (spherical, hemispherical).
std::uint32_t hatch_mode(const HatchFillKind& kind);
GradientParams gradient_params(const HatchModel& model);
// The families of a pattern with their dashes appended to `dashes`.
std::vector<LineFamilyGpu> hatch_families(const HatchModel& model, std::vector<float>& dashes);
// The boundary as (x, y, 0, 0) entries, non-finite points as separators.
std::vector<std::array<float, 4>> boundary_entries(const HatchModel& model);
std::size_t boundary_point_count(const HatchModel& model);

// The texture path's per-fill data: uniforms, the texel list (width 1024, padded), its rectangle and
// the vertices drawn: the interior triangles (interior_of), or the rectangle's six corners when there
// are none.
struct TexturePathData {
  HatchTextureUniforms uniforms;
  std::vector<std::array<float, 4>> texels;
  std::uint32_t texture_height = 1;
  std::array<float, 4> rectangle{};
  std::vector<std::array<float, 4>> vertices;  // x, y, 0, draw depth
};
TexturePathData texture_path_data(const HatchModel& model);

// The storage path's batch contents.
struct HatchBatchData {
  std::vector<HatchInstance> instances;
  std::vector<std::array<float, 4>> boundary;
  std::vector<LineFamilyGpu> families;
  std::vector<float> dashes;
  std::vector<HatchVertex> vertices;
  std::vector<std::uint32_t> visibility;
  std::vector<std::array<float, 4>> world_boxes;
  std::vector<std::uint32_t> first_vertices;  // by fill, and the vertex count at the end
};
// A fill takes its interior triangles while the batch's vertices, with six for every later fill,
// stay within `max_vertices`; the others keep their rectangles.
HatchBatchData hatch_batch_data(std::span<const HatchModel* const> models, std::uint64_t max_vertices);

// A fill drawn by its interior whose boundary runs on curves: what its re-sampling for a view needs.
struct RefinableFill {
  HatchModel fill;  // its origin, boundary and curves; no pattern or interior
  std::array<float, 4> world_box{};
};
// The fill's part for re-sampling, none when its boundary runs on no curve.
std::optional<RefinableFill> refinable_fill(const HatchModel& model);
// The triangles of a fill re-sampled for the view; empty when the view draws it from its stored ones.
std::vector<std::array<float, 2>> refined_fill_triangles(const RefinableFill& fill, const PlanScreenMap& map);

struct HatchTextureRecord {
  gpu::BufferRef vertex_buffer;   // "hatch.texture.vbuf"
  gpu::BufferRef uniform_buffer;  // "hatch.texture.uniform"
  gpu::TextureRef data_texture;   // "hatch.texture.data_tex"
  gpu::BindGroupRef bind_group;   // "hatch.texture.bind_group1"
  std::uint32_t vertex_count = 0;
  std::optional<RefinableFill> refinable;
  float draw_depth = 0.0f;
  // The interior re-sampled for the current view, drawn in the place of the stored one.
  gpu::BufferRef refined_vertex_buffer;  // "hatch.texture.refined"
  std::uint32_t refined_vertex_count = 0;
};

struct HatchBatch {
  std::vector<std::uint32_t> visibility;
  std::vector<std::array<float, 4>> world_boxes;
  gpu::BufferRef vertex_buffer;  // "hatch.vertex"
  gpu::BufferRef instances, boundary, families, dashes, visibility_buffer;
  gpu::BindGroupRef bind_group;  // "hatch.bg"
  std::uint32_t vertex_count = 0;  // the interiors' triangles, six for a fill drawn by its rectangle
  std::vector<std::uint32_t> first_vertices;  // by fill, and the vertex count at the end
  // The fills drawn by their interiors whose boundaries run on curves, by fill.
  std::vector<std::pair<std::uint32_t, RefinableFill>> refinable;
  // The fills the current view draws re-sampled, in fill order: their triangles in
  // `refined_vertex_buffer` ("hatch.refined"), drawn each in the place of its stored ones.
  struct Refined {
    std::uint32_t fill = 0;
    std::uint32_t first = 0, count = 0;
  };
  std::vector<Refined> refined;
  gpu::BufferRef refined_vertex_buffer;
};

struct HatchGpu {
  HatchPath path = HatchPath::Texture;
  std::vector<HatchTextureRecord> main_list, preview_list;
  std::optional<HatchBatch> main_batch, preview_batch;
  gpu::RenderPipelineRef pipeline;
  gpu::BindGroupLayoutRef group1_layout;

  // An empty state with the pipeline of the path the storage-buffer limit selects.
  static HatchGpu pipelines(gpu::Device& device, const gpu::BindGroupLayoutRef& uniform_layout,
                            gpu::TextureFormat color_format, std::uint32_t storage_buffers_per_stage);

  // Replace the main (or preview) list or batch by the fills of `models` with more than two boundary
  // points; returns how many were prepared.
  std::size_t upload_hatches(gpu::Device& device, std::span<const HatchModel> models);
  std::size_t upload_preview_hatches(gpu::Device& device, std::span<const HatchModel> models);

  // The view step of the main fills: the storage path's visibility (returning the batch's instance
  // count) and, with `curves` (an orthographic view), the fills re-sampled on their curves.
  // With `areas` (pixel rectangles as min x, min y, max x, max y), a fill outside all of them is left
  // out too.
  std::size_t prepare(gpu::Device& device, const Mat4f& view_proj, const std::array<double, 3>& eye, float width,
                      float height, std::span<const std::array<float, 4>> areas = {},
                      const std::optional<PlanScreenMap>& curves = std::nullopt);

  void draw(gpu::CommandEncoder& encoder, const gpu::BindGroupRef& uniform_group, std::uint32_t stencil_reference) const;
};

HatchTextureRecord texture_path_buffers(gpu::Device& device, const HatchModel& model,
                                        const gpu::BindGroupLayoutRef& layout);
HatchBatch build_hatch_buffers(gpu::Device& device, const gpu::BindGroupLayoutRef& layout,
                               std::span<const HatchModel* const> models);

}  // namespace vorn::pipeline
