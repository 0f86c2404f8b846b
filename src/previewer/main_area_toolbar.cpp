/*
 * Derives the toolbar's buttons from the application state and moves the toolbar between hidden
 * and shown as the pointer moves. toolbar_after_pointer is the pure rule, taking the old placement
 * and returning the new one; follow_pointer_with_toolbar feeds it from the application state and
 * stores the result. The buttons are built afresh from the state on every call, so their labels,
 * icons and messages hold no state of their own.
 */
#include "previewer/main_area_toolbar.hpp"

#include <algorithm>

#include "previewer/panels/fullscreen/window_placement.hpp"
#include "previewer/panels/main_area/main_area_layout.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer::panels {
namespace {

// The icons, drawn on a 24 x 24 grid in one colour (the tint replaces black).
constexpr std::string_view kOpenIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width="2" )"
    R"(stroke-linecap="round" stroke-linejoin="round"><path d="M3 19V5h6l2 2h7v3"/>)"
    R"(<path d="M3 19l3-9h16l-3 9z"/></svg>)";
constexpr std::string_view kFitIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width="1.5" )"
    R"(stroke-linecap="round"><circle cx="11" cy="11" r="7"/><path d="M16 16l5 5"/>)"
    R"(<path d="M7.5 9.5v-2h2M12.5 7.5h2v2M14.5 12.5v2h-2M9.5 14.5h-2v-2"/></svg>)";
constexpr std::string_view kRestoreIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width="1.8" )"
    R"(stroke-linecap="round" stroke-linejoin="round"><rect x="3" y="4" width="18" height="16" rx="1"/>)"
    R"(<path d="M15.5 10a4 4 0 1 0 0.5 3"/><path d="M16 7v3h-3"/></svg>)";
constexpr std::string_view kExpandIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width="1.8" )"
    R"(stroke-linecap="round" stroke-linejoin="round"><path d="M4 9V4h5M15 4h5v5M20 15v5h-5M9 20H4v-5"/></svg>)";
constexpr std::string_view kOneToOneIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width="1.6" )"
    R"(stroke-linejoin="round"><rect x="3" y="5" width="18" height="14" rx="1"/>)"
    R"(<rect x="6.5" y="8" width="11" height="8"/></svg>)";
constexpr std::string_view kQuitIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width="2.2" )"
    R"(stroke-linecap="round"><path d="M6 6l12 12M18 6L6 18"/></svg>)";

}  // namespace

std::vector<ToolbarButton> toolbar_buttons(const PreviewerApp& app) {
  const scene::ViewState& view = app.views.view;
  const bool expanded = app.panels.expanded_mosaic.has_value();
  // Expanding needs at least two model viewports, while restoring is possible whenever one is
  // expanded. Interactive mode or a grip drag blocks both.
  const bool focus_enabled =
      !app.in_interactive_mode() && !app.grip_drag && (expanded || view.model_viewports.size() >= 2);
  std::vector<ToolbarButton> buttons;
  buttons.push_back({"toolbar.open", kOpenIcon, message::Open{}, false});
  // A mosaic of one cell is a single view: its fit fits that view.
  const bool mosaic = view.mosaic_on && view.model_viewports.size() >= 2;
  // Only the label changes with the mosaic; the message is the same, so its handler has to decide
  // what gets fitted.
  buttons.push_back({mosaic ? "viewport.fitMosaic" : "viewport.fitActive", kFitIcon, message::ZoomExtents{}, false});
  // One message serves both directions, and an empty message is what disables the button.
  buttons.push_back({expanded ? "viewport.restoreLayout" : "viewport.focus", expanded ? kRestoreIcon : kExpandIcon,
                     focus_enabled ? std::optional<PreviewerMessage>(message::FocusViewport{}) : std::nullopt, false});
  // The button is a toggle: with the 1:1 window open it sends the close message, otherwise the
  // open message.
  buttons.push_back({"toolbar.oneToOne", kOneToOneIcon,
                     app.one_to_one_window ? PreviewerMessage(message::CloseOneToOne{})
                                           : PreviewerMessage(message::OpenOneToOneWindow{}),
                     false});
  buttons.push_back({"toolbar.exit", kQuitIcon, message::CloseRequested{}, true});
  return buttons;
}

// The Normal case leaves the switch so that a value outside the enum also gets the normal tint.
Rgba icon_tint(const ThemeRoles& theme, IconVariant variant) {
  switch (variant) {
    case IconVariant::Disabled: return icon_disabled_tint(theme);
    case IconVariant::Danger: return icon_danger_tint(theme);
    case IconVariant::Normal: break;
  }
  return icon_normal_tint(theme);
}

ToolbarPlacement toolbar_after_pointer(ToolbarPlacement now, float window_width, Size2 pointer,
                                       const ToolbarDesktop& desktop) {
  // Must use the same minimum as the toolbar's own width, so that a narrower window still leaves
  // room for it: a window 200 wide counts as 300.
  const float width = std::max(window_width, kToolbarWidth);
  const auto [x, y] = pointer;
  // Hiding and showing use different heights, 52 and 6, so the toolbar doesn't flicker while the
  // pointer is on it. With the left edge at 100 it stays for x from 100 to 400 and y up to 52,
  // limits included. This branch returns at once: a pointer that leaves sideways inside the top
  // band hides the toolbar now, and only the next movement shows it again at the new place.
  if (now.visible) {
    const float left = toolbar_left(width, now.x);
    if (y > kToolbarHideBelow || x < left || x > left + kToolbarWidth) now.visible = false;
    return now;
  }
  if (y <= kToolbarShowBand) {
    now.visible = true;
    now.x = clamp_window_rect(width, x, kToolbarWidth, desktop.window, desktop.pointer, desktop.monitors);
  }
  return now;
}

void follow_pointer_with_toolbar(PreviewerApp& app, Size2 pointer) {
  const ToolbarPlacement now{app.panels.toolbar_visible, app.panels.toolbar_x};
  // The desktop is asked only when the hidden toolbar is about to show: the window and the pointer
  // then keep it on the monitor under the pointer when the window spans several.
  ToolbarDesktop desktop;
  // Declared outside the block because desktop.monitors is only a span over it and is read by
  // toolbar_after_pointer below.
  std::vector<MonitorInfo> monitors;
  if (!now.visible && pointer[1] <= kToolbarShowBand) {
    WindowPlacementSystem& system = window_placement_system();
    desktop.window = system.program_window_rect();
    desktop.pointer = system.pointer_position();
    // Monitors are listed only when both positions are known; otherwise the span stays empty.
    if (desktop.window && desktop.pointer) monitors = enumerate_monitors();
    desktop.monitors = monitors;
  }
  const ToolbarPlacement after = toolbar_after_pointer(now, app.canvas_size[0], pointer, desktop);
  app.panels.toolbar_visible = after.visible;
  app.panels.toolbar_x = after.x;
}

}  // namespace vorn::previewer::panels
