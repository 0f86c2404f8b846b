#pragma once

// The entities under the pointer: the one a click picks and the ones a selection window takes, in
// the viewport under the point with that viewport's camera, and how picks merge into a selection
// (Shift takes them out) or into a pick list that keeps the order of picking.

#include <optional>
#include <vector>

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

// An entity a pick found, and whether it is free for editing: not on a locked layer. An entity on a
// locked layer is picked all the same; the edits leave it as it is.
struct EntityPick {
  Handle handle;
  bool editable = true;

  bool operator==(const EntityPick&) const = default;
};

// The entity under a drawing-area point. `hover` marks the pick of a resting pointer.
std::optional<EntityPick> pick_entity(PreviewerApp& app, Size2 point, Size2 canvas, bool hover);

// The entities of a window from the first corner to the second, in the viewport under the first
// corner (the second is held inside it). Drawn from right to left the window takes what it touches,
// otherwise only what lies wholly inside. Ascending handles.
std::vector<EntityPick> window_select(PreviewerApp& app, Size2 first, Size2 second, Size2 canvas);

// The handles of the picks, in their order.
std::vector<Handle> picked_handles(const std::vector<EntityPick>& picks);

// With Shift the picked handles leave a copy of the set, otherwise they join it.
scene::HandleSet merge_selection(const scene::HandleSet& current, const std::vector<Handle>& picked, bool shift);
// The same for an ordered pick list: Shift removes (the rest keeps its order), otherwise handles not
// yet listed are appended in pick order, each once.
std::vector<Handle> merge_pick_list(const std::vector<Handle>& current, const std::vector<Handle>& picked, bool shift);

}  // namespace vorn::previewer
