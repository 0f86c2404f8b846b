#pragma once

// The side-panel window steps aside while the operator picks in the drawing area: hidden when a
// pick starts (the main window then owns message boxes and dialogs), shown again once no pick,
// placement or other interactive mode of any panel remains.

#include "previewer/task.hpp"

namespace vorn::previewer {
struct PreviewerApp;

// Hides a shown side-panel window for a pick; no task when it has no identity yet or is already
// hidden for one.
Task start_pick_task(PreviewerApp& app);

// Shows the side-panel window again when it was hidden for a pick and nothing interactive is
// active any more; otherwise no task.
Task emit_pending_message(PreviewerApp& app);

}  // namespace vorn::previewer
