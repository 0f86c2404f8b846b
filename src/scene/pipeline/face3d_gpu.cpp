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

// Where one list's vertices are written: the slots [first, end) of the list, at `out`.
struct Face3dTarget {
  Face3dVertex* out = nullptr;  // null leaves the list out
  std::uint64_t first = 0;
  std::uint64_t end = 0;
};

// The slots of a wire's `count` vertices from list slot `at` that fall in the target, as indices
// into the wire's own vertices.
std::pair<std::uint64_t, std::uint64_t> slots_in(const Face3dTarget& t, std::uint64_t at, std::uint64_t count) {
  const std::uint64_t from = std::max(at, t.first), to = std::min(at + count, t.end);
  return from < to ? std::pair{from - at, to - at} : std::pair{std::uint64_t{0}, std::uint64_t{0}};
}

void write_face3d_vertices(const Face3dLayout& l, std::span<const WireModel> face_wires,
                           std::span<const WireModel> fill_wires, const DrawDepthTable& draw_depths,
                           const Face3dTarget& t3, const Face3dTarget& t2) {
  if (t3.out) tbb::parallel_for(tbb::blocked_range<std::size_t>(0, face_wires.size(), 1024), [&](const tbb::blocked_range<std::size_t>& r) {
    static constexpr std::array<std::size_t, 6> kCorners{0, 1, 2, 0, 2, 3};
    for (std::size_t i = r.begin(); i != r.end(); ++i) {
      const auto [from, to] = slots_in(t3, l.face_first[i], l.face_first[i + 1] - l.face_first[i]);
      if (from == to) continue;
      const WireModel& w = face_wires[i];
      const auto& k = w.key_vertices;
      const std::array<float, 4> color = shaded(w.color);
      Face3dVertex* out = t3.out + (l.face_first[i] - t3.first);
      for (std::uint64_t j = from; j < to; ++j) out[j] = split_vertex(k[kCorners[j]], color);
    }
  });
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, fill_wires.size(), 256), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i != r.end(); ++i) {
      if (l.fill_list[i] == 0) continue;
      const Face3dTarget& t = l.fill_list[i] == 1 ? t3 : t2;
      if (!t.out) continue;
      const WireModel& w = fill_wires[i];
      const auto [from, to] = slots_in(t, l.fill_first[i], w.fill_tris.size());
      if (from == to) continue;
      const auto low = [&](std::size_t j) { return j < w.fill_tris_low.size() ? w.fill_tris_low[j] : Point3f{0, 0, 0}; };
      Face3dVertex* out = t.out + (l.fill_first[i] - t.first);
      if (l.fill_list[i] == 1) {
        const std::array<float, 4> color = shaded(w.color);
        for (std::uint64_t j = from; j < to; ++j) out[j] = {w.fill_tris[j], color, 0.0f, low(j)};
        continue;
      }
      float zmin = w.fill_tris[0][2], zmax = w.fill_tris[0][2];
      for (const Point3f& p : w.fill_tris) {
        zmin = std::min(zmin, p[2]);
        zmax = std::max(zmax, p[2]);
      }
      // A fill tilted out of its plane is ordered by its true depth only.
      const float depth = zmax - zmin > 1e-4f ? 0.0f : wire_draw_depth(w, draw_depths);
      for (std::uint64_t j = from; j < to; ++j) out[j] = {w.fill_tris[j], w.color, depth, low(j)};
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
  write_face3d_vertices(l, face_wires, fill_wires, draw_depths, {out.faces_3d.data(), 0, l.count_3d},
                        {out.fills_2d.data(), 0, l.count_2d});
  return out;
}

std::uint64_t face3d_chunk_vertices(const gpu::Limits& limits) {
  const std::uint64_t fit = std::min<std::uint64_t>(limits.max_buffer_size / sizeof(Face3dVertex), 0xffffffffu);
  return fit - fit % 3;
}

Face3dBuffers build_face3d_buffers(gpu::Device& device, std::span<const WireModel> face_wires,
                                   std::span<const WireModel> fill_wires, bool include_3d, bool include_2d_solids,
                                   const DrawDepthTable& draw_depths) {
  const Face3dLayout l = face3d_layout(face_wires, fill_wires, include_3d, include_2d_solids);
  Face3dBuffers b;
  const std::uint64_t chunk = face3d_chunk_vertices(device.limits());
  if (chunk == 0) return b;
  // Each chunk is written in place, into its buffer mapped at creation, on the data-parallel pool.
  const auto make = [&](const char* label, std::uint64_t count, bool three_d, std::vector<Face3dChunk>& chunks) {
    for (std::uint64_t first = 0; first < count; first += chunk) {
      const std::uint64_t n = std::min(chunk, count - first);
      gpu::BufferRef buffer = device.create_buffer_filled(
          {label, n * sizeof(Face3dVertex), gpu::BufferUsage::Vertex}, n * sizeof(Face3dVertex),
          [&](std::span<std::byte> bytes) {
            const Face3dTarget target{reinterpret_cast<Face3dVertex*>(bytes.data()), first, first + n};
            write_face3d_vertices(l, face_wires, fill_wires, draw_depths, three_d ? target : Face3dTarget{},
                                  three_d ? Face3dTarget{} : target);
          });
      chunks.push_back({std::move(buffer), static_cast<std::uint32_t>(n)});
    }
  };
  make("face3d.vbuf.3d", l.count_3d, true, b.faces_3d);
  make("face3d.vbuf.2d", l.count_2d, false, b.fills_2d);
  b.count_3d = l.count_3d;
  b.count_2d = l.count_2d;
  return b;
}

}  // namespace vorn::pipeline
