#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

#include "i18n/shortcut_file_reader.hpp"
#include "previewer/fullscreen.hpp"
#include "previewer/panels/monitors/monitors.hpp"
#include "previewer/fullscreen_presets.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/serial/qt/serial_port_reader.hpp"
#include "scene/text/font_source.hpp"
#include "zaruziru/switches/switches.hpp"

namespace vorn::previewer {
namespace {

// The toolkit's id of the main window: the first window the application opens.
constexpr WindowId kMainWindow{1};

std::uint64_t clamp_grid(std::uint64_t value) { return std::clamp<std::uint64_t>(value, 1, 16); }

// The shown tabs: the low six bits, at least the 1:1 tab; the media tab is always there.
std::uint8_t normalise_panel_mask(std::uint8_t stored) {
  const std::uint8_t low = stored & 0x3F;
  if (low == 0) return 0x01;
  return low | 0x20;
}

PanelTab first_tab(std::uint8_t mask) {
  if (mask & 0x01) return PanelTab::OneToOne;
  if (mask & 0x02) return PanelTab::Path;
  if (mask & 0x04) return PanelTab::Circuit;
  return PanelTab::Media;
}

// The ViewCube switch is on when the variable is set to anything but "0", "no", "off" or "false".
}  // namespace

std::string format_number(double value) {
  std::string text = fmt::format("{:.10f}", value);
  if (text.find('.') == std::string::npos) return text;
  while (!text.empty() && text.back() == '0') text.pop_back();
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

void set_viewer_font_override() { text::set_forced_font_name("SimSun"); }

std::pair<PreviewerApp, Task> PreviewerApp::boot(const std::optional<std::filesystem::path>& startup_path,
                                                 std::optional<StartupRead> startup_read) {
  return boot_with(load_display_settings(settings_file_path()), startup_path, std::move(startup_read));
}

std::pair<PreviewerApp, Task> PreviewerApp::boot_with(const DisplayCalibration& settings,
                                                      const std::optional<std::filesystem::path>& startup_path,
                                                      std::optional<StartupRead> startup_read) {
  set_viewer_font_override();
  PreviewerApp app;
  app.ui_text = i18n::UiText::load(settings.language);
  app.monitor_presets = preset_choices(app.ui_text, enumerate_monitors());
  const auto preset = std::find_if(app.monitor_presets.begin(), app.monitor_presets.end(),
                                   [&](const MonitorPreset& p) { return p.key == settings.fullscreen_preset; });
  app.fullscreen_target = preset != app.monitor_presets.end() ? *preset : app.monitor_presets.front();
  app.visible_panel_mask = normalise_panel_mask(settings.visible_panel_mask);
  app.active_tab = first_tab(app.visible_panel_mask);
  keyboard::ShortcutFileOutcome shortcuts = i18n::load_keyboard_shortcuts();
  app.key_bindings = std::move(shortcuts.shortcuts);
  // Why the shortcut file was not applied stays on show above the drawing area.
  app.panels.notice_text = std::move(shortcuts.notice);
  app.ui_text.set_shortcuts(app.key_bindings);
  app.show_viewcube = zaruziru::switch_on(zaruziru::Switch::ViewCube, false);

  app.startup_path = startup_path;
  app.no_startup_path = !startup_path.has_value();
  app.startup_read = std::move(startup_read);
  app.monitor_height_text = format_number(settings.monitor_height_mm);
  app.vertical_pixels_text = format_number(settings.vertical_pixels);
  app.correction_text = format_number(settings.correction);
  app.offset_step_text = format_number(settings.offset_step);
  app.grid_rows = clamp_grid(settings.grid_rows);
  app.grid_cols = clamp_grid(settings.grid_cols);
  app.grid_rows_text = fmt::format("{}", app.grid_rows);
  app.grid_cols_text = fmt::format("{}", app.grid_cols);
  app.col_frame_text = format_number(settings.col_frame_mm);
  app.row_frame_text = format_number(settings.row_frame_mm);
  app.line_weight_text = format_number(settings.line_weight);
  app.highlight_weight_text = format_number(settings.highlight_weight);
  app.media_viewer_width_text = format_number(settings.media_viewer_width);
  app.media_viewer_height_text = format_number(settings.media_viewer_height);
  app.media_viewer_offset_x_text = format_number(settings.media_viewer_offset_x);
  app.media_viewer_offset_y_text = format_number(settings.media_viewer_offset_y);
  app.serial_marker_scale_text = format_number(std::max(settings.serial_marker_scale, 1e-6));
  app.panel_offset = {settings.panel_offset_x, settings.panel_offset_y};
  app.speech_rate = std::clamp(settings.speech_seed, -10, 10);
  // The saved flag says whether the pair holds a place; (0, 0), the top-left corner of the desktop,
  // is a place like any other. A nonzero pair without the flag comes from a file written before
  // the flag existed. That the window was open says nothing of where it stood.
  app.one_to_one_position = OneToOnePosition{
      settings.one_to_one_position_saved || settings.one_to_one_x != 0.0f || settings.one_to_one_y != 0.0f,
      settings.one_to_one_x, settings.one_to_one_y};
  app.start_fullscreen = settings.start_fullscreen;
  app.panel_dock_right = settings.panel_dock_right;
  app.independent_viewports = settings.independent_viewports;
  app.highlight_blink = settings.highlight_blink;
  app.show_serial_panel = settings.show_serial_panel;
  app.media_viewer_autoplay = settings.media_viewer_autoplay;
  app.serial_default_open = settings.serial_default_open;
  app.serial_port_name = settings.serial_port;
  app.serial_open = settings.serial_default_open && !settings.serial_port.empty();
  app.startup_tick_count = settings.start_fullscreen ? 0 : 255;

  app.object_snap = snap::startup_snap_settings();

  // The main window: 1024 x 768 where the toolkit puts it, or over the fullscreen target's monitors.
  app.main_window = kMainWindow;
  Task open_main = Task::window(task::WindowOp::OpenMain, app.main_window,
                                [](const task::WindowAnswer&) -> std::optional<PreviewerMessage> {
                                  return message::FetchMainWindowHandle{};
                                });
  auto& action = std::get<task::WindowAction>(open_main.kind);
  action.size = {1024.0f, 768.0f};
  if (app.start_fullscreen) action.placement = preset_rect(app.fullscreen_target.key, enumerate_monitors());
  // Made over its target, the window leaves its first fullscreen for the size it would have had.
  if (action.placement) remember_start_over_target(app.fullscreen_target.key, {1024, 768});

  std::vector<Task> tasks;
  // The system font of the design is served by fontconfig here: no font is loaded into the toolkit.
  tasks.push_back(std::move(open_main));
  tasks.push_back(Task::background([] { return PreviewerMessage{message::SerialPorts{serial::serial_port_names_from_detect_thread()}}; }));
  app.startup_place_windows = true;
  return {std::move(app), Task::batch(std::move(tasks))};
}

Task PreviewerApp::start_up_continuation() {
  if (startup_continued) return Task::none();
  startup_continued = true;
  std::optional<std::filesystem::path> path = std::move(startup_path);
  startup_path.reset();
  if (!path) return Task::none();
  std::vector<Task> tasks;
  tasks.push_back(Task::ready(message::OpenPath{std::move(*path)}));
  if (start_fullscreen && !fullscreen_active && main_hwnd) tasks.push_back(Task::ready(message::EnterFullscreen{}));
  return Task::batch(std::move(tasks));
}

}  // namespace vorn::previewer
