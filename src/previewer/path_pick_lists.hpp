#pragma once

// The pick lists of the path tab's pick modes (texts to convert, the branch's path lines, the
// sleeve labels of a batch): while one of them is on, a press in the drawing area adds what the
// mode takes under the pointer, or inside the mode's own window, to the mode's list in pick order,
// each once, and Shift takes them out again. The list is shown as the drawing's selection.

#include <cstddef>

#include "previewer/previewer_app.hpp"

namespace vorn::previewer::path {

// Whether a pick mode takes the drawing area's presses now.
bool pick_mode_active(const PreviewerApp& app);

// What one press did: whether it found an entity of the mode, and how long the list is now.
struct PickPress {
  bool found = false;
  std::size_t listed = 0;
};

// A press in the drawing area while a pick mode is on. A pending window of the mode is closed by
// it, whatever its size; otherwise the press takes the entity of the mode under the pointer or,
// finding none, starts the mode's window there.
PickPress pick_mode_press(PreviewerApp& app);

}  // namespace vorn::previewer::path
