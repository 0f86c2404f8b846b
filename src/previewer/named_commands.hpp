#pragma once

// The named commands of the keys and the typed commands: cancel, confirm, select all, erase, undo
// and redo, the typed-command timeout, the path-drawing letters, and the common reset of the
// panels' pick modes.

#include "previewer/edit_ops/grip_drag.hpp"
#include "previewer/edit_ops/undo_steps.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/window_messages.hpp"

namespace vorn::previewer {

Task handle_cancel(PreviewerApp& app);
Task handle_confirm(PreviewerApp& app);
Task handle_select_all(PreviewerApp& app);
Task handle_erase(PreviewerApp& app, bool at_once);
Task handle_typed_key_timeout(PreviewerApp& app, Clock::time_point now);
Task handle_path_draw_key(PreviewerApp& app, char32_t character);
Task handle_canvas_exited(PreviewerApp& app);

// Ends every pick, placement and drawing mode of the panels and clears their pick lists, the
// preview and the selection; object snap comes back on with end points, intersections and nearest
// points, as every pick that may follow expects.
void refresh_scene(PreviewerApp& app);

}  // namespace vorn::previewer
