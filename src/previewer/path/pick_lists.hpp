#pragma once

// The pick lists of the path tab's pick modes (texts to convert, the branch's blocks and path, the
// sleeve labels of a batch): while one of them is on, a press in the drawing area adds the entity
// under the pointer, or the entities of a selection window, to the mode's list in pick order, and
// Shift takes them out again. The list is shown as the drawing's selection.

#include "previewer/previewer_app.hpp"

namespace vorn::previewer::path {

// Whether a pick mode takes the drawing area's presses now.
bool pick_mode_active(const PreviewerApp& app);

// A press in the drawing area while a pick mode is on: the first press on empty space opens a
// selection window, the next one closes it; a press on an entity picks it.
void pick_mode_press(PreviewerApp& app);

}  // namespace vorn::previewer::path
