/*
 * Finds what lies under a window point by testing geometry projected into window pixels. The wire
 * search runs its stages in a fixed order and returns at the first winner; each stage reads the
 * overlay's list of pieces when there is one and otherwise goes through the wires from walk_list.
 * Positions in the piece lists are checked against the arrays before use, so a stale entry costs
 * only itself. The hatch searches stop at the first handle that contains the point, while the mesh
 * search compares depths over its candidates.
 */
#include "scene/pick/point_pick.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/pick/prefetch.hpp"

namespace vorn::pick {

namespace {

// The low parts of the elements [first, first + count), as many as there are.
std::span<const Point3f> low_from(std::span<const Point3f> low, std::size_t first, std::size_t count) {
  // The low parts may be fewer than the vertices; the early return keeps subspan within its
  // precondition, and the caller gets a shorter or empty span.
  if (first >= low.size()) return {};
  return low.subspan(first, std::min(count, low.size() - first));
}

// A hash map has no dependable order, so searches that return their first hit go through these
// sorted keys instead.
template <class Map>
std::vector<std::uint64_t> ascending_keys(const Map& map) {
  std::vector<std::uint64_t> keys;
  keys.reserve(map.size());
  for (const auto& entry : map) keys.push_back(entry.first);
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::vector<std::uint64_t> ascending(const HandleSet& set) {
  std::vector<std::uint64_t> handles(set.begin(), set.end());
  std::sort(handles.begin(), handles.end());
  return handles;
}

// Keeps the nearest segment seen so far over all wires. Both comparisons in test are strict, so of
// equally near segments the one tested first stays the winner.
struct SegmentStage {
  const std::vector<WireModel>& wires;
  const PickView& view;
  WindowPoint p;
  float tolerance;
  bool line_weights;
  float best = kLargestFloat;
  std::optional<std::uint32_t> winner;

  float radius(const WireModel& wire) const {
    // With line weights on, a wide wire can be hit anywhere on its drawn width: at 10 pixels wide
    // and a tolerance of 3 the radius is 5, at 2 pixels wide it stays 3.
    const float half = line_weights ? wire.line_weight_px * 0.5f : 0.5f;
    return std::fmax(tolerance, half);
  }
  void test(std::uint32_t w, WindowPoint a, WindowPoint b) {
    const float d = point_segment_distance(p, a, b);
    if (d < radius(wires[w]) && d < best) {
      best = d;
      winner = w;
    }
  }
};

// Stages 2 and 3: the nearest triangle hit in depth.
struct DepthStage {
  float depth = 0.0f;
  std::optional<std::uint32_t> winner;
  void offer(std::uint32_t w, std::optional<float> d) {
    // The first hit is taken at whatever depth, so depth needs no sentinel start value; later hits
    // must be strictly nearer.
    if (d && (!winner || *d < depth)) {
      depth = *d;
      winner = w;
    }
  }
};

// Fill and pick triangles share this search and differ only in the arrays read and in the box
// test. The walk is used only when the overlay has no list for the kind; a list without a usable
// hit ends the stage with no winner.
std::optional<std::uint32_t> triangle_stage(WindowPoint p, const InteractionOverlay& overlay, const PickView& view,
                                            PieceKind kind, const std::vector<std::uint32_t>& walk) {
  const auto& wires = *overlay.wire_list;
  const bool fill = kind == PieceKind::FillTris;
  auto vertices = [&](const WireModel& w) { return std::span<const Point3f>(fill ? w.fill_tris : w.pick_tris); };
  auto lows = [&](const WireModel& w) { return std::span<const Point3f>(fill ? w.fill_tris_low : w.pick_tris_low); };
  DepthStage stage;
  if (const auto& pairs = overlay.hits(kind)) {
    for (const WirePart& pair : *pairs) {
      if (pair.wire >= wires.size()) continue;
      const WireModel& wire = wires[pair.wire];
      const auto verts = vertices(wire);
      // The size is compared by subtraction after the first check, so neither a large part nor a
      // short tail can wrap around: with 7 vertices, part 4 passes and part 5 does not.
      if (pair.part > verts.size() || verts.size() - pair.part < 3) continue;
      stage.offer(pair.wire, point_in_triangles(p, verts.subspan(pair.part, 3), low_from(lows(wire), pair.part, 3), view));
    }
    return stage.winner;
  }
  const bool plan = is_plan_view(view);
  for (const std::uint32_t w : walk) {
    const WireModel& wire = wires[w];
    if (vertices(wire).empty()) continue;
    // Only pick triangles are skipped by the wire's box, and only in plan view; fill triangles are
    // tested whatever the box says.
    if (!fill && plan && !is_unbounded_box(wire.aabb) && aabb_misses_point(wire.aabb, p, 0.0f, view)) continue;
    stage.offer(w, point_in_triangles(p, vertices(wire), lows(wire), view));
  }
  return stage.winner;
}

}  // namespace

std::vector<std::uint32_t> walk_list(const InteractionOverlay& overlay) {
  const std::size_t n = overlay.wire_list ? overlay.wire_list->size() : 0;
  std::vector<std::uint32_t> walk;
  if (overlay.wires) {
    for (const std::uint32_t w : *overlay.wires) {
      // Everything after the first position out of range is dropped too: with 5 wires, the list 1,
      // 7, 3 gives only 1.
      if (w >= n) break;
      walk.push_back(w);
    }
  } else {
    walk.resize(n);
    for (std::size_t w = 0; w < n; ++w) walk[w] = static_cast<std::uint32_t>(w);
  }
  return walk;
}

const std::string* pick_at_point(WindowPoint p, const InteractionOverlay& overlay, const PickView& view,
                                 bool line_weights, float tolerance) {
  if (!overlay.wire_list) return nullptr;
  if (p.x < 0.0f || p.y < 0.0f || p.x > view.width() || p.y > view.height()) return nullptr;
  const auto& wires = *overlay.wire_list;
  // The walk list serves only the stages whose list the overlay lacks.
  const bool walks = !overlay.hits(PieceKind::Segments) || !overlay.hits(PieceKind::FillTris) ||
                     !overlay.hits(PieceKind::PickTris) || !overlay.hits(PieceKind::TextQuads);
  const std::vector<std::uint32_t> walk = walks ? walk_list(overlay) : std::vector<std::uint32_t>{};

  // The tolerance is raised to at least one pixel, so a zero tolerance still leaves thin wires a
  // radius to be hit in.
  SegmentStage segments{wires, view, p, std::fmax(tolerance, 1.0f), line_weights, kLargestFloat, std::nullopt};
  if (const auto& pairs = overlay.hits(PieceKind::Segments)) {
    for (std::size_t k = 0; k < pairs->size(); ++k) {
      prefetch_segment_ahead(wires, *pairs, k);
      const WirePart& pair = (*pairs)[k];
      if (pair.wire >= wires.size()) continue;
      const WireModel& wire = wires[pair.wire];
      // A segment needs the points part and part + 1. Widening before the addition keeps the
      // largest 32-bit part from wrapping to 0 and passing the check.
      if (std::size_t{pair.part} + 1 >= wire.points.size()) continue;
      const WindowPoint a = project_to_window(wire_vertex(wire.points, wire.points_low, pair.part), view).window;
      const WindowPoint b = project_to_window(wire_vertex(wire.points, wire.points_low, pair.part + 1), view).window;
      segments.test(pair.wire, a, b);
    }
  } else {
    const bool plan = is_plan_view(view);
    for (const std::uint32_t w : walk) {
      const WireModel& wire = wires[w];
      // The box is tested with the wire's own pick radius as margin, since a point just outside
      // the box can still be near enough to a segment.
      if (plan && !is_unbounded_box(wire.aabb) && aabb_misses_point(wire.aabb, p, segments.radius(wire), view)) continue;
      std::optional<WindowPoint> previous;
      for (std::size_t i = 0; i < wire.points.size(); ++i) {
        // A NaN x separates runs of points within one wire. Forgetting the previous point keeps
        // the gap from being tested as a segment: A, B, NaN, C, D gives AB and CD, never BC.
        if (std::isnan(wire.points[i][0])) {
          previous.reset();
          continue;
        }
        const WindowPoint b = project_to_window(wire_vertex(wire.points, wire.points_low, i), view).window;
        if (previous) segments.test(w, *previous, b);
        previous = b;
      }
    }
  }
  // A segment within its radius wins over triangles and text whatever their depth, because the
  // later stages are not reached.
  if (segments.winner) return &wires[*segments.winner].name;

  if (const auto w = triangle_stage(p, overlay, view, PieceKind::FillTris, walk)) return &wires[*w].name;
  if (const auto w = triangle_stage(p, overlay, view, PieceKind::PickTris, walk)) return &wires[*w].name;

  float best_area = kLargestFloat;
  std::optional<std::uint32_t> winner;
  auto offer = [&](std::uint32_t w, std::optional<float> area) {
    // Preferring the smaller area lets a small text inside a larger one be picked; equal areas
    // keep the first offered.
    if (area && *area < best_area) {
      best_area = *area;
      winner = w;
    }
  };
  if (const auto& pairs = overlay.hits(PieceKind::TextQuads)) {
    for (const WirePart& pair : *pairs) {
      if (pair.wire >= wires.size()) continue;
      const auto& text = wires[pair.wire].text_verts;
      // A glyph quad is six consecutive vertices starting at part, and a piece with fewer left is
      // passed over.
      if (pair.part > text.size() || text.size() - pair.part < 6) continue;
      offer(pair.wire, point_in_text_quads(p, std::span<const TextVertex>(text).subspan(pair.part, 6), view));
    }
  } else {
    for (const std::uint32_t w : walk) {
      if (!wires[w].text_verts.empty()) offer(w, point_in_text_quads(p, wires[w].text_verts, view));
    }
  }
  return winner ? &wires[*winner].name : nullptr;
}

std::optional<std::uint64_t> point_hits_any(WindowPoint p, const HatchByHandle& hatches, const PickView& view,
                                            const HandleSet* candidates) {
  // A null candidate set means no restriction, while an empty one means nothing can be hit.
  if (candidates && (candidates->empty() || hatches.empty())) return std::nullopt;
  // Walked by ascending handle, so that of several hatches under the point the lowest handle wins
  // whatever the map's layout.
  for (const std::uint64_t handle : ascending_keys(hatches)) {
    if (candidates && !candidates->contains(handle)) continue;
    if (point_in_hatch(p, hatches.at(handle), view)) return handle;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> pick_fill_at_point(WindowPoint p, const HatchListByHandle& hatches, const PickView& view,
                                                const HandleSet* candidates) {
  // One containing hatch is enough for the handle; which hatch of the list it was is not reported.
  auto first_containing = [&](const std::vector<HatchModel>& list) {
    return std::any_of(list.begin(), list.end(), [&](const HatchModel& h) { return point_in_hatch(p, h, view); });
  };
  if (candidates) {
    if (candidates->empty()) return std::nullopt;
    // Here the candidates are walked and looked up in the map, so the sorting cost follows the
    // size of the candidate set; candidates without hatches are passed over.
    for (const std::uint64_t handle : ascending(*candidates)) {
      const auto found = hatches.find(handle);
      if (found != hatches.end() && first_containing(found->second)) return handle;
    }
    return std::nullopt;
  }
  if (p.x < 0.0f || p.y < 0.0f) return std::nullopt;
  for (const std::uint64_t handle : ascending_keys(hatches)) {
    if (first_containing(hatches.at(handle))) return handle;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> pick_handles_at_point(WindowPoint p, const PickView& view,
                                                   std::span<const MeshCandidate> candidates, bool last_level) {
  std::optional<std::uint64_t> winner;
  float winner_depth = 0.0f;
  std::vector<ProjectedPoint> projected;
  for (const MeshCandidate& candidate : candidates) {
    const MeshView& mesh = last_level ? candidate.last : candidate.first;
    if (mesh.indices.size() < 3) continue;
    // Each vertex is projected once per mesh, since triangles share vertices through the indices;
    // clearing keeps the buffer's capacity for the next candidate.
    projected.clear();
    for (std::size_t i = 0; i < mesh.verts.size(); ++i) {
      projected.push_back(project_to_window(wire_vertex(mesh.verts, mesh.verts_low, i), view));
    }
    for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
      const std::uint32_t i0 = mesh.indices[k], i1 = mesh.indices[k + 1], i2 = mesh.indices[k + 2];
      // A triangle naming a vertex past the end is passed over.
      if (i0 >= projected.size() || i1 >= projected.size() || i2 >= projected.size()) continue;
      const std::array<WindowPoint, 3> t{projected[i0].window, projected[i1].window, projected[i2].window};
      if (!point_in_polygon(p, t)) continue;
      // The depth is the mean of the three corners, not the depth at the point: corners at 0.2,
      // 0.4 and 0.6 give 0.4.
      const float d = (projected[i0].depth + projected[i1].depth + projected[i2].depth) / 3.0f;
      // The handle decides between equal depths, so the order of the candidates does not.
      if (!winner || d < winner_depth || (d == winner_depth && candidate.handle < *winner)) {
        winner = candidate.handle;
        winner_depth = d;
      }
      // The first containing triangle in index order gives the candidate its depth, and the rest
      // of its triangles are not tested.
      break;
    }
  }
  return winner;
}

}  // namespace vorn::pick
