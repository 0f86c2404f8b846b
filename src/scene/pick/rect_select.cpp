/*
 * Turns a dragged window rectangle into the wires and hatches it selects, and gathers the handle
 * set that narrows such searches. Wires are tested in window space after projection: a crossing
 * drag with segment hits goes through the overlay's hit lists, and other drags test the walk list
 * wire by wire. Hatches go through their own tests, optionally limited to a candidate set, and
 * come back as sorted handles. Wire results are pointers into the overlay's wire list, so that
 * list must outlive them unchanged.
 */
#include "scene/pick/rect_select.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_set>

#include "scene/pick/handle_name.hpp"
#include "scene/pick/interaction_index.hpp"
#include "scene/pick/layer_queries.hpp"

namespace vorn::pick {

namespace {

// Names accepted in order, each once.
struct AcceptedNames {
  // Both members refer to the wires' own strings; wires that share a name count as one, and the
  // first accepted gives the pointer.
  std::vector<const std::string*> list;
  std::unordered_set<std::string_view> seen;

  bool contains(const WireModel& wire) const { return seen.contains(wire.name); }
  void accept(const WireModel& wire) {
    if (seen.insert(wire.name).second) list.push_back(&wire.name);
  }
};

template <class List>
WindowPoint window_of(const List& high, const List& low, std::size_t i, const PickView& view) {
  return project_to_window(wire_vertex(high, low, i), view).window;
}

// The caller has checked that the wire list and the segment hits exist; the other hit lists may be
// missing. Names come out in the order of the passes: segments, triangles, text, single points.
std::vector<const std::string*> crossing_candidates(const WindowRect& rect, const InteractionOverlay& overlay,
                                                    const PickView& view) {
  const auto& wires = *overlay.wire_list;
  AcceptedNames names;
  for (const WirePart& pair : *overlay.hits(PieceKind::Segments)) {
    if (pair.wire >= wires.size()) continue;
    const WireModel& wire = wires[pair.wire];
    // Part i is the segment from point i to i + 1, so with 5 points parts 0 to 3 pass and 4 is
    // skipped. Widening comes before the addition so that it cannot wrap in a narrower type.
    if (std::size_t{pair.part} + 1 >= wire.points.size()) continue;
    const WindowPoint a = window_of(wire.points, wire.points_low, pair.part, view);
    const WindowPoint b = window_of(wire.points, wire.points_low, pair.part + 1, view);
    if (inside_rect(a, rect) || inside_rect(b, rect) || segment_crosses_rect(a, b, rect)) names.accept(wire);
  }
  for (const PieceKind kind : {PieceKind::FillTris, PieceKind::PickTris}) {
    const auto& pairs = overlay.hits(kind);
    if (!pairs) continue;
    const bool fill = kind == PieceKind::FillTris;
    for (const WirePart& pair : *pairs) {
      if (pair.wire >= wires.size()) continue;
      const WireModel& wire = wires[pair.wire];
      const auto& high = fill ? wire.fill_tris : wire.pick_tris;
      const auto& low = fill ? wire.fill_tris_low : wire.pick_tris_low;
      // Here the part is the index of a triangle's first vertex. It is compared with the size
      // before the unsigned subtraction, which would otherwise wrap: of 9 vertices, part 6 leaves
      // 3 and passes, part 7 leaves 2 and is skipped. An accepted name skips the projections.
      if (names.contains(wire) || pair.part > high.size() || high.size() - pair.part < 3) continue;
      if (triangle_meets_rect(window_of(high, low, pair.part, view), window_of(high, low, pair.part + 1, view),
                              window_of(high, low, pair.part + 2, view), rect)) {
        names.accept(wire);
      }
    }
  }
  if (const auto& pairs = overlay.hits(PieceKind::TextQuads)) {
    for (const WirePart& pair : *pairs) {
      if (pair.wire >= wires.size() || names.contains(wires[pair.wire])) continue;
      const auto quad = project_text_quad(wires[pair.wire], pair.part, view);
      if (!quad) continue;
      const auto& q = *quad;
      // The quad arrives as two triangles of three corners each; meeting either one is enough.
      if (triangle_meets_rect(q[0], q[1], q[2], rect) || triangle_meets_rect(q[3], q[4], q[5], rect)) {
        names.accept(wires[pair.wire]);
      }
    }
  }
  // Wires of one isolated point have no segment to be found by.
  for (const std::uint32_t w : walk_list(overlay)) {
    const WireModel& wire = wires[w];
    if (names.contains(wire)) continue;
    if (wire.points.size() != 1 || !wire.fill_tris.empty() || !wire.pick_tris.empty() || !wire.text_verts.empty()) continue;
    if (!std::isfinite(wire.points[0][0])) continue;
    if (inside_rect(window_of(wire.points, wire.points_low, 0, view), rect)) names.accept(wire);
  }
  return names.list;
}

}  // namespace

std::vector<const std::string*> select_handles_in_screen_rect(WindowPoint a, WindowPoint b, bool crossing,
                                                              const InteractionOverlay& overlay, const PickView& view) {
  if (!overlay.wire_list) return {};
  WindowRect rect = rect_from_corners(a, b);
  // A drag from x = -20 to 150 in a view 100 wide becomes 0 to 100. One wholly outside, from 120
  // to 150, becomes 120 to 100; its negative width fails the size test below.
  rect[0] = std::fmax(rect[0], 0.0f);
  rect[1] = std::fmax(rect[1], 0.0f);
  rect[2] = std::fmin(rect[2], view.width());
  rect[3] = std::fmin(rect[3], view.height());
  if (rect[2] - rect[0] < 1.0f || rect[3] - rect[1] < 1.0f) return {};
  // One hit part is enough to accept a wire in crossing mode. Window mode takes the walk below, as
  // does a crossing drag without segment hits; names repeated there are not merged.
  if (crossing && overlay.hits(PieceKind::Segments)) return crossing_candidates(rect, overlay, view);
  std::vector<const std::string*> names;
  for (const std::uint32_t w : walk_list(overlay)) {
    if (const std::string* name = wire_in_rect((*overlay.wire_list)[w], rect, crossing, view)) names.push_back(name);
  }
  return names;
}

std::vector<std::uint64_t> select_handles_in_rect(WindowPoint a, WindowPoint b, bool crossing,
                                                  const HatchListByHandle& hatches, const PickView& view,
                                                  const HandleSet* candidates) {
  std::vector<std::uint64_t> handles;
  // A null set means every hatch is tried, while an empty set selects nothing.
  if (candidates) {
    if (hatches.empty()) return {};
    handles.assign(candidates->begin(), candidates->end());
  } else {
    for (const auto& entry : hatches) handles.push_back(entry.first);
  }
  // The loop below appends in this order, so the result is ascending without a second sort.
  std::sort(handles.begin(), handles.end());
  std::vector<std::uint64_t> selected;
  for (const std::uint64_t handle : handles) {
    const auto found = hatches.find(handle);
    if (found == hatches.end()) continue;
    const auto& list = found->second;
    auto in = [&](const HatchModel& h) { return hatch_in_rect(a, b, crossing, h, view); };
    // all_of is true for an empty list, so window mode asks for at least one fill; any_of is
    // already false there.
    const bool chosen = crossing ? std::any_of(list.begin(), list.end(), in)
                                 : !list.empty() && std::all_of(list.begin(), list.end(), in);
    if (chosen) selected.push_back(handle);
  }
  return selected;
}

std::vector<std::uint64_t> hatch_entries_in_rect(const HatchByHandle& hatches, const HandleSet* candidates,
                                                 WindowPoint a, WindowPoint b, bool crossing, const PickView& view) {
  std::vector<std::uint64_t> selected;
  for (const auto& [handle, hatch] : hatches) {
    if (hatch_entry_in_rect(handle, hatch, candidates, a, b, crossing, view)) selected.push_back(handle);
  }
  // The map's iteration order carries over into the list, hence the sort.
  std::sort(selected.begin(), selected.end());
  return selected;
}

void extend_candidate_handles(const InteractionOverlay& overlay, HandleSet& set) {
  if (!overlay.wire_list) return;
  const std::vector<std::uint32_t> walk = walk_list(overlay);
  set.reserve(set.size() + walk.size());
  for (const std::uint32_t w : walk) {
    if (const auto handle = handle_from_name((*overlay.wire_list)[w].name)) set.insert(*handle);
  }
}

// An empty set and no set differ: the first lets no handle through, the second lifts the
// restriction. A world rectangle takes precedence over a window query.
std::optional<HandleSet> candidate_handles_in_rect(const InteractionOverlay& overlay, const Quadtree* entity_boxes,
                                                   const InteractionLayer* annotation_layer) {
  HandleSet set;
  extend_candidate_handles(overlay, set);
  if (overlay.world_rect) {
    const WorldRect& r = *overlay.world_rect;
    if (entity_boxes) {
      // The box query counts touching as meeting, and the set absorbs ids the walk list already
      // gave.
      for (const std::uint64_t id : entity_boxes->query_rect({r[0], r[1], r[2], r[3]})) set.insert(id);
    }
    if (annotation_layer) {
      for (const std::uint64_t handle : query_rect(*annotation_layer, r)) set.insert(handle);
    }
    return set;
  }
  if (overlay.window_query && overlay.window_rect) {
    if (annotation_layer) {
      for (const std::uint64_t handle :
           query_window_handles(*annotation_layer, *overlay.window_rect, overlay.window_query->window_query())) {
        set.insert(handle);
      }
    }
    return set;
  }
  // With a wire list of its own the overlay still restricts the search, even if no name in it gave
  // a handle.
  if (overlay.wires) return set;
  return std::nullopt;
}

}  // namespace vorn::pick
