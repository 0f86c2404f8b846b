#pragma once

// 3-D faces and solid fills: the 3DFACE corners and the fill triangles of wires as two flat-shaded
// triangle lists, 3-D surfaces darkened and 2-D fills in their own colour and draw order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"
#include "vorn_core/render/wire_gpu.hpp"
#include "scene/pipeline/device/gpu_device.hpp"

namespace vorn::pipeline {

struct Face3dVertex {
  Point3f position{};
  std::array<float, 4> color{};
  float draw_depth = 0.0f;
  Point3f position_low{};
};
static_assert(sizeof(Face3dVertex) == 44);
static_assert(offsetof(Face3dVertex, color) == 12);
static_assert(offsetof(Face3dVertex, draw_depth) == 28);
static_assert(offsetof(Face3dVertex, position_low) == 32);

struct Face3dVertices {
  std::vector<Face3dVertex> faces_3d;
  std::vector<Face3dVertex> fills_2d;
};

// One vertex buffer of a list and its vertex count (whole triangles).
struct Face3dChunk {
  gpu::BufferRef buffer;
  std::uint32_t count = 0;
};

// Each list in as many buffers as the device's buffer size asks: the fills of text in a large
// drawing pass what one buffer may hold.
struct Face3dBuffers {
  std::vector<Face3dChunk> faces_3d;  // "face3d.vbuf.3d"
  std::vector<Face3dChunk> fills_2d;  // "face3d.vbuf.2d"
  std::uint64_t count_3d = 0;
  std::uint64_t count_2d = 0;
  bool present() const { return !faces_3d.empty() || !fills_2d.empty(); }
};

// The vertex count of one chunk: whole triangles within one buffer.
std::uint64_t face3d_chunk_vertices(const gpu::Limits& limits);

// The two vertex lists of the face pass.
Face3dVertices face3d_vertices(std::span<const WireModel> face_wires, std::span<const WireModel> fill_wires,
                               bool include_3d, bool include_2d_solids, const DrawDepthTable& draw_depths);

Face3dBuffers build_face3d_buffers(gpu::Device& device, std::span<const WireModel> face_wires,
                                   std::span<const WireModel> fill_wires, bool include_3d, bool include_2d_solids,
                                   const DrawDepthTable& draw_depths);

}  // namespace vorn::pipeline
