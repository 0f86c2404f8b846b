/*
 * Computes the box that a zoom to extents fits to. extents_parallel runs two parallel passes over
 * the wires: the first reduces a wire to one mean point, outlier_bounds turns those points into an
 * accepted range, and the second adds the full geometry of the wires whose point lies in it.
 * Meshes, fills and images are then added unfiltered, and construction lines count only while the
 * box is still empty. merge_prepared_extents skips the wire passes, and wire_models_extents is a
 * separate serial route in double precision without the outlier filter.
 */
#include "scene/camera_ops/extents.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include "render/wire_gpu.hpp"

namespace vorn::scene {

namespace {

bool finite_point(const Point3f& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// Stands for a whole wire in the outlier test; the index leads the second pass back to the wire's
// geometry.
struct Representative {
  std::uint64_t wire = 0;
  float x = 0.0f;
  float y = 0.0f;
};

// What pass 1 collects over a range of wires.
struct FirstPass {
  std::vector<Representative> representatives;
  std::vector<Vec3f> fallback;  // key vertices of construction lines
};

// The entity is found through the handle in the wire's name. Without a document, a handle or an
// entity the wire counts as an ordinary one.
bool is_construction_line(const WireModel& w, const zaruziru::Document* document) {
  if (!document) return false;
  const std::optional<zaruziru::Handle> h = wire_handle(w.name);
  if (!h) return false;
  const zaruziru::AnyEntity* e = document->get_entity(*h);
  return e && (e->kind() == zaruziru::EntityKind::Ray || e->kind() == zaruziru::EntityKind::XLine);
}

// Adds at most one representative: the mean of the points with finite x and y, or else the centre
// of a valid box. Points (0,0), (10,0) and (NaN,5) give (5,0). A wire with neither adds nothing
// and so is not seen by the second pass.
void first_pass_wire(const WireModel& w, std::uint64_t index, const zaruziru::Document* document, FirstPass& out) {
  if (is_construction_line(w, document)) {
    for (const std::array<double, 3>& k : w.key_vertices) {
      out.fallback.push_back({static_cast<float>(k[0]), static_cast<float>(k[1]), static_cast<float>(k[2])});
    }
    return;
  }
  double sx = 0.0, sy = 0.0;
  std::uint64_t n = 0;
  for (const Point3f& p : w.points) {
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) continue;
    sx += p[0];
    sy += p[1];
    ++n;
  }
  if (n > 0) {
    out.representatives.push_back(
        {index, static_cast<float>(sx / static_cast<double>(n)), static_cast<float>(sy / static_cast<double>(n))});
  } else if (valid_aabb(w.aabb)) {
    const std::array<float, 4>& a = w.aabb;
    out.representatives.push_back({index, a[0] + (a[2] - a[0]) * 0.5f, a[1] + (a[3] - a[1]) * 0.5f});
  }
}

// Progress of a pass: one shared count, reported at every 256th item.
class PassProgress {
 public:
  // Reported values run from base to base + scale. With total 8192, scale 6000 and base 0, the
  // 256th item reports 187. The total is at least 1 to avoid dividing by zero, and an empty sink
  // is stored as null, which turns count into a no-op.
  PassProgress(const ExtentsProgress* sink, std::uint64_t total, std::uint64_t scale, std::uint64_t base)
      : sink_(sink && *sink ? sink : nullptr), total_(std::max<std::uint64_t>(total, 1)), scale_(scale), base_(base) {}
  // Runs on several threads at once. fetch_add gives every item its own number, so no multiple of
  // 256 is reported twice, but the sink can be called concurrently and with values out of order.
  void count(std::uint64_t items) {
    if (!sink_) return;
    for (std::uint64_t i = 0; i < items; ++i) {
      const std::uint64_t done = counter_.fetch_add(1, std::memory_order_relaxed) + 1;
      if (done % 256 == 0) {
        (*sink_)(static_cast<std::uint16_t>(std::min<std::uint64_t>(done * scale_ / total_ + base_, base_ + scale_)));
      }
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
  // Avoids a full sort; k must be below the list's size. A NaN would break the ordering, and
  // first_pass_wire produces none.
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

struct Bounds {
  float lo_x = -std::numeric_limits<float>::infinity();
  float hi_x = std::numeric_limits<float>::infinity();
  float lo_y = -std::numeric_limits<float>::infinity();
  float hi_y = std::numeric_limits<float>::infinity();
};

// The accepted range reaches ten quartile spreads beyond the quartiles. For x values 0 to 7 and
// 1000000, q1 is 2 and q3 is 6, so the spread is 40 and the range -38 to 46, which drops the far
// wire. With fewer than 8 points the default infinite bounds let everything through.
Bounds outlier_bounds(const std::vector<Representative>& reps) {
  const std::size_t n = reps.size();
  if (n < 8) return {};
  std::vector<float> xs(n), ys(n);
  for (std::size_t i = 0; i < n; ++i) {
    xs[i] = reps[i].x;
    ys[i] = reps[i].y;
  }
  const float last = static_cast<float>(n) - 1.0f;
  const auto q1 = static_cast<std::size_t>(last * 0.25f);
  const auto q3 = static_cast<std::size_t>(last * 0.75f);
  const auto axis = [&](std::vector<float>& v, float& lo, float& hi) {
    const float upper = order_statistic(v, q3);
    const float lower = order_statistic(v, q1);  // q1 <= q3: the lower part was left in front
    // The floor of 1 keeps the range open when the quartiles coincide, as for wires lined up on
    // one x.
    const float spread = std::fmax(upper - lower, 1.0f) * 10.0f;
    lo = lower - spread;
    hi = upper + spread;
  };
  Bounds b;
  axis(xs, b.lo_x, b.hi_x);
  axis(ys, b.lo_y, b.hi_y);
  return b;
}

// Here z must be finite too, so a wire that got its representative from x and y alone can still
// fall back to its box, laid at z 0.
void add_wire_geometry(const WireModel& w, ExtentsBox& box) {
  bool any = false;
  for (const Point3f& p : w.points) {
    if (!finite_point(p)) continue;
    box.add(p);
    any = true;
  }
  if (!any && valid_aabb(w.aabb)) {
    box.add({w.aabb[0], w.aabb[1], 0.0f});
    box.add({w.aabb[2], w.aabb[3], 0.0f});
  }
}

}  // namespace

void ExtentsBox::add(const Vec3f& p) {
  for (int a = 0; a < 3; ++a) {
    // fmin and fmax return the other operand when one is NaN, so a NaN coordinate leaves its axis
    // unchanged; an infinite one does widen the box.
    min[a] = std::fmin(min[a], p[a]);
    max[a] = std::fmax(max[a], p[a]);
  }
}

void ExtentsBox::merge(const ExtentsBox& other) {
  for (int a = 0; a < 3; ++a) {
    min[a] = std::fmin(min[a], other.min[a]);
    max[a] = std::fmax(max[a], other.max[a]);
  }
}

// The order is min x, min y, max x, max y. A box of zero size passes, an inverted one does not.
bool valid_aabb(const std::array<float, 4>& a) {
  if (!std::isfinite(a[0]) || !std::isfinite(a[1]) || !std::isfinite(a[2]) || !std::isfinite(a[3])) return false;
  return a[2] >= a[0] && a[3] >= a[1];
}

void extend_extents(ExtentsBox& box, std::span<const MeshBox> mesh_boxes, std::span<const HatchModel> hatches,
                    std::span<const HatchModel> wipeouts, std::span<const ImageModel> images) {
  for (const MeshBox& m : mesh_boxes) {
    // A mesh box holds min x, min y, max x, max y, min z, max z, hence the uneven indices.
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
      // A corner's position is the sum of its two stored parts. A non-finite corner is left out
      // alone; the image's other corners still count.
      const Point3f c{image.corners[k][0] + image.corners_low[k][0], image.corners[k][1] + image.corners_low[k][1],
                      image.corners[k][2] + image.corners_low[k][2]};
      if (finite_point(c)) box.add(c);
    }
  }
}

// Progress runs up to 10000, with 6000 for the first pass. When there is nothing to measure the
// result is none and progress stops at 6000.
std::optional<FittedBox> extents_parallel(const ExtentsInputs& in) {
  const std::uint64_t wire_count = in.wires.size();
  PassProgress first_progress(in.progress, wire_count, 6000, 0);
  const FirstPass first = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, in.wires.size(), 4096), FirstPass{},
      [&](const tbb::blocked_range<std::size_t>& r, FirstPass acc) {
        // The accumulator can already hold the results of an earlier range, so wires are appended
        // to it and it is never reset.
        for (std::size_t i = r.begin(); i != r.end(); ++i) first_pass_wire(in.wires[i], i, in.document, acc);
        first_progress.count(r.size());
        return acc;
      },
      [](FirstPass a, FirstPass b) {
        a.representatives.insert(a.representatives.end(), b.representatives.begin(), b.representatives.end());
        a.fallback.insert(a.fallback.end(), b.fallback.begin(), b.fallback.end());
        return a;
      });
  report_progress(in.progress, 6000);

  const bool hatches_present = !in.hatches.empty() || !in.wipeouts.empty();
  if (first.representatives.empty() && in.mesh_boxes.empty() && !hatches_present && in.images.empty() &&
      first.fallback.empty()) {
    return std::nullopt;
  }

  const Bounds bounds = outlier_bounds(first.representatives);
  PassProgress second_progress(in.progress, first.representatives.size(), 4000, 6000);
  ExtentsBox box = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, first.representatives.size(), 4096), ExtentsBox{},
      [&](const tbb::blocked_range<std::size_t>& r, ExtentsBox acc) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
          const Representative& rep = first.representatives[i];
          // A wire is kept or dropped whole: one whose mean point is accepted counts in full, even
          // where its geometry leaves the bounds.
          if (rep.x >= bounds.lo_x && rep.x <= bounds.hi_x && rep.y >= bounds.lo_y && rep.y <= bounds.hi_y) {
            add_wire_geometry(in.wires[rep.wire], acc);
          }
        }
        second_progress.count(r.size());
        return acc;
      },
      [](ExtentsBox a, const ExtentsBox& b) {
        a.merge(b);
        return a;
      });
  report_progress(in.progress, 10000);

  extend_extents(box, in.mesh_boxes, in.hatches, in.wipeouts, in.images);
  // Construction lines would otherwise stretch the view to their key vertices, so they serve only
  // when nothing else gave a point.
  if (box.empty()) {
    for (const Vec3f& p : first.fallback) box.add(p);
  }
  if (box.empty()) return std::nullopt;
  // A box that is a single point gets a size: (5,5,0) becomes (5,5,0) to (6,6,1). A box flat on
  // only some axes stays as it is.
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

// Gives none when no finite point was found.
std::optional<Box3d> wire_models_extents(std::span<const WireModel> wires, double elevation) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  Box3d box{{inf, inf, inf}, {-inf, -inf, -inf}};
  const auto add = [&](double x, double y, double z) {
    // A point with one bad coordinate is dropped whole, so the axes are either all finite or all
    // untouched.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    box.min = {std::min(box.min[0], x), std::min(box.min[1], y), std::min(box.min[2], z)};
    box.max = {std::max(box.max[0], x), std::max(box.max[1], y), std::max(box.max[2], z)};
  };
  for (const WireModel& w : wires) {
    for (std::size_t i = 0; i < w.points.size(); ++i) {
      // The low part restores digits that the float position lost; the sum is made in double, and
      // a missing low part counts as zero.
      const Point3f low = i < w.points_low.size() ? w.points_low[i] : Point3f{0.0f, 0.0f, 0.0f};
      add(double{w.points[i][0]} + low[0], double{w.points[i][1]} + low[1], double{w.points[i][2]} + low[2]);
    }
    for (const TextVertex& t : w.text_verts) {
      add(double{t.pos[0]} + t.pos_low[0], double{t.pos[1]} + t.pos_low[1], double{t.pos[2]} + t.pos_low[2]);
    }
    for (const std::array<double, 3>& k : w.key_vertices) add(k[0], k[1], k[2]);
    for (const SnapPoint& s : w.snap_pts) add(s.position[0], s.position[1], s.position[2]);
    // The stored box is only for wires with no points, text, key vertices or snap points; it has
    // no z, so the caller's elevation is used.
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
