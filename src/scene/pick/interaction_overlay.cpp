/*
 * Finds which wires and pieces a pick at the cursor has to test, by querying the layers of an
 * interaction index. The cursor point becomes either a square in drawing units or one in window
 * pixels, and the view decides which; the matching query then fills an overlay with one wires list
 * and one list per piece kind. The mapped variants do the same for an index whose wire numbers
 * differ from the combined list's, going from number to key to new number. Their overlays can then
 * be merged, because merging compares plain numbers and so needs one shared numbering.
 */
#include "scene/pick/interaction_overlay.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "scene/pick/sort_unique.hpp"

namespace vorn::pick {

namespace {

// The result is neither sorted nor free of duplicates, so both callers pass what they build from
// it through sort_unique.
std::vector<std::uint32_t> with_unboxed(const InteractionIndex& index, std::vector<std::uint32_t> wires) {
  wires.insert(wires.end(), index.unboxed_wires.begin(), index.unboxed_wires.end());
  return wires;
}

// A layer's answer (ascending, each once) joined with the unboxed wires (ascending) in one pass: a
// drawing with many wires without a box (block references' insertion points) puts all of them in
// every answer, and sorting them again on every pointer movement would cost more than the query.
std::vector<std::uint32_t> joined_with_unboxed(const InteractionIndex& index, const std::vector<std::uint32_t>& wires) {
  std::vector<std::uint32_t> out;
  out.reserve(wires.size() + index.unboxed_wires.size());
  // Needs both inputs ascending; a number in both comes out once, so {2, 5} with {5, 9} gives {2,
  // 5, 9}.
  std::set_union(wires.begin(), wires.end(), index.unboxed_wires.begin(), index.unboxed_wires.end(),
                 std::back_inserter(out));
  return out;
}

// Swaps only the wire number and keeps the part. Output follows input order: if the map sends wire
// 3 to 9 and wire 4 to 1, the pairs come out as 9, 1.
std::vector<WirePart> translated(const InteractionIndex& index, const std::vector<WirePart>& pairs, const KeyMap& map) {
  std::vector<WirePart> out;
  out.reserve(pairs.size());
  for (const WirePart& pair : pairs) {
    const auto key = wire_key(index, pair.wire);
    if (!key) continue;
    const auto found = map.find(*key);
    if (found != map.end()) out.push_back({found->second, pair.part});
  }
  return out;
}

template <class QueryPairs>
void fill_piece_lists(InteractionOverlay& overlay, const InteractionIndex& index, const QueryPairs& query) {
  // Assigning the returned vector makes the list present even when it is empty, which keeps
  // "nothing near" distinct from "no restriction".
  for (std::size_t k = 0; k < kPieceKindCount; ++k) overlay.pieces[k] = query(index.pieces[k]);
}

}  // namespace

InteractionOverlay InteractionOverlay::all_absent(WireList wire_list) {
  InteractionOverlay overlay;
  overlay.wire_list = std::move(wire_list);
  return overlay;
}

std::optional<WireKey> wire_key(const InteractionIndex& index, std::uint32_t wire) {
  // Both arrays are indexed below, so the number must lie within each of them.
  if (wire >= index.wire_handles.size() || wire >= index.wire_ordinals.size()) return std::nullopt;
  const auto& handle = index.wire_handles[wire];
  const auto& ordinal = index.wire_ordinals[wire];
  if (!handle || !ordinal) return std::nullopt;
  return WireKey{*handle, *ordinal};
}

InteractionOverlay hits_by_kind(const InteractionIndex& index, WireList wire_list, const WindowRect& rect,
                                const PickView& view) {
  return hits_by_kind(index, std::move(wire_list), rect, view, rect);
}

InteractionOverlay hits_by_kind(const InteractionIndex& index, WireList wire_list, const WindowRect& rect,
                                const PickView& view, const WindowRect& piece_rect) {
  InteractionOverlay overlay;
  const WindowQuery query = view.window_query();
  overlay.wires = joined_with_unboxed(index, interaction_query_instance(index.wires, rect, query));
  fill_piece_lists(overlay, index,
                   [&](const InteractionLayer& layer) { return query_window_pairs(layer, piece_rect, query); });
  // Only the window fields are set; world_rect stays absent, which tells a reader which kind of
  // query ran.
  overlay.window_query = view;
  overlay.window_rect = rect;
  overlay.wire_list = std::move(wire_list);
  return overlay;
}

InteractionOverlay overlay_query(const InteractionIndex& index, WireList wire_list, const WorldRect& rect) {
  return overlay_query(index, std::move(wire_list), rect, rect);
}

InteractionOverlay overlay_query(const InteractionIndex& index, WireList wire_list, const WorldRect& rect,
                                 const WorldRect& piece_rect) {
  InteractionOverlay overlay;
  overlay.wires = joined_with_unboxed(index, query_cells(index.wires, rect));
  fill_piece_lists(overlay, index, [&](const InteractionLayer& layer) { return query_rect_pairs(layer, piece_rect); });
  overlay.world_rect = rect;
  overlay.wire_list = std::move(wire_list);
  return overlay;
}

InteractionOverlay hits_by_kind_mapped(const InteractionIndex& index, WireList combined, const KeyMap& map,
                                       const WindowRect& rect, const PickView& view, const WindowRect& piece_rect) {
  InteractionOverlay overlay;
  const WindowQuery query = view.window_query();
  // No joined_with_unboxed here: remap_wire_hits adds the unboxed wires itself, while they still
  // carry this index's numbers.
  overlay.wires = remap_wire_hits(index, interaction_query_instance(index.wires, rect, query), map);
  fill_piece_lists(overlay, index, [&](const InteractionLayer& layer) {
    return translated(index, query_window_pairs(layer, piece_rect, query), map);
  });
  overlay.window_query = view;
  overlay.window_rect = rect;
  // The map's values must be positions in this list, since the hits above are already expressed in
  // them.
  overlay.wire_list = std::move(combined);
  return overlay;
}

InteractionOverlay overlay_query_cells(const InteractionIndex& index, WireList combined, const KeyMap& map,
                                       const WorldRect& rect, const WorldRect& piece_rect) {
  InteractionOverlay overlay;
  overlay.wires = remap_wire_hits(index, query_cells(index.wires, rect), map);
  fill_piece_lists(overlay, index, [&](const InteractionLayer& layer) {
    return translated(index, query_rect_pairs(layer, piece_rect), map);
  });
  overlay.world_rect = rect;
  overlay.wire_list = std::move(combined);
  return overlay;
}

std::vector<std::uint32_t> remap_wire_hits(const InteractionIndex& index, std::vector<std::uint32_t> wires,
                                           const KeyMap& map) {
  std::vector<std::uint32_t> out;
  for (const std::uint32_t wire : with_unboxed(index, std::move(wires))) {
    const auto key = wire_key(index, wire);
    if (!key) continue;
    const auto found = map.find(*key);
    if (found != map.end()) out.push_back(found->second);
  }
  // Translation can break the ascending order, and two keys may map to the same number, so order
  // and uniqueness are restored here.
  sort_unique(out);
  return out;
}

std::vector<WireKey> append_query_items(const InteractionIndex& index, std::vector<std::uint32_t> wires) {
  std::vector<WireKey> keys;
  for (const std::uint32_t wire : with_unboxed(index, std::move(wires))) {
    if (const auto key = wire_key(index, wire)) keys.push_back(*key);
  }
  // Keys order by handle first, then by ordinal.
  sort_unique(keys);
  return keys;
}

// Both overlays must number wires alike. The target keeps its own wire list, view and rectangles;
// those of the other are dropped.
void merge_hits(InteractionOverlay& target, InteractionOverlay other) {
  if (target.wires && other.wires) {
    target.wires->insert(target.wires->end(), other.wires->begin(), other.wires->end());
    sort_unique(*target.wires);
  }
  for (std::size_t k = 0; k < kPieceKindCount; ++k) merge_pair_hits(target.pieces[k], std::move(other.pieces[k]));
}

bool is_overlay_plan_view(const ViewMatrix& m) {
  // m[8] and m[9] are what z adds to clip x and y, so near zero means depth does not shift a point
  // on screen. A NaN in any of the three entries fails its comparison and gives false.
  return std::fabs(m[8]) < 1e-9f && std::fabs(m[9]) < 1e-9f && std::fabs(m[15] - 1.0f) <= 1e-6f;
}

CursorQuery cursor_query(const PickView& view, const std::array<double, 3>& p, float radius_px) {
  CursorQuery query;
  // A negative radius becomes zero, which shrinks the square to the cursor point.
  const float radius = std::max(radius_px, 0.0f);
  const ViewMatrix& m = view.matrix;
  const float width = view.viewport[2], height = view.viewport[3];
  if (is_overlay_plan_view(m)) {
    // Pixels per drawing unit along the screen's two axes; the smaller one keeps the square wide enough.
    const float sx = std::hypot(m[0] * width / 2.0f, m[1] * height / 2.0f);
    const float sy = std::hypot(m[4] * width / 2.0f, m[5] * height / 2.0f);
    const float scale = std::min(sx, sy);
    // Written as a negated comparison so that a NaN scale is refused along with a tiny one, before
    // the division.
    if (!(scale > 0.000001f)) return query;
    // With scales of 4 and 6 pixels per unit and a radius of 8, half is 8 / 4 = 2 units: 8 pixels
    // along one axis and 12 along the other.
    const double half = static_cast<double>(radius) / static_cast<double>(scale);
    query.world = WorldRect{p[0] - half, p[1] - half, p[0] + half, p[1] + half};
    return query;
  }
  // The origin is subtracted in double before narrowing: at 10,000,000.25 a float would lose the
  // fraction, while the difference from a nearby origin keeps it.
  const auto x = static_cast<float>(p[0] - view.origin[0]);
  const auto y = static_cast<float>(p[1] - view.origin[1]);
  const auto z = static_cast<float>(p[2] - view.origin[2]);
  std::array<float, 4> clip{};
  for (int r = 0; r < 4; ++r) clip[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
  // At or behind the eye plane the division by w gives no usable window position; NaN is refused
  // too.
  if (!(clip[3] > 0.000001f)) return query;
  const float wx = (clip[0] / clip[3] + 1.0f) * 0.5f * width;
  // Clip y grows upward and window y downward, hence the flip: 0.5 in a height of 600 lands at
  // 150.
  const float wy = (1.0f - clip[1] / clip[3]) * 0.5f * height;
  if (!std::isfinite(wx) || !std::isfinite(wy)) return query;
  query.window = WindowRect{wx - radius, wy - radius, wx + radius, wy + radius};
  return query;
}

float piece_radius(float radius_px, float reach_px) {
  // Radius 10 with reach 4 gives 5, and radius 3 with reach 4 stays 3, so for a non-negative
  // radius the piece square never exceeds the wires square.
  return std::max(std::min(radius_px, reach_px + kReachMarginPx), 0.0f);
}

InteractionOverlay overlay_at_cursor(const InteractionIndex& index, WireList wire_list, const PickView& view,
                                     const std::array<double, 3>& cursor_point, float radius_px) {
  // With the reach equal to the radius, piece_radius returns the radius itself and both squares
  // coincide.
  return overlay_at_cursor(index, std::move(wire_list), view, cursor_point, radius_px, radius_px);
}

InteractionOverlay overlay_at_cursor(const InteractionIndex& index, WireList wire_list, const PickView& view,
                                     const std::array<double, 3>& cursor_point, float radius_px, float reach_px) {
  const CursorQuery query = cursor_query(view, cursor_point, radius_px);
  // The view, not the radius, selects world or window, so both calls fill the same kind of
  // rectangle.
  const CursorQuery pieces = cursor_query(view, cursor_point, piece_radius(radius_px, reach_px));
  if (query.world && pieces.world) return overlay_query(index, std::move(wire_list), *query.world, *pieces.world);
  if (query.window && pieces.window) return hits_by_kind(index, std::move(wire_list), *query.window, view, *pieces.window);
  return InteractionOverlay::all_absent(std::move(wire_list));
}

}  // namespace vorn::pick
