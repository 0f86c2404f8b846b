#pragma once

// The path tab: its messages, the interactive modes behind them (drawing path lines, converting
// texts, placing line-number blocks in batches, assigning blocks to a branch) and the shared steps
// of the path and circuit tabs (undo steps, the panel window, the temporary markers).

#include <cstdint>
#include <optional>
#include <utility>

#include "previewer/edit_ops/undo_steps.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/task.hpp"

namespace vorn::previewer::path {

Task handle_path_message(PreviewerApp& app, PathMessage message);

// A pointer move while a path is drawn: the snapped (and ortho) cursor and the rubber band.
void follow_path_cursor(PreviewerApp& app, Size2 cursor, Size2 area);

// Adds the drawing point (the cursor's, after snap) to the path being drawn: ortho, the tangent
// arc's bulge in arc mode, the polyline rewritten, the rubber band.
void add_path_point(PreviewerApp& app, std::array<double, 3> point);

// A primary click while line numbers are placed: the first queued batch at the clicked point.
void insert_line_numbers(PreviewerApp& app, Size2 area);
// The first queued batch placed as a grid at the point, as one edit.
void place_next_batch(PreviewerApp& app, const std::array<double, 3>& point);

// The drawing-plane point under a window point and the snap found there.
struct CursorPick {
  std::array<double, 3> plane{};
  std::optional<snap::SnapResult> snap;
  std::array<double, 3> point() const;
};
std::optional<CursorPick> pick_cursor_point(PreviewerApp& app, Size2 cursor, Size2 area,
                                            std::optional<zaruziru::Handle> leave_out = std::nullopt);

// The side panel's content changed: its window goes back to its full size so that the panel
// measures the content again under a new measure count; the shell then fits the window's height.
inline constexpr Size2 kPanelWindowSize{420.0f, 900.0f};
Task panel_relayout(PreviewerApp& app);
// Shows the panel window again once no interactive mode needs it hidden.
Task restore_panel_window(PreviewerApp& app);
// Hides the panel window for a mode that needs clicks in the drawing.
Task hide_panel_window(PreviewerApp& app);

// Deletes every temporary marker as one edit; the number found.
std::uint64_t delete_temp_entities(PreviewerApp& app);

// Ends every interactive mode of every panel, the path tab's drawing state with them.
void end_all_modes(PreviewerApp& app);

// The status text of a key with a count argument.
std::string count_text(const PreviewerApp& app, std::string_view key, std::uint64_t count);

}  // namespace vorn::previewer::path
