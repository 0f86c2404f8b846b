#pragma once

// The entities a dragged rectangle selects: in window mode a primitive must lie wholly inside, in
// crossing mode (dragged from right to left) inside or across the border. Also the candidate set
// that restricts these searches and the point picks.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scene/pick/hit_test.hpp"
#include "scene/pick/interaction_layer.hpp"
#include "scene/pick/interaction_overlay.hpp"
#include "scene/pick/point_pick.hpp"
#include "scene/pick/quadtree.hpp"

namespace vorn::pick {

// Crossing mode is on when the rectangle was dragged from right to left.
inline bool is_crossing_drag(WindowPoint first, WindowPoint second) { return first.x > second.x; }

// The names of the wires the rectangle selects, pointing into the overlay's wire list. The
// rectangle is cut to the viewport first; one narrower or lower than a pixel selects nothing.
std::vector<const std::string*> select_handles_in_screen_rect(WindowPoint a, WindowPoint b, bool crossing,
                                                              const InteractionOverlay& overlay, const PickView& view);

// The annotation context's fills: in crossing mode an entity is selected by any of its fills, in
// window mode only when all its fills are inside. Handles come in ascending order.
std::vector<std::uint64_t> select_handles_in_rect(WindowPoint a, WindowPoint b, bool crossing,
                                                  const HatchListByHandle& hatches, const PickView& view,
                                                  const HandleSet* candidates);

// The handles of the fills that pass hatch_entry_in_rect, ascending.
std::vector<std::uint64_t> hatch_entries_in_rect(const HatchByHandle& hatches, const HandleSet* candidates,
                                                 WindowPoint a, WindowPoint b, bool crossing, const PickView& view);

// Adds the handle of every wire of the walk list whose name reads as one.
void extend_candidate_handles(const InteractionOverlay& overlay, HandleSet& set);

// The candidate set of a pick or selection: the overlay's walk list, then, for a world rectangle,
// the entity boxes and the annotation layer under it, or for a window query the annotation layer's
// handles under the window rectangle. None (nothing restricts the searches) when the overlay holds
// no query and no list 0. A missing entity box index or annotation layer adds nothing.
std::optional<HandleSet> candidate_handles_in_rect(const InteractionOverlay& overlay, const Quadtree* entity_boxes,
                                                   const InteractionLayer* annotation_layer);

}  // namespace vorn::pick
