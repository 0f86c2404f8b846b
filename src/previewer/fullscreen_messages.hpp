#pragma once

// The application's handling of the fullscreen messages: apply the chosen preset, restore the
// window, step to the next single monitor, turn a maximise into fullscreen, and apply the preset
// again on the frames after a fullscreen and during the start-up attempts.

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

Task handle_enter_fullscreen(PreviewerApp& app);
Task handle_restore_window(PreviewerApp& app);
Task handle_next_display(PreviewerApp& app);
Task handle_check_maximized(PreviewerApp& app);

// The fullscreen part of one frame tick: the preset applied again while the window settles, or
// one more start-up attempt. True when the settling just ended with the window requests served
// (the media viewers are then placed already).
bool reapply_fullscreen_on_tick(PreviewerApp& app);

}  // namespace vorn::previewer
