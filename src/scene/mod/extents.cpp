#include "scene/mod/extents.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/parallel_reduce.h>

#include "vorn_core/render/wire_gpu.hpp"

namespace vorn::scene {

namespace {

bool finite_point(const Point3f& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// A wire's representative point and the box of its own geometry, taken in one visit of its points.
struct Representative {
  float x = 0.0f;
  float y = 0.0f;
  ExtentsBox box;  // empty when the wire has no finite point and no usable aabb
  // Text is never stray geometry: the box it is drawn in always counts.
  bool text = false;
};

const zaruziru::AnyEntity* wire_entity(const WireModel& w, const zaruziru::Document* document) {
  if (!document) return nullptr;
  const std::optional<zaruziru::Handle> h = wire_handle(w.name);
  return h ? document->get_entity(*h) : nullptr;
}

bool is_construction_line(const zaruziru::AnyEntity* e) {
  return e && (e->kind() == zaruziru::EntityKind::Ray || e->kind() == zaruziru::EntityKind::XLine);
}

bool is_construction_line(const WireModel& w, const zaruziru::Document* document) {
  return is_construction_line(wire_entity(w, document));
}

// A wire of glyphs: TrueType glyph quads, or the strokes of a text entity (the wire's entity `e`).
bool is_text_wire(const WireModel& w, const zaruziru::AnyEntity* e) {
  if (!w.text_verts.empty()) return true;
  if (!e) return false;
  using zaruziru::EntityKind;
  const EntityKind k = e->kind();
  return k == EntityKind::Text || k == EntityKind::MText || k == EntityKind::AttributeDefinition ||
         k == EntityKind::AttributeEntity;
}

// The box a kept wire adds: its finite points and the corners of its glyph quads, or its aabb at z 0
// when it has neither.
ExtentsBox wire_geometry_box(const WireModel& w) {
  ExtentsBox box;
  bool any = false;
  for (const Point3f& p : w.points) {
    if (!finite_point(p)) continue;
    box.add(p);
    any = true;
  }
  for (const TextVertex& v : w.text_verts) {
    const Point3f p{v.pos[0] + v.pos_low[0], v.pos[1] + v.pos_low[1], v.pos[2] + v.pos_low[2]};
    if (!finite_point(p)) continue;
    box.add(p);
    any = true;
  }
  if (!any && valid_aabb(w.aabb)) {
    box.add({w.aabb[0], w.aabb[1], 0.0f});
    box.add({w.aabb[2], w.aabb[3], 0.0f});
  }
  return box;
}

// Construction lines give no representative: they count only through the fallback.
std::optional<Representative> representative_of(const WireModel& w) {
  double sx = 0.0, sy = 0.0;
  std::uint64_t n = 0;
  for (const Point3f& p : w.points) {
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) continue;
    sx += p[0];
    sy += p[1];
    ++n;
  }
  if (n > 0) {
    return Representative{static_cast<float>(sx / static_cast<double>(n)),
                          static_cast<float>(sy / static_cast<double>(n)), wire_geometry_box(w)};
  }
  const ExtentsBox box = wire_geometry_box(w);
  if (!box.empty()) return Representative{box.min[0] + (box.max[0] - box.min[0]) * 0.5f,
                                          box.min[1] + (box.max[1] - box.min[1]) * 0.5f, box};
  return std::nullopt;
}

// Progress of a pass: one shared count, reported at every 256th item.
class PassProgress {
 public:
  PassProgress(const ExtentsProgress* sink, std::uint64_t total, std::uint64_t scale, std::uint64_t base)
      : sink_(sink && *sink ? sink : nullptr), total_(std::max<std::uint64_t>(total, 1)), scale_(scale), base_(base) {}
  void count(std::uint64_t items) {
    if (!sink_ || items == 0) return;
    const std::uint64_t before = counter_.fetch_add(items, std::memory_order_relaxed);
    // Every multiple of 256 this range passed is reported once.
    for (std::uint64_t done = (before / 256 + 1) * 256; done <= before + items; done += 256) {
      (*sink_)(static_cast<std::uint16_t>(std::min<std::uint64_t>(done * scale_ / total_ + base_, base_ + scale_)));
    }
  }

 private:
  const ExtentsProgress* sink_;
  std::uint64_t total_;
  std::uint64_t scale_;
  std::uint64_t base_;
  std::atomic<std::uint64_t> counter_{0};
};

void report_progress(const ExtentsProgress* progress, std::uint16_t value) {
  if (progress && *progress) (*progress)(value);
}

// The value at position k of the ascending order (the list is reordered).
float order_statistic(std::vector<float>& v, std::size_t k) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

struct Bounds {
  float lo_x = -std::numeric_limits<float>::infinity();
  float hi_x = std::numeric_limits<float>::infinity();
  float lo_y = -std::numeric_limits<float>::infinity();
  float hi_y = std::numeric_limits<float>::infinity();
};

// The bounds over the representatives of every chunk (n in all).
Bounds outlier_bounds(const std::vector<std::vector<Representative>>& chunks, std::size_t n) {
  if (n < 8) return {};
  std::vector<float> xs(n), ys(n);
  std::vector<std::size_t> offsets(chunks.size() + 1, 0);
  for (std::size_t c = 0; c < chunks.size(); ++c) offsets[c + 1] = offsets[c] + chunks[c].size();
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, chunks.size(), 1), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t c = r.begin(); c != r.end(); ++c) {
      std::size_t at = offsets[c];
      for (const Representative& rep : chunks[c]) {
        xs[at] = rep.x;
        ys[at] = rep.y;
        ++at;
      }
    }
  });
  const float last = static_cast<float>(n) - 1.0f;
  const auto q1 = static_cast<std::size_t>(last * 0.25f);
  const auto q3 = static_cast<std::size_t>(last * 0.75f);
  const auto axis = [&](std::vector<float>& v, float& lo, float& hi) {
    const float upper = order_statistic(v, q3);
    // q1 <= q3: the q1-th value is among the ones the first selection left in front of q3.
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(q1), v.begin() + static_cast<std::ptrdiff_t>(q3));
    const float lower = v[q1];
    const float spread = std::fmax(upper - lower, 1.0f) * 10.0f;
    lo = lower - spread;
    hi = upper + spread;
  };
  Bounds b;
  tbb::parallel_invoke([&] { axis(xs, b.lo_x, b.hi_x); }, [&] { axis(ys, b.lo_y, b.hi_y); });
  return b;
}

// A wire counts when its representative point lies within the bounds, or when its own box reaches
// into them without reaching farther out than the bounds are wide: a block reference drawn as one
// wire beside many small ones can have the average of its points outside the bounds, while stray
// geometry far away stays out.
bool near_the_drawing(const Representative& rep, const Bounds& b) {
  if (rep.x >= b.lo_x && rep.x <= b.hi_x && rep.y >= b.lo_y && rep.y <= b.hi_y) return true;
  if (rep.box.empty()) return false;
  const float wx = b.hi_x - b.lo_x, wy = b.hi_y - b.lo_y;
  const bool reaches_in = rep.box.max[0] >= b.lo_x && rep.box.min[0] <= b.hi_x && rep.box.max[1] >= b.lo_y &&
                          rep.box.min[1] <= b.hi_y;
  const bool stays_near = rep.box.min[0] >= b.lo_x - wx && rep.box.max[0] <= b.hi_x + wx &&
                          rep.box.min[1] >= b.lo_y - wy && rep.box.max[1] <= b.hi_y + wy;
  return reaches_in && stays_near;
}

}  // namespace

// std::fmin and std::fmax are calls into the C library, and the box of a large drawing's wires made
// some 150 million of them. These give the same value for every pair: the other argument when one is
// NaN, else the lesser (greater), and the first argument when the two compare equal (+0 and -0).
namespace {
float lesser_of(float a, float b) { return std::isnan(b) ? a : std::isnan(a) ? b : b < a ? b : a; }
float greater_of(float a, float b) { return std::isnan(b) ? a : std::isnan(a) ? b : b > a ? b : a; }
}  // namespace

void ExtentsBox::add(const Vec3f& p) {
  for (int a = 0; a < 3; ++a) {
    min[a] = lesser_of(min[a], p[a]);
    max[a] = greater_of(max[a], p[a]);
  }
}

void ExtentsBox::merge(const ExtentsBox& other) {
  for (int a = 0; a < 3; ++a) {
    min[a] = lesser_of(min[a], other.min[a]);
    max[a] = greater_of(max[a], other.max[a]);
  }
}

bool valid_aabb(const std::array<float, 4>& a) {
  if (!std::isfinite(a[0]) || !std::isfinite(a[1]) || !std::isfinite(a[2]) || !std::isfinite(a[3])) return false;
  return a[2] >= a[0] && a[3] >= a[1];
}

void extend_extents(ExtentsBox& box, std::span<const MeshBox> mesh_boxes, std::span<const HatchModel> hatches,
                    std::span<const HatchModel> wipeouts, std::span<const ImageModel> images) {
  for (const MeshBox& m : mesh_boxes) {
    box.add({m[0], m[1], m[4]});
    box.add({m[2], m[3], m[5]});
  }
  for (std::span<const HatchModel> list : {hatches, wipeouts}) {
    for (const HatchModel& h : list) {
      if (!h.boundary) continue;
      for (const std::array<float, 2>& p : *h.boundary) {
        // Added to the origin in double precision before rounding: far from the origin the f32
        // offsets alone would lose the point.
        const auto x = static_cast<float>(static_cast<double>(p[0]) + h.world_origin[0]);
        const auto y = static_cast<float>(static_cast<double>(p[1]) + h.world_origin[1]);
        if (std::isfinite(x) && std::isfinite(y)) box.add({x, y, 0.0f});
      }
    }
  }
  for (const ImageModel& image : images) {
    for (std::size_t k = 0; k < 4; ++k) {
      const Point3f c{image.corners[k][0] + image.corners_low[k][0], image.corners[k][1] + image.corners_low[k][1],
                      image.corners[k][2] + image.corners_low[k][2]};
      if (finite_point(c)) box.add(c);
    }
  }
}

std::optional<FittedBox> extents_parallel(const ExtentsInputs& in) {
  const std::uint64_t wire_count = in.wires.size();
  // Pass 1 in fixed chunks of wires, each filling its own list of representatives, so that no list
  // is copied or merged; the outcome is a set of order statistics and a box, the same in any order.
  constexpr std::size_t kChunk = 16384;
  const std::size_t chunks = (in.wires.size() + kChunk - 1) / kChunk;
  std::vector<std::vector<Representative>> chunk_reps(chunks);
  std::vector<std::uint8_t> chunk_has_construction(chunks, 0);
  PassProgress first_progress(in.progress, wire_count, 6000, 0);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, chunks, 1), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t c = r.begin(); c != r.end(); ++c) {
      const std::size_t first = c * kChunk;
      const std::size_t last = std::min(first + kChunk, in.wires.size());
      std::vector<Representative>& out = chunk_reps[c];
      out.reserve(last - first);
      for (std::size_t i = first; i < last; ++i) {
        const WireModel& w = in.wires[i];
        const zaruziru::AnyEntity* entity = wire_entity(w, in.document);
        if (is_construction_line(entity)) {
          chunk_has_construction[c] = 1;
        } else if (std::optional<Representative> rep = representative_of(w)) {
          rep->text = is_text_wire(w, entity);
          out.push_back(*rep);
        }
      }
      first_progress.count(last - first);
    }
  });
  std::size_t representative_count = 0;
  for (const auto& list : chunk_reps) representative_count += list.size();
  const bool any_construction =
      std::find(chunk_has_construction.begin(), chunk_has_construction.end(), 1) != chunk_has_construction.end();
  report_progress(in.progress, 6000);

  // The key vertices of the construction lines, in wire order; asked for only when nothing else
  // gave a box.
  const auto construction_points = [&] {
    std::vector<Vec3f> points;
    for (const WireModel& w : in.wires) {
      if (!is_construction_line(w, in.document)) continue;
      for (const std::array<double, 3>& k : w.key_vertices) {
        points.push_back({static_cast<float>(k[0]), static_cast<float>(k[1]), static_cast<float>(k[2])});
      }
    }
    return points;
  };
  const bool hatches_present = !in.hatches.empty() || !in.wipeouts.empty();
  if (representative_count == 0 && in.mesh_boxes.empty() && !hatches_present && in.images.empty() &&
      (!any_construction || construction_points().empty())) {
    return std::nullopt;
  }

  const Bounds bounds = outlier_bounds(chunk_reps, representative_count);
  PassProgress second_progress(in.progress, representative_count, 4000, 6000);
  ExtentsBox box = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, chunks, 1), ExtentsBox{},
      [&](const tbb::blocked_range<std::size_t>& r, ExtentsBox acc) {
        for (std::size_t c = r.begin(); c != r.end(); ++c) {
          for (const Representative& rep : chunk_reps[c]) {
            if (rep.text || near_the_drawing(rep, bounds)) acc.merge(rep.box);
          }
          second_progress.count(chunk_reps[c].size());
        }
        return acc;
      },
      [](ExtentsBox a, const ExtentsBox& b) {
        a.merge(b);
        return a;
      });
  report_progress(in.progress, 10000);

  extend_extents(box, in.mesh_boxes, in.hatches, in.wipeouts, in.images);
  if (box.empty() && any_construction) {
    for (const Vec3f& p : construction_points()) box.add(p);
  }
  if (box.empty()) return std::nullopt;
  if (box.min == box.max) {
    for (float& v : box.max) v += 1.0f;
  }
  return FittedBox{box.min, box.max};
}

FittedBox merge_prepared_extents(const FittedBox& prepared, std::span<const MeshBox> mesh_boxes,
                                 std::span<const HatchModel> hatches, std::span<const HatchModel> wipeouts,
                                 std::span<const ImageModel> images) {
  ExtentsBox box{prepared.min, prepared.max};
  extend_extents(box, mesh_boxes, hatches, wipeouts, images);
  return {box.min, box.max};
}

std::optional<Box3d> wire_models_extents(std::span<const WireModel> wires, double elevation) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  Box3d box{{inf, inf, inf}, {-inf, -inf, -inf}};
  const auto add = [&](double x, double y, double z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    box.min = {std::min(box.min[0], x), std::min(box.min[1], y), std::min(box.min[2], z)};
    box.max = {std::max(box.max[0], x), std::max(box.max[1], y), std::max(box.max[2], z)};
  };
  for (const WireModel& w : wires) {
    for (std::size_t i = 0; i < w.points.size(); ++i) {
      const Point3f low = i < w.points_low.size() ? w.points_low[i] : Point3f{0.0f, 0.0f, 0.0f};
      add(double{w.points[i][0]} + low[0], double{w.points[i][1]} + low[1], double{w.points[i][2]} + low[2]);
    }
    for (const TextVertex& t : w.text_verts) {
      add(double{t.pos[0]} + t.pos_low[0], double{t.pos[1]} + t.pos_low[1], double{t.pos[2]} + t.pos_low[2]);
    }
    for (const std::array<double, 3>& k : w.key_vertices) add(k[0], k[1], k[2]);
    for (const SnapPoint& s : w.snap_pts) add(s.position[0], s.position[1], s.position[2]);
    const bool bare = w.points.empty() && w.text_verts.empty() && w.key_vertices.empty() && w.snap_pts.empty();
    if (bare && valid_aabb(w.aabb) && std::isfinite(elevation)) {
      add(w.aabb[0], w.aabb[1], elevation);
      add(w.aabb[2], w.aabb[3], elevation);
    }
  }
  for (int a = 0; a < 3; ++a) {
    if (!std::isfinite(box.min[a]) || !std::isfinite(box.max[a])) return std::nullopt;
  }
  return box;
}

}  // namespace vorn::scene
