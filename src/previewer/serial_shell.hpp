#pragma once

// The serial panel inside the application: messages of the shell and of the panel carried out on
// the application state, with the tasks (error box) they ask for.

#include <optional>
#include <string>
#include <vector>

#include "previewer/serial/serial_messages.hpp"
#include "previewer/serial/serial_panel.hpp"
#include "previewer/task.hpp"

namespace vorn::previewer {
struct PreviewerApp;
}

namespace vorn::previewer::serial {

Task serial_panel_update(PreviewerApp& app, SerialMessage message);
// What the serial tab shows: the panel's state with the fields the shell keeps (the port, its
// settings, the status and the pending pick).
SerialPanelState shown_serial_state(const PreviewerApp& app);
// The ports found at start-up; may open the saved port.
void serial_ports_detected(PreviewerApp& app, std::vector<std::string> ports);
// A press in the drawing area while a placement is pending; no task when none is.
std::optional<Task> serial_canvas_press(PreviewerApp& app);
// CONFIRM while selecting markers to scale; none when not scaling.
std::optional<Task> serial_confirm(PreviewerApp& app);
// CANCEL of a placement or of the scaling, with the side-panel window's return; none when neither
// was active.
std::optional<Task> serial_cancel(PreviewerApp& app);
// A typed character: the short letter codes of the panels.
Task read_typed_command(PreviewerApp& app, char32_t character);
// A drawing was installed: the marker index is built for it and the pending pick ends.
void serial_drawing_installed(PreviewerApp& app);

}  // namespace vorn::previewer::serial
