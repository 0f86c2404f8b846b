#include "previewer/one_to_one_window.hpp"

#include <algorithm>

#include "previewer/panels/monitors/monitors.hpp"
#include "previewer/shell_seams.hpp"
#include "previewer/window_messages.hpp"

namespace vorn::previewer {
namespace {

Size2 opening_place(const PreviewerApp& app) {
  if (app.one_to_one_position.set) return {app.one_to_one_position.x, app.one_to_one_position.y};
  // Over the main window's corner while that window is known.
  if (app.main_hwnd && app.main_window_position) return *app.main_window_position;
  const std::vector<MonitorInfo> monitors = enumerate_monitors();
  // The first of equal left edges, in the list's order.
  const auto leftmost = std::min_element(monitors.begin(), monitors.end(),
                                         [](const MonitorInfo& a, const MonitorInfo& b) { return a.left < b.left; });
  if (leftmost == monitors.end()) return {0.0f, 0.0f};
  return {static_cast<float>(leftmost->left), static_cast<float>(leftmost->top)};
}

}  // namespace

Task open_one_to_one_window(PreviewerApp& app) {
  if (app.one_to_one_window) return Task::none();
  const Size2 place = opening_place(app);
  app.one_to_one_window = kOneToOneWindow;
  app.one_to_one_position = OneToOnePosition{true, place[0], place[1]};
  // Once the window is open, its native handle is asked for.
  Task open = Task::window(task::WindowOp::OpenPanel, kOneToOneWindow,
                           [](const task::WindowAnswer&) -> std::optional<PreviewerMessage> {
                             return message::FetchOneToOneWindowHandle{kOneToOneWindow};
                           });
  auto& action = std::get<task::WindowAction>(open.kind);
  action.size = kOneToOneOpenSize;
  action.position = place;
  return open;
}

Task apply_window_requests(PreviewerApp& app) {
  if (app.startup_place_windows) {
    app.startup_place_windows = false;
    return open_one_to_one_window(app);
  }
  if (app.no_startup_path) {
    app.no_startup_path = false;
    return Task::ready(message::Open{});
  }
  return Task::none();
}

Task one_to_one_window_event(PreviewerApp& app, const WindowEvent& event) {
  const WindowId window = *app.one_to_one_window;
  switch (event.kind) {
    case WindowEventKind::Opened:
      // Its place is checked against the monitors once its scale factor is known.
      return Task::window(task::WindowOp::ScaleFactorQuery, window,
                          [window](const task::WindowAnswer& answer) -> std::optional<PreviewerMessage> {
                            return message::RefreshMonitors{window, answer.scale_factor};
                          });
    case WindowEventKind::Moved:
      app.one_to_one_position = OneToOnePosition{true, event.position[0], event.position[1]};
      save_settings(app);
      return Task::none();
    case WindowEventKind::Closed:
    case WindowEventKind::CloseRequested: return handle_close_one_to_one(app);
    default: return Task::none();
  }
}

}  // namespace vorn::previewer
