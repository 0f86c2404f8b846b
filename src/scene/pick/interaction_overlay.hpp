#pragma once

// The pick candidates near the cursor: per kind of piece, the pieces whose boxes lie under a small
// rectangle, with the query that found them and the wire list their numbers refer to. An absent
// list places no restriction (every part of that kind must be tested); a present empty one means
// that nothing of that kind is near.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"
#include "scene/pick/interaction_index.hpp"
#include "scene/pick/layer_queries.hpp"
#include "scene/pick/pick_view.hpp"

namespace vorn::pick {

using WireList = std::shared_ptr<const std::vector<WireModel>>;
using WireHits = std::optional<std::vector<std::uint32_t>>;
using PartHits = std::optional<std::vector<WirePart>>;

struct InteractionOverlay {
  std::optional<PickView> window_query;
  std::optional<WorldRect> world_rect;
  WireHits wires;                                   // list 0
  std::array<PartHits, kPieceKindCount> pieces;     // lists 1 to 7
  WireList wire_list;
  std::optional<WindowRect> window_rect;

  const PartHits& hits(PieceKind kind) const { return pieces[static_cast<std::size_t>(kind)]; }
  PartHits& hits(PieceKind kind) { return pieces[static_cast<std::size_t>(kind)]; }

  // The record written when no query could be formed: every list absent.
  static InteractionOverlay all_absent(WireList wire_list);
};

// (handle, ordinal): a wire named independently of its position in a list.
using WireKey = std::pair<std::uint64_t, std::uint32_t>;
struct WireKeyHash {
  std::size_t operator()(const WireKey& key) const noexcept {
    return std::hash<std::uint64_t>{}(key.first * 0x9e3779b97f4a7c15ull ^ key.second);
  }
};
// From a wire key to a wire number in another numbering.
using KeyMap = std::unordered_map<WireKey, std::uint32_t, WireKeyHash>;

std::optional<WireKey> wire_key(const InteractionIndex& index, std::uint32_t wire);

InteractionOverlay hits_by_kind(const InteractionIndex& index, WireList wire_list, const WindowRect& rect,
                                const PickView& view);
InteractionOverlay overlay_query(const InteractionIndex& index, WireList wire_list, const WorldRect& rect);
// The same with the piece lists taken under a rectangle of their own (inside the first): the wires
// list and the rectangle the overlay keeps stay those of the first.
InteractionOverlay hits_by_kind(const InteractionIndex& index, WireList wire_list, const WindowRect& rect,
                                const PickView& view, const WindowRect& piece_rect);
InteractionOverlay overlay_query(const InteractionIndex& index, WireList wire_list, const WorldRect& rect,
                                 const WorldRect& piece_rect);
// The same queries with every hit translated through the key map into the numbering of the
// combined list given; hits that cannot be translated are dropped, pair lists may come out unsorted
// until they are merged.
InteractionOverlay hits_by_kind_mapped(const InteractionIndex& index, WireList combined, const KeyMap& map,
                                       const WindowRect& rect, const PickView& view, const WindowRect& piece_rect);
InteractionOverlay overlay_query_cells(const InteractionIndex& index, WireList combined, const KeyMap& map,
                                       const WorldRect& rect, const WorldRect& piece_rect);
std::vector<std::uint32_t> remap_wire_hits(const InteractionIndex& index, std::vector<std::uint32_t> wires,
                                           const KeyMap& map);
// The keys of the given wires (and the unboxed ones), sorted and free of duplicates.
std::vector<WireKey> append_query_items(const InteractionIndex& index, std::vector<std::uint32_t> wires);
void merge_hits(InteractionOverlay& target, InteractionOverlay other);

// The rectangle of a pick at a cursor, formed by the overlay refresh: a world square in a plan view,
// a window square in any other; none when neither can be formed.
struct CursorQuery {
  std::optional<WorldRect> world;
  std::optional<WindowRect> window;
};
// A plan view: x and y of the matrix's third column below 1e-9 in magnitude and w of its fourth
// column within 1e-6 of 1.
bool is_overlay_plan_view(const ViewMatrix& matrix);
CursorQuery cursor_query(const PickView& view, const std::array<double, 3>& cursor_point, float radius_px);

// The overlay of a pick: the candidates under the cursor's square, or the all-absent record when no
// square can be formed.
InteractionOverlay overlay_at_cursor(const InteractionIndex& index, WireList wire_list, const PickView& view,
                                     const std::array<double, 3>& cursor_point, float radius_px);

// A piece farther from the cursor than a pick's reach cannot answer it, so its pieces need only be
// listed within the reach, and a pixel more for the rounding of projected vertices; the wires list
// (and with it the pick's candidate set) keeps the whole radius.
inline constexpr float kReachMarginPx = 1.0f;
float piece_radius(float radius_px, float reach_px);
// The overlay of a pick that lands within reach_px of the cursor: the pieces under the smaller square.
InteractionOverlay overlay_at_cursor(const InteractionIndex& index, WireList wire_list, const PickView& view,
                                     const std::array<double, 3>& cursor_point, float radius_px, float reach_px);

}  // namespace vorn::pick
