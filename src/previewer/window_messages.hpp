#pragma once

// The arms of `update` for the window, the drawing area's pointer and the timers: the pointer's
// movement, the tabs, quitting with its prompt and double press, the native window handles, the
// start-up and hover ticks, and undo and redo.

#include <chrono>
#include <optional>

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

using Clock = std::chrono::steady_clock;

// The message a key press turns into: its bound command, a typed character, or none.
std::optional<PreviewerMessage> convert_key_press(const keyboard::KeyboardShortcuts& bindings,
                                                  const message::KeyPressed& key);

// Whole milliseconds from `from` to `to` (0 when `to` is earlier).
std::int64_t whole_ms_between(Clock::time_point from, Clock::time_point to);

// A second press when a first one is stored at most 10 s before `now` (then cleared); otherwise the
// press is stored as a first one.
bool second_press_within(std::optional<Clock::time_point>& stored, Clock::time_point now);

Task handle_cursor_moved(PreviewerApp& app, const message::CursorMoved& moved);
// The ViewCube region under the pointer (none without a pointer) becomes the one the frame lights;
// with the drawing area's ViewCube switch off there is none.
void follow_pointer_with_viewcube(PreviewerApp& app, std::optional<Size2> pointer);
// A pointer move over the 1:1 window while its panel is dragged: the panel follows from the
// second move on.
void drag_one_to_one_panel(PreviewerApp& app, Size2 pointer);
// The drag of the 1:1 panel begins (true) or ends (false; a moved panel's place is saved).
Task handle_one_to_one_drag(PreviewerApp& app, bool started);
Task handle_undo_redo(PreviewerApp& app, HistoryDirection direction);
Task handle_right_press(PreviewerApp& app);
Task handle_tab_pressed(PreviewerApp& app, std::size_t tab);
Task handle_tab_released(PreviewerApp& app, std::size_t tab);
Task handle_drag_window(PreviewerApp& app);
Task handle_select_tab(PreviewerApp& app, std::size_t tab);
// The question before quitting: yes or no, or, with edits not saved, save, discard or cancel.
Task quit_prompt(PreviewerApp& app);
Task handle_exit_pressed(PreviewerApp& app, Clock::time_point now);
Task handle_exit_timeout(PreviewerApp& app, Clock::time_point now);
Task handle_exit(PreviewerApp& app);
Task fetch_main_window_handle(const PreviewerApp& app);
Task handle_main_window_handle(PreviewerApp& app, NativeHandle handle);
Task fetch_one_to_one_handle(WindowId window);
Task handle_one_to_one_handle(PreviewerApp& app, const message::OneToOneWindowHandle& handle);
Task handle_close_one_to_one(PreviewerApp& app);
// The 1:1 window remembered where no monitor shows it goes to the left-most monitor's corner.
Task handle_refresh_monitors(PreviewerApp& app, const message::RefreshMonitors& refresh);
Task handle_startup_tick(PreviewerApp& app);
Task handle_hover_tick(PreviewerApp& app, Clock::time_point now);
Task handle_window_event(PreviewerApp& app, const message::WindowEvent& event);

}  // namespace vorn::previewer
