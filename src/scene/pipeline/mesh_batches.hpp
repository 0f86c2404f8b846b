#pragma once

// Mesh batches: the 3-D meshes of a viewport grouped by how they draw, ordered by material and then
// by place, repeated block meshes shared through instancing, the rest packed into vertex and index
// buffers within the device's buffer limits. Every batch remembers where each entity lies in it.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "scene/convert/mesh/mesh_model.hpp"
#include "scene/pipeline/device/gpu_device.hpp"
#include "scene/pipeline/mesh_gpu.hpp"
#include "scene/pipeline/mesh_material.hpp"

namespace vorn::pipeline {

using MeshDrawKey = std::array<std::uint32_t, 40>;
using Rgba = std::array<float, 4>;

MeshDrawKey mesh_draw_key(const scene::MeshMaterial* material, const Rgba& color);

// The scene box: minimum x, y, z then maximum x, y, z.
using SceneBox = std::array<float, 6>;
SceneBox mesh_scene_box(std::span<const entities::MeshLodSet> meshes);
// The 30-bit Morton code of the centre of the mesh's box within the scene box.
std::uint32_t mesh_spatial_key(const entities::MeshLodSet& mesh, const SceneBox& scene);

struct BatchLimits {
  std::uint64_t budget = 0;
  std::uint32_t vertex_limit = 3;
  std::uint32_t triangle_limit = 1;
  bool instancing = false;
};
BatchLimits batch_limits(const gpu::Limits& limits);

// A vertex frame of the texture coordinates: position, normal and the level's box (min, max).
struct UvFrame {
  std::array<float, 3> position{};
  std::array<float, 3> normal{0, 1, 0};
  std::array<float, 3> box_min{};
  std::array<float, 3> box_max{};
};
// The seven coordinate pairs of a vertex: diffuse, specular, reflection, opacity, bump, refraction,
// normal map.
std::array<std::array<float, 2>, 7> material_uvs(const scene::MeshMaterial* material, const UvFrame& object,
                                                 const UvFrame& placement);

// The instance record of a placement (row major, translation in the fourth column).
MeshInstance mesh_instance(const zaruziru::Matrix4& transform);

// One batch before upload.
struct BatchData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> opaque;
  std::vector<std::uint32_t> transparent;
  std::vector<std::uint32_t> wire;
  std::vector<MeshVertex> edges;
  std::vector<MeshInstance> instances;
  std::shared_ptr<const scene::MeshMaterial> material;
  std::vector<MeshRange> ranges;
  std::set<zaruziru::Handle> handles;
  std::optional<std::array<float, 6>> bounds;
};

struct BatchPlan {
  std::vector<BatchData> batches;  // plain batches first, then instanced ones
  std::uint64_t triangles = 0;
};
// The batches of the meshes (only those whose handle is in the filter, when there is one).
BatchPlan plan_batches(std::span<const entities::MeshLodSet> meshes, const std::set<zaruziru::Handle>* filter,
                       const BatchLimits& limits);

MeshBatch create_batch(gpu::Device& device, const BatchData& data, bool storage_instances);

struct BatchBuild {
  std::vector<MeshBatch> batches;
  std::uint64_t triangles = 0;
};
BatchBuild build_batches(gpu::Device& device, std::span<const entities::MeshLodSet> meshes,
                         const std::set<zaruziru::Handle>* filter);

}  // namespace vorn::pipeline
