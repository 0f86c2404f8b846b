#pragma once

// The looks of the panels' widgets, each one named function of the theme's palette roles (and for
// buttons of the pointer's status). The widgets call them; no widget styles itself inline.

#include <optional>
#include <string_view>

namespace vorn::previewer::panels {

struct Rgba {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
  bool operator==(const Rgba&) const = default;
  // The colour with its alpha multiplied by k.
  Rgba times_alpha(float k) const { return {r, g, b, a * k}; }
};

// A colour and the text colour that goes on it.
struct RolePair {
  Rgba colour;
  Rgba text;
};

// The roles of the theme in force that the panels use.
struct ThemeRoles {
  RolePair background_base, background_weak, background_neutral, background_strong;
  RolePair primary;
  Rgba primary_strong;
  RolePair secondary;
  Rgba secondary_strong;
  RolePair danger;
  Rgba danger_strong;
};

struct WidgetStyle {
  std::optional<Rgba> text;
  std::optional<Rgba> background;
  Rgba border{0.0f, 0.0f, 0.0f, 0.0f};
  float border_width = 0.0f;
  float radius = 0.0f;
  bool operator==(const WidgetStyle&) const = default;
};

enum class ButtonStatus : unsigned char { Active, Hovered, Pressed, Disabled };

inline constexpr Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Rgba kPromptBackground{14.0f / 255.0f, 18.0f / 255.0f, 23.0f / 255.0f, 0.78f};
inline constexpr Rgba kPromptText{232.0f / 255.0f, 235.0f / 255.0f, 239.0f / 255.0f, 1.0f};
inline constexpr Rgba kDangerHover{0.8f, 0.16f, 0.16f, 1.0f};

// Containers.
WidgetStyle card_style(const ThemeRoles& t);
WidgetStyle badge_style(const ThemeRoles& t);
WidgetStyle tab_bar_style(const ThemeRoles& t);
WidgetStyle tab_style(const ThemeRoles& t, bool active);
WidgetStyle tooltip_style(const ThemeRoles& t);
WidgetStyle prompt_box_style(const ThemeRoles& t);
WidgetStyle loading_card_style(const ThemeRoles& t);
WidgetStyle loading_backdrop_style(const ThemeRoles& t);
WidgetStyle progress_track_style(const ThemeRoles& t);
WidgetStyle progress_fill_style(const ThemeRoles& t);

// Buttons.
WidgetStyle primary_button_style(const ThemeRoles& t, ButtonStatus status);
WidgetStyle danger_button_style(const ThemeRoles& t, ButtonStatus status);
WidgetStyle plain_button_style(const ThemeRoles& t, ButtonStatus status);
WidgetStyle row_button_style(const ThemeRoles& t, ButtonStatus status, bool selected);
WidgetStyle header_button_style(const ThemeRoles& t, ButtonStatus status, bool sorted);
WidgetStyle toolbar_button_style(const ThemeRoles& t, ButtonStatus status, bool danger);

// Texts and icon tints.
Rgba muted_text_style(const ThemeRoles& t);
Rgba accent_text_style(const ThemeRoles& t);
Rgba icon_disabled_tint(const ThemeRoles& t);
Rgba icon_normal_tint(const ThemeRoles& t);
Rgba icon_danger_tint(const ThemeRoles& t);

// Which pages a media viewer may navigate to: web pages, local files and the blank page, the scheme
// in any letter case.
bool is_allowed_media_url(std::string_view url);

}  // namespace vorn::previewer::panels
