#pragma once

// The entities under the pointer: the one a click picks and the ones a selection window takes, in
// the viewport under the point with that viewport's camera, and how picks merge into a selection
// (Shift takes them out) or into a pick list that keeps the order of picking.

#include <optional>
#include <vector>

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

// The selectable entity under a drawing-area point: never one on a locked layer. `hover` marks the
// pick of a resting pointer.
std::optional<Handle> pick_entity(PreviewerApp& app, Size2 point, Size2 canvas, bool hover);

// The entities of a window from the first corner to the second, in the viewport under the first
// corner (the second is held inside it). Drawn from right to left the window takes what it touches,
// otherwise only what lies wholly inside. Ascending handles.
std::vector<Handle> window_select(PreviewerApp& app, Size2 first, Size2 second, Size2 canvas);

// With Shift the picked handles leave a copy of the set, otherwise they join it.
scene::HandleSet merge_selection(const scene::HandleSet& current, const std::vector<Handle>& picked, bool shift);
// The same for an ordered pick list: Shift removes (the rest keeps its order), otherwise handles not
// yet listed are appended in pick order, each once.
std::vector<Handle> merge_pick_list(const std::vector<Handle>& current, const std::vector<Handle>& picked, bool shift);

}  // namespace vorn::previewer
