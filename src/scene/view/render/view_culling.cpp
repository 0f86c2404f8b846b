/*
 * Turns a camera into the rectangle of the drawing plane it shows, and that rectangle into the
 * instance slots of a wire arena to draw. visible_wire_ranges drives it: view_plan_rect gives the
 * footprint, the arena's box index gives the handles found there, and their runs are sorted and
 * merged into draw records. A camera without a usable footprint yields no rectangle, and the arena
 * is then drawn whole. No state is kept here between calls.
 */
#include "scene/view/render/view_culling.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "zaruziru/trace/perf_trace.hpp"

namespace vorn::scene {

namespace {

using ViewMatrixD = std::array<std::array<double, 4>, 4>;  // columns

// Gauss-Jordan elimination on the matrix with the identity beside it. `m` is stored by columns and
// `a` by rows, so the indices swap on the way in and again on the way out. None for a singular
// matrix or an inverse that is not finite.
std::optional<ViewMatrixD> invert_view_projection(const Mat4f& m) {
  double a[4][8];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      a[r][c] = m[c][r];
      a[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  }
  for (int col = 0; col < 4; ++col) {
    // The largest entry left in the column becomes the pivot, so that dividing by a small one does
    // not magnify rounding errors.
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
    if (a[pivot][col] == 0.0) return std::nullopt;
    if (pivot != col) std::swap(a[pivot], a[col]);
    const double p = a[col][col];
    for (double& v : a[col]) v /= p;
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      const double f = a[r][col];
      for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
    }
  }
  ViewMatrixD inv{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      inv[c][r] = a[r][c + 4];
      if (!std::isfinite(inv[c][r])) return std::nullopt;
    }
  return inv;
}

std::array<double, 4> apply_inverse(const ViewMatrixD& m, const std::array<double, 4>& v) {
  std::array<double, 4> r{};
  for (int row = 0; row < 4; ++row) r[row] = m[0][row] * v[0] + m[1][row] * v[1] + m[2][row] * v[2] + m[3][row] * v[3];
  return r;
}

// How far a unit step along one world axis moves a point in clip x and y.
double planar_length(const std::array<float, 4>& column) {
  return std::sqrt(double{column[0]} * column[0] + double{column[1]} * column[1]);
}

}  // namespace

std::optional<PlanRect> view_plan_rect(const Mat4f& m, const std::array<double, 3>& eye, float width, float height) {
  return area_plan_rect(m, eye, width, height, {0.0f, 0.0f, width, height}, 4.0);
}

std::optional<PlanRect> area_plan_rect(const Mat4f& m, const std::array<double, 3>& eye, float width, float height,
                                       const std::array<float, 4>& area, double pad) {
  if (width == 0.0f || height == 0.0f) return std::nullopt;
  const double area_width = double{area[2]} - double{area[0]}, area_height = double{area[3]} - double{area[1]};
  if (!(area_width > 0.0) || !(area_height > 0.0)) return std::nullopt;
  for (const auto& column : m)
    for (const float v : column)
      if (!std::isfinite(v)) return std::nullopt;
  // World z must not move points across the screen.
  const double largest = std::max({planar_length(m[0]), planar_length(m[1]), std::ldexp(1.0, -126)});
  // The limit is relative to the larger plane axis, so it does not depend on the zoom. The floor
  // in `largest`, the smallest normal float, keeps it above zero when both plane columns vanish.
  if (planar_length(m[2]) > 1e-5 * largest) return std::nullopt;
  const std::optional<ViewMatrixD> inv = invert_view_projection(m);
  if (!inv) return std::nullopt;
  // In a view of 800 x 600 the area (0, 0, 400, 300) gives left -1, right 0, top 1 and bottom 0:
  // rows run down, clip y runs up.
  const double left = 2.0 * area[0] / width - 1.0, right = 2.0 * area[2] / width - 1.0;
  const double top = 1.0 - 2.0 * area[1] / height, bottom = 1.0 - 2.0 * area[3] / height;
  const std::array<std::array<double, 2>, 4> corners{{{left, bottom}, {right, bottom}, {right, top}, {left, top}}};
  double min_x = std::numeric_limits<double>::infinity(), min_y = min_x;
  double max_x = -min_x, max_y = -min_x;
  for (const auto& c : corners) {
    std::array<double, 4> near = apply_inverse(*inv, {c[0], c[1], 0.0, 1.0});
    std::array<double, 4> far = apply_inverse(*inv, {c[0], c[1], 1.0, 1.0});
    for (auto* p : {&near, &far}) {
      for (const double v : *p)
        if (!std::isfinite(v)) return std::nullopt;
      // Dividing by a w near zero would throw the point towards infinity, so such a camera has no
      // footprint.
      if (std::abs((*p)[3]) <= 1e-8) return std::nullopt;
      for (int k = 0; k < 3; ++k) (*p)[k] /= (*p)[3];
    }
    const double d = far[2] - near[2];
    // Equal heights at both ends mean a line of sight parallel to the plane, and the division for
    // t would have no answer.
    if (!std::isfinite(d) || std::abs(d) < 1e-10) return std::nullopt;
    // Where the line of sight meets world z = 0 (eye-relative z = -eye z).
    const double t = (-near[2] - eye[2]) / d;
    // The matrix works on eye-relative coordinates, so the eye is added back here, in double.
    const double x = near[0] + t * (far[0] - near[0]) + eye[0];
    const double y = near[1] + t * (far[1] - near[1]) + eye[1];
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    // In a rotated plan view the result is the upright box round the four crossings, larger than
    // the view itself.
    min_x = std::min(min_x, x);
    max_x = std::max(max_x, x);
    min_y = std::min(min_y, y);
    max_y = std::max(max_y, y);
  }
  // Pixels become world units by the size of the box: 400 units across 800 pixels with a pad of 4
  // add 2 units on each side. The floor keeps a margin when the box has no extent.
  const double pad_x = std::max((max_x - min_x) * pad / area_width, 1e-9);
  const double pad_y = std::max((max_y - min_y) * pad / area_height, 1e-9);
  return PlanRect{min_x - pad_x, min_y - pad_y, max_x + pad_x, max_y + pad_y};
}

// Joins ranges that touch end to start: (3,5), (0,3), (7,9) become (0,5), (7,9). Ranges that
// overlap are not joined, so the input should be disjoint.
std::vector<IndexRange> merge_index_ranges(std::vector<IndexRange> ranges) {
  std::sort(ranges.begin(), ranges.end());
  std::vector<IndexRange> out;
  for (const IndexRange& r : ranges) {
    if (!out.empty() && r.first == out.back().second) {
      out.back().second = r.second;
    } else {
      out.push_back(r);
    }
  }
  return out;
}

std::vector<IndexRange> query_arena_ranges(const std::unordered_map<zaruziru::Handle, pipeline::WireRun>& visible_runs,
                                           const pipeline::WireBoxIndex& index, const PlanRect& rect) {
  std::vector<std::uint64_t> found;
  if (index.tree) found = index.tree->query_rect(rect);
  // Handles the index lists as unbounded join the result whatever the rectangle is, even when
  // there is no tree.
  found.insert(found.end(), index.unbounded.begin(), index.unbounded.end());
  std::vector<IndexRange> ranges;
  for (const std::uint64_t id : found) {
    const auto it = visible_runs.find(zaruziru::Handle{id});
    // The index may name a handle that has no visible run or an empty one; neither gives a range.
    if (it == visible_runs.end() || it->second.instance_count == 0) continue;
    ranges.push_back({it->second.instance_start, it->second.instance_start + it->second.instance_count});
  }
  return merge_index_ranges(std::move(ranges));
}

std::vector<pipeline::WireRunBuffer> visible_wire_ranges(pipeline::WireArena& arena, const Mat4f& view_proj,
                                                         const std::array<double, 3>& eye, float width, float height) {
  const zaruziru::PerfTimer timer;
  if (arena.used() == 0) return {};
  const std::optional<PlanRect> rect = view_plan_rect(view_proj, eye, width, height);
  const pipeline::WireBoxIndex& index = arena.culling_index();
  const bool inside = index.has_bounds && rect && index.bounds_min[0] >= (*rect)[0] &&
                      index.bounds_min[1] >= (*rect)[1] && index.bounds_max[0] <= (*rect)[2] &&
                      index.bounds_max[1] <= (*rect)[3];
  // Narrowing is left out where it cannot be done (no footprint, no known bounds) or would drop
  // nothing (all bounds inside the footprint), which also spares the tree query.
  if (!rect || !index.has_bounds || inside) return arena.draw_records();
  const std::vector<IndexRange> ranges = query_arena_ranges(arena.visible_runs(), index, *rect);
  std::vector<pipeline::WireRunBuffer> out;
  out.reserve(ranges.size());
  std::uint64_t submitted = 0;
  for (const IndexRange& r : ranges) {
    out.push_back(arena.record_of(r.first, r.second));
    submitted += r.second - r.first;
  }
  // Logged when slots were left out or the query took a millisecond or more, so that idle frames
  // do not fill the log.
  if (timer.on() && arena.form() == pipeline::WireArena::Form::Storage) {
    const double ms = timer.elapsed_ms();
    if (submitted < arena.used() || ms >= 1.0) {
      zaruziru::perf_log(fmt::format("[perf] wire-cull {:>7.1f}ms submitted={} resident={} ranges={}", ms, submitted,
                                       arena.used(), ranges.size()));
    }
  }
  return out;
}

}  // namespace vorn::scene
