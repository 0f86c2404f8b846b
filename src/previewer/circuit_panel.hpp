#pragma once

// The circuit tab: the build of the circuit list from the drawing, the walk through its circuit
// groups with highlight and speech, the sortable table with its context menu, the set-number mode
// and the blinking highlight.

#include <optional>
#include <set>
#include <vector>

#include "previewer/previewer_app.hpp"
#include "previewer/task.hpp"

namespace vorn::previewer::circuit {

Task handle_circuit_message(PreviewerApp& app, CircuitMessage message);

// The highlight width of the settings text: a finite number up to the largest single-precision
// value, negative raised to 0, 0 when it does not parse.
double highlight_width(std::string_view text);

// Replaces the highlight by the entities' own wires in green with a glow.
void highlight_circuit_handles(PreviewerApp& app, const std::set<zaruziru::Handle>& handles);
// Replaces the highlight by the routes joining the records' named positions; false when none.
bool highlight_named_routes(PreviewerApp& app, const std::vector<LineNumberRecord>& records);
// Drops the highlight state (the scene's preview is the caller's).
void clear_circuit_highlight(PreviewerApp& app);
// After an edit of the drawing, an undo or a redo: the list shows the rows whose blocks are in the
// drawing, and the highlight what is left of the entities or routes it showed.
void follow_drawing_edit(PreviewerApp& app);

// The handle of the TEXT or MTEXT whose insertion point lies nearest to the window point, within
// 8 pixels.
std::optional<zaruziru::Handle> circuit_hit_test(PreviewerApp& app, float x, float y, float width, float height);

// The rows a context-menu command acts on, in ascending order.
std::vector<std::uint64_t> circuit_menu_targets(PreviewerApp& app);

}  // namespace vorn::previewer::circuit
