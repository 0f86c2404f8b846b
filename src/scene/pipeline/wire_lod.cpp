#include "scene/pipeline/wire_lod.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "scene/pipeline/wire_arena.hpp"

namespace vorn::pipeline {

namespace {

using ScreenPoint = std::array<double, 2>;

bool finite_point(const Point3f& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

Point3f low_of(const WireModel& w, std::size_t i) {
  return i < w.points_low.size() ? w.points_low[i] : Point3f{0.0f, 0.0f, 0.0f};
}

ScreenPoint to_screen(const PlanScreenMap& m, double x, double y, double z) {
  const double dx = x - m.eye[0], dy = y - m.eye[1], dz = z - m.eye[2];
  return {m.row_x[0] * dx + m.row_x[1] * dy + m.row_x[2] * dz + m.row_x[3],
          m.row_y[0] * dx + m.row_y[1] * dy + m.row_y[2] * dz + m.row_y[3]};
}

ScreenPoint point_on_screen(const PlanScreenMap& m, const WireModel& w, std::size_t i) {
  const Point3f& p = w.points[i];
  const Point3f l = low_of(w, i);
  return to_screen(m, double{p[0]} + double{l[0]}, double{p[1]} + double{l[1]}, double{p[2]} + double{l[2]});
}

// A screen box wholly outside the viewport grown by `pad` pixels on every side.
bool box_off_screen(const PlanScreenMap& m, double min_x, double min_y, double max_x, double max_y, double pad) {
  return max_x < -m.half_width - pad || min_x > m.half_width + pad || max_y < -m.half_height - pad ||
         min_y > m.half_height + pad;
}

IndexedWireInstance instance_of(const WireModel& w, const SegmentDistances& sd, std::size_t a, std::size_t b,
                                std::uint32_t wire_id) {
  IndexedWireInstance inst;
  inst.pos_a = w.points[a];
  inst.pos_a_low = low_of(w, a);
  inst.pos_b = w.points[b];
  inst.pos_b_low = low_of(w, b);
  inst.distance_a = sd.distances[a];
  inst.distance_b = sd.distances[b];
  inst.wire_id = wire_id;
  inst.taper_ratio = {wire_taper_ratio(w, a), wire_taper_ratio(w, b)};
  return inst;
}

}  // namespace

std::optional<PlanScreenMap> plan_screen_map(const Mat4f& m, const std::array<double, 3>& eye, float width,
                                             float height) {
  if (!(width > 0.0f) || !(height > 0.0f)) return std::nullopt;
  for (const auto& column : m)
    for (const float v : column)
      if (!std::isfinite(v)) return std::nullopt;
  for (const double v : eye)
    if (!std::isfinite(v)) return std::nullopt;
  // Orthographic: the clip w of every point is the same.
  if (m[0][3] != 0.0f || m[1][3] != 0.0f || m[2][3] != 0.0f || m[3][3] == 0.0f) return std::nullopt;
  PlanScreenMap map;
  map.eye = eye;
  map.half_width = double{width} / 2.0;
  map.half_height = double{height} / 2.0;
  const double w = m[3][3];
  for (int c = 0; c < 4; ++c) {
    map.row_x[c] = double{m[c][0]} / w * map.half_width;
    map.row_y[c] = double{m[c][1]} / w * map.half_height;
  }
  map.pixels_per_unit = std::max(std::hypot(map.row_x[0], map.row_y[0]), std::hypot(map.row_x[1], map.row_y[1]));
  if (!std::isfinite(map.pixels_per_unit) || !(map.pixels_per_unit > 0.0)) return std::nullopt;
  return map;
}

std::uint32_t append_reduced_wire(const WireModel& w, std::uint32_t wire_id, const PlanScreenMap& map,
                                  std::vector<IndexedWireInstance>& out) {
  const std::size_t n = w.points.size();
  if (n < 2) return 0;
  const double world_half = w.world_width > 0.0f ? double{w.world_width} / 2.0 : 0.0;
  const double pad = std::max({double{w.line_weight_px} / 2.0, 0.5, world_half * map.pixels_per_unit}) + 2.0;
  const auto& b = w.aabb;
  const bool bounded = std::isfinite(b[0]) && std::isfinite(b[1]) && std::isfinite(b[2]) && std::isfinite(b[3]) &&
                       b[0] <= b[2] && b[1] <= b[3];
  bool below_a_pixel = false;
  if (bounded) {
    double min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    for (int corner = 0; corner < 4; ++corner) {
      const double x = (corner & 1) ? double{b[2]} + world_half : double{b[0]} - world_half;
      const double y = (corner & 2) ? double{b[3]} + world_half : double{b[1]} - world_half;
      const ScreenPoint s = to_screen(map, x, y, map.eye[2]);
      min_x = std::min(min_x, s[0]);
      max_x = std::max(max_x, s[0]);
      min_y = std::min(min_y, s[1]);
      max_y = std::max(max_y, s[1]);
    }
    if (box_off_screen(map, min_x, min_y, max_x, max_y, pad)) return 0;
    below_a_pixel = std::max(max_x - min_x, max_y - min_y) < kWireLodPixels;
  }

  thread_local SegmentDistances sd;
  wire_segment_distances(w, sd);
  const std::size_t before = out.size();
  if (below_a_pixel) {
    // One instance over the drawn part of the wire: its pixel, with the dash phase of its length.
    std::size_t first = n, last = 0;
    bool previous = finite_point(w.points[0]);
    for (std::size_t i = 1; i < n; ++i) {
      const bool current = finite_point(w.points[i]);
      if (previous && current) {
        first = std::min(first, i - 1);
        last = i;
      }
      previous = current;
    }
    if (first < n) out.push_back(instance_of(w, sd, first, last, wire_id));
    return static_cast<std::uint32_t>(out.size() - before);
  }

  const double tolerance_squared = kWireLodPixels * kWireLodPixels;
  std::size_t i = 0;
  while (i < n) {
    if (!finite_point(w.points[i])) {
      ++i;
      continue;
    }
    // A chain of finite points from i: each emitted segment reaches the first point a pixel or more
    // from its start (or the chain's end), so the skipped points lie within a pixel of it.
    std::size_t anchor = i;
    ScreenPoint at = point_on_screen(map, w, anchor);
    std::size_t k = i + 1;
    for (; k < n && finite_point(w.points[k]); ++k) {
      const ScreenPoint s = point_on_screen(map, w, k);
      const bool chain_end = k + 1 >= n || !finite_point(w.points[k + 1]);
      const double dx = s[0] - at[0], dy = s[1] - at[1];
      if (!chain_end && dx * dx + dy * dy < tolerance_squared) continue;
      if (!box_off_screen(map, std::min(at[0], s[0]), std::min(at[1], s[1]), std::max(at[0], s[0]),
                          std::max(at[1], s[1]), pad)) {
        out.push_back(instance_of(w, sd, anchor, k, wire_id));
      }
      anchor = k;
      at = s;
    }
    i = k;
  }
  return static_cast<std::uint32_t>(out.size() - before);
}

std::optional<WireLod> WireLod::build(gpu::Device& device, std::shared_ptr<const std::vector<WireModel>> owner,
                                      std::array<std::vector<const WireModel*>, 2> sets,
                                      const DrawDepthTable& draw_depths, const gpu::BindGroupLayoutRef& storage_layout) {
  if (!storage_layout) return std::nullopt;
  const std::uint64_t binding_limit = device.limits().max_storage_buffer_binding_size;
  WireLod lod;
  lod.owner_ = std::move(owner);
  for (std::size_t s = 0; s < 2; ++s) {
    Set& set = lod.sets_[s];
    set.wires = std::move(sets[s]);
    const std::size_t count = set.wires.size();
    if (count == 0) continue;
    if (count >= kMaxWireConsts || count * sizeof(WireConst) > binding_limit) return std::nullopt;
    const bool face_pass = s == 1;
    for (std::size_t start = 0; start < count;) {
      std::size_t end = start + 1;
      while (end < count && set.wires[end]->name == set.wires[start]->name) ++end;
      set.runs.emplace_back(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end));
      start = end;
    }
    std::vector<WireConst> constants(count);
    std::vector<std::uint32_t> segments(count);
    std::vector<std::pair<std::uint64_t, ItemBox>> items(set.runs.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, set.runs.size(), 256), [&](const tbb::blocked_range<std::size_t>& r) {
      DrawDepthCursor depths(draw_depths);
      SegmentDistances sd;
      for (std::size_t k = r.begin(); k != r.end(); ++k) {
        const auto [first, last] = set.runs[k];
        items[k] = {k, wire_run_box(WireRefs(set.wires).subspan(first, last - first))};
        for (std::size_t i = first; i < last; ++i) {
          const WireModel& w = *set.wires[i];
          wire_segment_distances(w, sd);
          constants[i] = wire_constants(w, sd, w.color, face_pass ? 0.0f : depths.depth(w));
          segments[i] = count_drawable_segments(w);
        }
      }
    });
    for (const std::uint32_t c : segments) lod.full_instances_ += c;
    set.index = WireBoxIndex::build(items);
    set.constants = device.create_buffer({"wire_lod.cbuf", constants.size() * sizeof(WireConst), gpu::BufferUsage::Storage},
                                         gpu::as_bytes_of(constants));
    set.constants_group =
        device.create_bind_group("wire_lod.const.bg", storage_layout, {{0, set.constants, 0, 0, nullptr, nullptr}});
  }
  return lod;
}

std::vector<WireRunBuffer> WireLod::reduced_records(gpu::Device& device, const PlanScreenMap& map,
                                                    const std::array<double, 4>& rect, std::uint64_t* instances) const {
  std::vector<WireRunBuffer> out;
  std::uint64_t total_all = 0;
  for (std::size_t s = 0; s < 2; ++s) {
    const Set& set = sets_[s];
    if (set.wires.empty()) continue;
    std::vector<std::uint64_t> found;
    if (set.index.tree) found = set.index.tree->query_rect(rect);
    found.insert(found.end(), set.index.unbounded.begin(), set.index.unbounded.end());
    // List order is drawing order.
    std::sort(found.begin(), found.end());
    constexpr std::size_t kRunsPerBlock = 64;
    const std::size_t blocks = (found.size() + kRunsPerBlock - 1) / kRunsPerBlock;
    std::vector<std::vector<IndexedWireInstance>> parts(blocks);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, blocks), [&](const tbb::blocked_range<std::size_t>& r) {
      for (std::size_t b = r.begin(); b != r.end(); ++b) {
        std::vector<IndexedWireInstance>& part = parts[b];
        const std::size_t end = std::min(found.size(), (b + 1) * kRunsPerBlock);
        for (std::size_t k = b * kRunsPerBlock; k < end; ++k) {
          const auto [first, last] = set.runs[found[k]];
          for (std::uint32_t i = first; i < last; ++i) append_reduced_wire(*set.wires[i], i, map, part);
        }
      }
    });
    std::vector<std::uint64_t> offsets(blocks + 1, 0);
    for (std::size_t b = 0; b < blocks; ++b) offsets[b + 1] = offsets[b] + parts[b].size();
    const std::uint64_t total = offsets[blocks];
    total_all += total;
    for (std::uint64_t chunk = 0; chunk < total; chunk += kMaxStorageInstances) {
      const std::uint64_t count = std::min<std::uint64_t>(kMaxStorageInstances, total - chunk);
      const std::uint64_t bytes = count * sizeof(IndexedWireInstance);
      gpu::BufferRef buffer = device.create_buffer_filled(
          {"wire_lod.ibuf", bytes, gpu::BufferUsage::Vertex}, bytes, [&](std::span<std::byte> target) {
            tbb::parallel_for(tbb::blocked_range<std::size_t>(0, blocks), [&](const tbb::blocked_range<std::size_t>& r) {
              for (std::size_t b = r.begin(); b != r.end(); ++b) {
                const std::uint64_t from = std::max(offsets[b], chunk);
                const std::uint64_t to = std::min(offsets[b + 1], chunk + count);
                if (from >= to) continue;
                std::memcpy(target.data() + (from - chunk) * sizeof(IndexedWireInstance),
                            parts[b].data() + (from - offsets[b]), (to - from) * sizeof(IndexedWireInstance));
              }
            });
          });
      out.push_back({std::move(buffer), set.constants_group, 0, static_cast<std::uint32_t>(count), s == 1});
    }
  }
  if (instances) *instances = total_all;
  return out;
}

}  // namespace vorn::pipeline
