#pragma once

// The mesh state of a viewport over time: full builds, patches that retire the static batches of
// changed entities and rebuild those entities into dynamic batches, the culling buffers that follow
// the batch set, and the per-frame culling.

#include <array>
#include <cstdint>
#include <set>
#include <span>

#include "scene/convert/mesh/mesh_model.hpp"
#include "vorn_core/geometry/uniforms.hpp"
#include "scene/pipeline/device/gpu_device.hpp"
#include "scene/pipeline/mesh_gpu.hpp"

namespace vorn::pipeline {

struct ViewerPipelines;

// The culling record of one batch (64 bytes) and the frame's cull uniform (96 bytes).
struct CullItem {
  std::array<float, 4> min{};
  std::array<float, 4> max{};
  std::array<std::uint32_t, 4> counts{};
  std::array<std::uint32_t, 4> info{};
};
static_assert(sizeof(CullItem) == 64);

struct CullUniform {
  Mat4f view_rot{};
  std::array<float, 4> eye{};
  std::array<std::uint32_t, 4> count{};
};
static_assert(sizeof(CullUniform) == 96);

// Below this many batches the CPU test is cheaper than a dispatch.
inline constexpr std::size_t kGpuCullMinBatches = 128;

// Rebuilds (or releases) the culling buffers after a build or patch of the batches.
void cull_buffers(ViewerPipelines& record, gpu::Device& device);

// The CPU form of the batch test: the box (min x, y, z, max x, y, z) lies more than a quarter
// viewport beyond an edge. Boxes touching or behind the eye plane, and non-finite ones, are kept.
bool mesh_batch_culled(const std::array<float, 6>& bounds, const Mat4f& view_rot, const std::array<double, 3>& eye,
                       float width, float height);

// The per-frame culling: the GPU path writes the cull uniform, the CPU path sets `visible`.
void cull_mesh_batches(ViewerPipelines& record, gpu::Device& device, const Mat4f& view_rot,
                       const std::array<double, 3>& eye, float width, float height);

void prepare_mesh_batch(ViewerPipelines& record, gpu::Device& device, std::span<const entities::MeshLodSet> meshes);
// False when nothing was patched and a full build is needed.
bool prepare_meshes(ViewerPipelines& record, gpu::Device& device, std::span<const entities::MeshLodSet> meshes,
                    std::span<const zaruziru::Handle> changed);
// Whether a patch that retires `retired` of `static_batches` batches with `dynamic_handles` dynamic
// entities may go ahead.
bool mesh_patch_allowed(std::size_t retired, std::size_t static_batches, std::size_t dynamic_handles);

}  // namespace vorn::pipeline
