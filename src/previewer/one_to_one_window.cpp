#include "previewer/one_to_one_window.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "previewer/fitted_view.hpp"
#include "previewer/panels/monitors/monitors.hpp"
#include "previewer/settings_record.hpp"
#include "previewer/window_messages.hpp"

namespace vorn::previewer {
namespace {

// The monitor that holds the point; none when no monitor does.
const MonitorInfo* monitor_at(const std::vector<MonitorInfo>& monitors, float x, float y) {
  for (const MonitorInfo& m : monitors) {
    if (x >= static_cast<float>(m.left) && x < static_cast<float>(m.right) && y >= static_cast<float>(m.top) &&
        y < static_cast<float>(m.bottom))
      return &m;
  }
  return nullptr;
}

// The top of a window of the given height beside one whose top is `top`, kept on the monitor.
float top_on(const MonitorInfo& m, float top, float height) {
  const float lowest = std::max(static_cast<float>(m.top), static_cast<float>(m.bottom) - height);
  return std::clamp(top, static_cast<float>(m.top), lowest);
}

// Beside the main window's drawing area on the docking side (the other side when a monitor has
// no room there), else inside its edge on that side, so that the panel covers as little of the
// drawing as the monitors allow; none when the main window's place is not known.
std::optional<Size2> beside_main_window(const PreviewerApp& app, const std::vector<MonitorInfo>& monitors) {
  if (!app.main_hwnd || !app.main_window_position) return std::nullopt;
  const auto [left, top] = *app.main_window_position;
  const auto [width, height] = app.canvas_size;
  if (!(width > 0.0f && height > 0.0f)) return std::nullopt;
  const auto [panel_width, panel_height] = kOneToOneOpenSize;
  const float right = left + width;
  // The monitors are told by the main window's middle height, which also finds one lower or higher.
  const float middle = top + height / 2.0f;
  const float sides[2] = {app.panel_dock_right ? right : left - panel_width,
                          app.panel_dock_right ? left - panel_width : right};
  for (const float x : sides) {
    const MonitorInfo* m = monitor_at(monitors, x, middle);
    if (m && x + panel_width <= static_cast<float>(m->right)) return Size2{x, top_on(*m, top, panel_height)};
  }
  const float edge = app.panel_dock_right ? right - 1.0f : left;
  const MonitorInfo* m = monitor_at(monitors, edge, middle);
  if (!m) return std::nullopt;
  const float x = app.panel_dock_right ? std::min(right, static_cast<float>(m->right)) - panel_width
                                       : std::max(left, static_cast<float>(m->left));
  return Size2{x, top_on(*m, top, panel_height)};
}

Size2 opening_place(const PreviewerApp& app) {
  if (app.one_to_one_position.set) return {app.one_to_one_position.x, app.one_to_one_position.y};
  const std::vector<MonitorInfo> monitors = enumerate_monitors();
  if (const std::optional<Size2> beside = beside_main_window(app, monitors)) return *beside;
  // Over the main window's corner while that window is known.
  if (app.main_hwnd && app.main_window_position) return *app.main_window_position;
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
  // Where no monitor had room beside the drawing area, the fitted drawing makes room for it.
  refit_if_still_fitted(app);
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
      save_settings_now(app);
      return Task::none();
    case WindowEventKind::Closed:
    case WindowEventKind::CloseRequested: return handle_close_one_to_one(app);
    default: return Task::none();
  }
}

}  // namespace vorn::previewer
