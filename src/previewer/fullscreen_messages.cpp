#include "previewer/fullscreen_messages.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "previewer/media_panel.hpp"
#include "previewer/fullscreen.hpp"
#include "previewer/panels/fullscreen/window_placement.hpp"
#include "previewer/fullscreen_presets.hpp"
#include "previewer/settings_record.hpp"
#include "previewer/panels/qt/startup_splash.hpp"
#include "previewer/one_to_one_window.hpp"

namespace vorn::previewer {
namespace {

// Frames on which a fresh fullscreen is applied again while the window system settles it.
constexpr std::uint32_t kReapplyFrames = 3;
// Start-up attempts before the start-up fullscreen gives up; 255 means none are left.
constexpr std::uint8_t kStartupAttempts = 30;
constexpr std::uint8_t kNoAttempts = 255;

using Arg = std::pair<std::string_view, std::string_view>;

std::string formatted(const PreviewerApp& app, std::string_view key, std::string_view name, std::string_view value) {
  const std::array<Arg, 1> args{{{name, value}}};
  return app.ui_text.format(key, args);
}

bool is_single_monitor(const MonitorPreset& choice) {
  return choice.key.size() > kMonitorsPrefix.size() && choice.key.starts_with(kMonitorsPrefix) &&
         choice.key.find(',') == std::string::npos;
}

void fullscreen_succeeded(PreviewerApp& app) {
  app.fullscreen_active = true;
  app.fullscreen_hold = kReapplyFrames;
  app.startup_tick_count = kNoAttempts;
  // The window requests of the start wait until the fullscreen has settled.
  if (app.startup_place_windows || app.no_startup_path) app.place_after_hold = true;
}

// The main window brought to the front must not bury the side panel's window, the only way to the
// panel's controls over a fullscreen drawing.
void keep_panel_window_above(PreviewerApp& app) {
  if (app.one_to_one_hwnd) window_placement_system().raise_over_others(*app.one_to_one_hwnd);
}

}  // namespace

Task handle_enter_fullscreen(PreviewerApp& app) {
  // Without the main window's handle the text has only its Chinese form.
  const std::expected<void, std::string> result =
      app.main_hwnd ? apply_fullscreen_preset(app.fullscreen_target.key, app.main_hwnd)
                    : std::expected<void, std::string>(std::unexpected(std::string("主窗口句柄尚未就绪")));
  // The start-up splash waits for the first attempt when the program starts in fullscreen,
  // whether it worked or not.
  panels::allow_splash_close();
  if (result) {
    fullscreen_succeeded(app);
    app.status_text = formatted(app, "message.fullscreen", "display", app.fullscreen_target.label);
    save_settings_now(app);
    (void)bring_window_to_front(app.main_hwnd);
    keep_panel_window_above(app);
    return Task::none();
  }
  if (app.main_hwnd) (void)restore_program_window(app.main_hwnd);
  app.status_text = formatted(app, "message.fullscreenFailed", "error", result.error());
  return apply_window_requests(app);
}

Task handle_restore_window(PreviewerApp& app) {
  app.place_after_hold = false;
  const std::expected<void, std::string> result = restore_window_placement();
  if (!result) {
    app.status_text = formatted(app, "message.restoreFailed", "error", result.error());
    return Task::none();
  }
  app.fullscreen_active = false;
  app.fullscreen_hold = 0;
  app.status_text = app.ui_text.get("message.restored");
  if (app.main_hwnd) (void)bring_window_to_front(app.main_hwnd);
  keep_panel_window_above(app);
  return Task::none();
}

Task handle_next_display(PreviewerApp& app) {
  std::vector<const MonitorPreset*> singles;
  for (const MonitorPreset& choice : app.monitor_presets) {
    if (is_single_monitor(choice)) singles.push_back(&choice);
  }
  if (singles.empty()) return Task::none();
  const auto position_of = [&](const std::string& key) {
    return std::find_if(singles.begin(), singles.end(), [&](const MonitorPreset* c) { return c->key == key; });
  };
  auto found = singles.end();
  if (const std::optional<std::uint64_t> number = monitor_of_window()) {
    found = position_of(std::string(kMonitorsPrefix) + std::to_string(*number));
  }
  if (found == singles.end()) found = position_of(app.fullscreen_target.key);
  const std::size_t next =
      found == singles.end() ? 0 : (static_cast<std::size_t>(found - singles.begin()) + 1) % singles.size();
  app.fullscreen_target = *singles[next];
  return Task::ready(message::EnterFullscreen{});
}

Task handle_check_maximized(PreviewerApp& app) {
  if (!app.main_hwnd) return Task::none();
  const bool maximized = is_window_maximized(app.main_hwnd);
  if (maximized && !app.panels.was_maximized) {
    app.panels.was_maximized = true;
    return Task::ready(message::EnterFullscreen{});
  }
  app.panels.was_maximized = maximized;
  return Task::none();
}

bool reapply_fullscreen_on_tick(PreviewerApp& app) {
  if (app.fullscreen_hold > 0) {
    if (app.main_hwnd && apply_fullscreen_preset(app.fullscreen_target.key, app.main_hwnd)) {
      app.fullscreen_active = true;
    }
    app.fullscreen_hold -= 1;
    if (app.fullscreen_hold == 0 && app.place_after_hold) {
      app.place_after_hold = false;
      media::place_media_viewers_quietly(app);
      return true;
    }
    return false;
  }
  if (app.startup_tick_count < kStartupAttempts) {
    if (app.main_hwnd && apply_fullscreen_preset(app.fullscreen_target.key, app.main_hwnd)) {
      fullscreen_succeeded(app);
    } else {
      app.startup_tick_count += 1;
    }
  }
  return false;
}

}  // namespace vorn::previewer
