#pragma once

// The auto-hiding toolbar at the top edge of the drawing area: its five buttons as the state makes
// them (label, icon, what a press sends, whether it is drawn as the danger button), the icon tints,
// and how the pointer over the main window shows and hides it.

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "previewer/panels/monitors/monitors.hpp"
#include "previewer/panels/styles/panel_styles.hpp"
#include "previewer/previewer_message.hpp"

namespace vorn::previewer {
struct PreviewerApp;
}

namespace vorn::previewer::panels {

inline constexpr float kToolbarHeight = 48.0f;  // 36 high buttons with 6 above and below
inline constexpr std::array<float, 4> kToolbarPadding{6.0f, 10.0f, 6.0f, 10.0f};  // top, right, bottom, left
inline constexpr float kToolbarSpacing = 8.0f;
inline constexpr std::array<float, 2> kToolbarButtonSize{40.0f, 36.0f};
inline constexpr float kToolbarButtonPadding = 7.0f;
inline constexpr float kToolbarIconSize = 22.0f;
inline constexpr float kToolbarTooltipTextSize = 12.0f;
inline constexpr float kToolbarTooltipPadding = 7.0f;
inline constexpr float kToolbarTooltipGap = 6.0f;
inline constexpr int kToolbarTooltipDelayMs = 350;
inline constexpr float kNoticeTextSize = 13.0f;
inline constexpr float kNoticePadding = 8.0f;
// The pointer shows the hidden toolbar within this many pixels of the top edge, and hides the
// shown one more than this many pixels below it.
inline constexpr float kToolbarShowBand = 6.0f;
inline constexpr float kToolbarHideBelow = 52.0f;

enum class IconVariant : std::uint8_t { Disabled, Normal, Danger };

struct ToolbarButton {
  std::string_view label_key;
  std::string_view icon_svg;  // a 24 x 24 view box; every colour in it is replaced by the tint
  std::optional<PreviewerMessage> message;  // none: the button is disabled
  bool danger = false;

  IconVariant icon_variant() const {
    return !message ? IconVariant::Disabled : danger ? IconVariant::Danger : IconVariant::Normal;
  }
};

// Open, fit, expand or restore, 1:1 and quit, in that order.
std::vector<ToolbarButton> toolbar_buttons(const PreviewerApp& app);

// The colour an icon is drawn in: the theme's base text colour at alpha 0.42 (disabled), 0.72
// (normal) or opaque (danger).
Rgba icon_tint(const ThemeRoles& theme, IconVariant variant);

// Whether the toolbar shows and where its left edge stands.
struct ToolbarPlacement {
  bool visible = false;
  float x = 0.0f;
  bool operator==(const ToolbarPlacement&) const = default;
};

// Where the window and the pointer are on the desktop, to keep a newly shown toolbar on the
// pointer's monitor; unknown parts leave it centred on the pointer inside the window.
struct ToolbarDesktop {
  std::optional<PixelRect> window;
  std::optional<std::array<std::int32_t, 2>> pointer;
  std::span<const MonitorInfo> monitors;
};

// The toolbar after the pointer moved to `pointer` in a main window `window_width` wide (taken as at
// least 300): a hidden toolbar shows, centred on the pointer, when the pointer is within 6 pixels of
// the top edge; a shown one hides when the pointer is more than 52 pixels down or left or right of it.
ToolbarPlacement toolbar_after_pointer(ToolbarPlacement now, float window_width, Size2 pointer,
                                       const ToolbarDesktop& desktop = {});

// The same on the application state, for a pointer movement over the main window; a newly shown
// toolbar stays on the monitor under the pointer, as the window system places them.
void follow_pointer_with_toolbar(PreviewerApp& app, Size2 pointer);

}  // namespace vorn::previewer::panels
