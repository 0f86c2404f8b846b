#include "scene/pipeline/face3d_gpu.hpp"

#include <algorithm>
#include <cmath>

namespace vorn::pipeline {

namespace {

// 3-D surfaces are darkened so that their edges read against them.
constexpr float kSurfaceShade = 0.45f;

std::array<float, 4> shaded(const std::array<float, 4>& c) {
  return {c[0] * kSurfaceShade, c[1] * kSurfaceShade, c[2] * kSurfaceShade, c[3]};
}

Face3dVertex split_vertex(const std::array<double, 3>& p, const std::array<float, 4>& color) {
  Face3dVertex v;
  for (int i = 0; i < 3; ++i) {
    v.position[i] = static_cast<float>(p[i]);
    v.position_low[i] = static_cast<float>(p[i] - static_cast<double>(v.position[i]));
  }
  v.color = color;
  return v;
}

}  // namespace

Face3dVertices face3d_vertices(std::span<const WireModel> face_wires, std::span<const WireModel> fill_wires,
                               bool include_3d, bool include_2d_solids, const DrawDepthTable& draw_depths) {
  Face3dVertices out;
  if (include_3d) {
    for (const WireModel& w : face_wires) {
      if (w.key_vertices.size() < 4) continue;
      const auto& k = w.key_vertices;
      const std::array<float, 4> color = shaded(w.color);
      for (const std::size_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out.faces_3d.push_back(split_vertex(k[i], color));
    }
  }
  for (const WireModel& w : fill_wires) {
    if (w.fill_tris.empty()) continue;
    if (w.fill_is_2d_solid && !include_2d_solids) continue;
    const auto low = [&](std::size_t i) { return i < w.fill_tris_low.size() ? w.fill_tris_low[i] : Point3f{0, 0, 0}; };
    if (w.fill_is_3d) {
      if (!include_3d) continue;
      const std::array<float, 4> color = shaded(w.color);
      for (std::size_t i = 0; i < w.fill_tris.size(); ++i)
        out.faces_3d.push_back({w.fill_tris[i], color, 0.0f, low(i)});
      continue;
    }
    float zmin = w.fill_tris[0][2], zmax = w.fill_tris[0][2];
    for (const Point3f& p : w.fill_tris) {
      zmin = std::min(zmin, p[2]);
      zmax = std::max(zmax, p[2]);
    }
    // A fill tilted out of its plane is ordered by its true depth only.
    const float depth = zmax - zmin > 1e-4f ? 0.0f : wire_draw_depth(w, draw_depths);
    for (std::size_t i = 0; i < w.fill_tris.size(); ++i) out.fills_2d.push_back({w.fill_tris[i], w.color, depth, low(i)});
  }
  return out;
}

Face3dBuffers build_face3d_buffers(gpu::Device& device, std::span<const WireModel> face_wires,
                                   std::span<const WireModel> fill_wires, bool include_3d, bool include_2d_solids,
                                   const DrawDepthTable& draw_depths) {
  const Face3dVertices v = face3d_vertices(face_wires, fill_wires, include_3d, include_2d_solids, draw_depths);
  Face3dBuffers b;
  const auto fits = [&](const std::vector<Face3dVertex>& list) {
    return !list.empty() && gpu::fits_buffer(device.limits(), list.size() * sizeof(Face3dVertex));
  };
  if (fits(v.faces_3d)) {
    b.faces_3d = device.create_buffer({"face3d.vbuf.3d", v.faces_3d.size() * sizeof(Face3dVertex), gpu::BufferUsage::Vertex},
                                      gpu::as_bytes_of(v.faces_3d));
    b.count_3d = static_cast<std::uint32_t>(v.faces_3d.size());
  }
  if (fits(v.fills_2d)) {
    b.fills_2d = device.create_buffer({"face3d.vbuf.2d", v.fills_2d.size() * sizeof(Face3dVertex), gpu::BufferUsage::Vertex},
                                      gpu::as_bytes_of(v.fills_2d));
    b.count_2d = static_cast<std::uint32_t>(v.fills_2d.size());
  }
  return b;
}

}  // namespace vorn::pipeline
