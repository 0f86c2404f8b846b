#pragma once

// The GPU records of 3-D meshes: vertices, instances, batches with the entity ranges they hold, the
// culling buffers and the mesh state of a viewport.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "scene/pipeline/device/gpu_device.hpp"

namespace vorn::scene {
struct MeshMaterial;
}  // namespace vorn::scene

namespace vorn::pipeline {

struct MeshVertex {
  std::array<float, 3> position{};
  std::array<float, 3> normal{0.0f, 1.0f, 0.0f};
  std::array<float, 4> color{};
  std::array<float, 3> position_low{};
  std::array<float, 4> material{0.5f, 0.0f, 0.0f, 0.0f};   // gloss, reflectivity, self illumination, luminance
  std::array<float, 4> specular{0.08f, 0.08f, 0.08f, 1.0f};  // specular RGB, refraction index
  std::array<float, 2> uv_diffuse{};
  std::array<float, 4> ambient{0.3f, 0.3f, 0.3f, 0.0f};      // ambient RGB, translucence
  std::array<float, 4> advanced{1.0f, 1.0f, 1.0f, 1.0f};
  std::array<std::uint32_t, 4> flags{0, 127, 0, 0};          // illumination model, channels, mode, luminance mode
  std::array<float, 2> uv_specular{};
  std::array<float, 2> uv_reflection{};
  std::array<float, 2> uv_opacity{};
  std::array<float, 2> uv_bump{};
  std::array<float, 2> uv_refraction{};
  std::array<float, 2> uv_normal{};
};
static_assert(sizeof(MeshVertex) == 188);
static_assert(offsetof(MeshVertex, color) == 24);
static_assert(offsetof(MeshVertex, position_low) == 40);
static_assert(offsetof(MeshVertex, material) == 52);
static_assert(offsetof(MeshVertex, specular) == 68);
static_assert(offsetof(MeshVertex, uv_diffuse) == 84);
static_assert(offsetof(MeshVertex, ambient) == 92);
static_assert(offsetof(MeshVertex, advanced) == 108);
static_assert(offsetof(MeshVertex, flags) == 124);
static_assert(offsetof(MeshVertex, uv_specular) == 140);
static_assert(offsetof(MeshVertex, uv_normal) == 180);

struct MeshInstance {
  std::array<float, 4> model_row_0{1, 0, 0, 0};
  std::array<float, 4> model_row_1{0, 1, 0, 0};
  std::array<float, 4> model_row_2{0, 0, 1, 0};
  std::array<float, 4> translation_low{};
  std::array<float, 4> normal_row_0{1, 0, 0, 0};
  std::array<float, 4> normal_row_1{0, 1, 0, 0};
  std::array<float, 4> normal_row_2{0, 0, 1, 0};
};
static_assert(sizeof(MeshInstance) == 112);

struct MaterialMaps {
  std::array<float, 4> blends0{};
  std::array<std::uint32_t, 4> present0{};
  std::array<float, 4> blends1{};
  std::array<std::uint32_t, 4> present1{};
  std::array<std::uint32_t, 4> tiling0{1, 1, 1, 1};
  std::array<std::uint32_t, 4> tiling1{1, 1, 1, 1};
  std::array<std::uint32_t, 4> render_modes{1, 0, 0, 0};
  std::array<std::uint32_t, 4> source_state{};
  std::array<float, 4> indirect{1, 0, 0, 0};
};
static_assert(sizeof(MaterialMaps) == 144);

// One entity's share of a batch: its triangles (in the opaque or the transparent index list), its
// instances, and its edges, which are wire indices over the batch's vertices and edge vertices of its
// own.
struct MeshRange {
  zaruziru::Handle handle;
  std::uint32_t first_index = 0;
  std::uint32_t index_count = 0;
  std::uint32_t first_instance = 0;
  std::uint32_t instance_count = 1;
  bool transparent = false;
  std::uint32_t first_wire_index = 0;
  std::uint32_t wire_index_count = 0;
  std::uint32_t first_edge_vertex = 0;
  std::uint32_t edge_vertex_count = 0;
};

struct MeshBatch {
  std::shared_ptr<const scene::MeshMaterial> material;
  std::vector<MeshRange> ranges;
  gpu::BufferRef vertex_buffer;             // "mesh.batch.vbuf"
  gpu::BufferRef index_buffer;              // "mesh.batch.ibuf"
  gpu::BufferRef transparent_index_buffer;  // "mesh.batch.transp_ibuf"
  gpu::BufferRef wire_index_buffer;         // "mesh.batch.wire_ibuf"
  gpu::BufferRef edge_vertex_buffer;        // "mesh.batch.edge_vbuf"
  gpu::BufferRef instance_buffer;           // "mesh.batch.instances"
  std::set<zaruziru::Handle> handles;
  std::array<float, 6> bounds{};  // min x, y, z, max x, y, z
  gpu::BindGroupRef bind_group;
  std::uint32_t index_count = 0;
  std::uint32_t transparent_index_count = 0;
  std::uint32_t wire_index_count = 0;
  std::uint32_t edge_vertex_count = 0;
  std::uint32_t instance_count = 1;
  bool visible = true;
};

// Where one entity lies: its batch (position in the static or dynamic list), its index range and its
// edges there.
struct MeshRangeRef {
  std::uint64_t batch = 0;
  std::uint32_t first_index = 0;
  std::uint32_t index_count = 0;
  std::uint32_t first_instance = 0;
  std::uint32_t instance_count = 1;
  std::uint8_t list = 0;  // 0 static, 1 dynamic
  bool transparent = false;
  std::uint32_t first_wire_index = 0;
  std::uint32_t wire_index_count = 0;
  std::uint32_t first_edge_vertex = 0;
  std::uint32_t edge_vertex_count = 0;
};

// The compute culling objects of a record (GPU cull mode only).
struct MeshCullObjects {
  gpu::BindGroupLayoutRef layout;      // "mesh.cull.bgl"
  gpu::ComputePipelineRef pipeline;    // "mesh.cull.pipeline"
  gpu::BufferRef uniform;              // "mesh.cull.uniform"
  gpu::BufferRef items, opaque, transparent, wire, edge;
  gpu::BindGroupRef bind_group;        // "mesh.cull.bind_group"
  std::uint32_t item_count = 0;
};

struct MeshState {
  std::vector<MeshBatch> batches;          // static batches of the last full build
  std::vector<MeshBatch> dynamic_batches;  // batches of the last patch
  std::set<std::size_t> retired;           // positions in `batches` not drawn any more
  std::set<zaruziru::Handle> dynamic_handles;
  std::map<zaruziru::Handle, std::vector<MeshRangeRef>> ranges;
};

}  // namespace vorn::pipeline
