#include "scene/pipeline/face3d_gpu.hpp"

#include <algorithm>
#include <cmath>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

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

namespace {

// Where each wire's vertices go: prefix sums over the face wires (3-D list) and over the fill wires
// (the 3-D list after the faces, or the 2-D list), so that every wire writes its own slots.
struct Face3dLayout {
  std::vector<std::uint64_t> face_first;  // face_wires.size() + 1
  std::vector<std::uint64_t> fill_first;  // fill_wires.size() + 1, in the list the wire goes to
  std::vector<std::uint8_t> fill_list;    // 0 none, 1 the 3-D list, 2 the 2-D list
  std::uint64_t count_3d = 0;
  std::uint64_t count_2d = 0;
};

Face3dLayout face3d_layout(std::span<const WireModel> face_wires, std::span<const WireModel> fill_wires,
                           bool include_3d, bool include_2d_solids) {
  Face3dLayout l;
  l.face_first.assign(face_wires.size() + 1, 0);
  for (std::size_t i = 0; i < face_wires.size(); ++i) {
    const bool drawn = include_3d && face_wires[i].key_vertices.size() >= 4;
    l.face_first[i + 1] = l.face_first[i] + (drawn ? 6 : 0);
  }
  l.count_3d = l.face_first.back();
  l.fill_first.assign(fill_wires.size() + 1, 0);
  l.fill_list.assign(fill_wires.size(), 0);
  for (std::size_t i = 0; i < fill_wires.size(); ++i) {
    const WireModel& w = fill_wires[i];
    std::uint8_t list = 0;
    if (!w.fill_tris.empty() && !(w.fill_is_2d_solid && !include_2d_solids)) list = w.fill_is_3d ? (include_3d ? 1 : 0) : 2;
    l.fill_list[i] = list;
    if (list == 1) {
      l.fill_first[i] = l.count_3d;
      l.count_3d += w.fill_tris.size();
    } else if (list == 2) {
      l.fill_first[i] = l.count_2d;
      l.count_2d += w.fill_tris.size();
    }
  }
  return l;
}

void write_face3d_vertices(const Face3dLayout& l, std::span<const WireModel> face_wires,
                           std::span<const WireModel> fill_wires, const DrawDepthTable& draw_depths,
                           Face3dVertex* out_3d, Face3dVertex* out_2d) {
  // A null target leaves its list out.
  if (out_3d) tbb::parallel_for(tbb::blocked_range<std::size_t>(0, face_wires.size(), 1024), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i != r.end(); ++i) {
      if (l.face_first[i + 1] == l.face_first[i]) continue;
      const WireModel& w = face_wires[i];
      const auto& k = w.key_vertices;
      const std::array<float, 4> color = shaded(w.color);
      Face3dVertex* out = out_3d + l.face_first[i];
      for (const std::size_t c : {0u, 1u, 2u, 0u, 2u, 3u}) *out++ = split_vertex(k[c], color);
    }
  });
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, fill_wires.size(), 256), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i != r.end(); ++i) {
      if (l.fill_list[i] == 0 || (l.fill_list[i] == 1 ? !out_3d : !out_2d)) continue;
      const WireModel& w = fill_wires[i];
      const auto low = [&](std::size_t j) { return j < w.fill_tris_low.size() ? w.fill_tris_low[j] : Point3f{0, 0, 0}; };
      if (l.fill_list[i] == 1) {
        const std::array<float, 4> color = shaded(w.color);
        Face3dVertex* out = out_3d + l.fill_first[i];
        for (std::size_t j = 0; j < w.fill_tris.size(); ++j) out[j] = {w.fill_tris[j], color, 0.0f, low(j)};
        continue;
      }
      float zmin = w.fill_tris[0][2], zmax = w.fill_tris[0][2];
      for (const Point3f& p : w.fill_tris) {
        zmin = std::min(zmin, p[2]);
        zmax = std::max(zmax, p[2]);
      }
      // A fill tilted out of its plane is ordered by its true depth only.
      const float depth = zmax - zmin > 1e-4f ? 0.0f : wire_draw_depth(w, draw_depths);
      Face3dVertex* out = out_2d + l.fill_first[i];
      for (std::size_t j = 0; j < w.fill_tris.size(); ++j) out[j] = {w.fill_tris[j], w.color, depth, low(j)};
    }
  });
}

}  // namespace

Face3dVertices face3d_vertices(std::span<const WireModel> face_wires, std::span<const WireModel> fill_wires,
                               bool include_3d, bool include_2d_solids, const DrawDepthTable& draw_depths) {
  const Face3dLayout l = face3d_layout(face_wires, fill_wires, include_3d, include_2d_solids);
  Face3dVertices out;
  out.faces_3d.resize(l.count_3d);
  out.fills_2d.resize(l.count_2d);
  write_face3d_vertices(l, face_wires, fill_wires, draw_depths, out.faces_3d.data(), out.fills_2d.data());
  return out;
}

Face3dBuffers build_face3d_buffers(gpu::Device& device, std::span<const WireModel> face_wires,
                                   std::span<const WireModel> fill_wires, bool include_3d, bool include_2d_solids,
                                   const DrawDepthTable& draw_depths) {
  const Face3dLayout l = face3d_layout(face_wires, fill_wires, include_3d, include_2d_solids);
  Face3dBuffers b;
  const auto fits = [&](std::uint64_t count) {
    return count > 0 && count <= 0xffffffffu && gpu::fits_buffer(device.limits(), count * sizeof(Face3dVertex));
  };
  // Each list is written in place, into its buffer mapped at creation, on the data-parallel pool.
  const auto make = [&](const char* label, std::uint64_t count, bool three_d) {
    return device.create_buffer_filled(
        {label, count * sizeof(Face3dVertex), gpu::BufferUsage::Vertex}, count * sizeof(Face3dVertex),
        [&](std::span<std::byte> bytes) {
          auto* target = reinterpret_cast<Face3dVertex*>(bytes.data());
          write_face3d_vertices(l, face_wires, fill_wires, draw_depths, three_d ? target : nullptr,
                                three_d ? nullptr : target);
        });
  };
  const bool take_3d = fits(l.count_3d), take_2d = fits(l.count_2d);
  if (take_3d) b.faces_3d = make("face3d.vbuf.3d", l.count_3d, true);
  if (take_2d) b.fills_2d = make("face3d.vbuf.2d", l.count_2d, false);
  b.count_3d = take_3d ? static_cast<std::uint32_t>(l.count_3d) : 0;
  b.count_2d = take_2d ? static_cast<std::uint32_t>(l.count_2d) : 0;
  return b;
}

}  // namespace vorn::pipeline
