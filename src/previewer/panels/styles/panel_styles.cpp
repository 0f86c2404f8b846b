#include "previewer/panels/styles/panel_styles.hpp"

#include <string>

namespace vorn::previewer::panels {
namespace {

WidgetStyle theme_button(const RolePair& base, const Rgba& strong, ButtonStatus status) {
  WidgetStyle s;
  s.radius = 2.0f;
  switch (status) {
    case ButtonStatus::Active:
    case ButtonStatus::Pressed:
      s.background = base.colour;
      s.text = base.text;
      break;
    case ButtonStatus::Hovered:
      s.background = strong;
      s.text = base.text;
      break;
    case ButtonStatus::Disabled:
      s.background = base.colour.times_alpha(0.5f);
      s.text = base.text.times_alpha(0.5f);
      break;
  }
  return s;
}

WidgetStyle plain_box(std::optional<Rgba> background, float radius) {
  WidgetStyle s;
  s.background = background;
  s.radius = radius;
  return s;
}

}  // namespace

WidgetStyle card_style(const ThemeRoles& t) {
  return {std::nullopt, t.background_weak.colour, t.background_strong.colour, 1.0f, 8.0f};
}

WidgetStyle badge_style(const ThemeRoles& t) {
  return {std::nullopt, t.primary.colour.times_alpha(0.18f), t.primary.colour.times_alpha(0.32f), 1.0f, 6.0f};
}

WidgetStyle tab_bar_style(const ThemeRoles& t) { return plain_box(t.background_strong.colour, 8.0f); }

WidgetStyle tab_style(const ThemeRoles& t, bool active) {
  WidgetStyle s;
  s.radius = 6.0f;
  if (active) {
    s.background = t.primary.colour;
    s.text = kWhite;
  } else {
    s.text = t.background_base.text.times_alpha(0.68f);
  }
  return s;
}

WidgetStyle tooltip_style(const ThemeRoles& t) {
  WidgetStyle s = plain_box(t.background_weak.colour, 2.0f);
  s.text = t.background_weak.text;
  return s;
}

WidgetStyle prompt_box_style(const ThemeRoles&) {
  WidgetStyle s = plain_box(kPromptBackground, 2.0f);
  s.text = kPromptText;
  return s;
}

WidgetStyle loading_card_style(const ThemeRoles& t) {
  return {std::nullopt, t.background_weak.colour, t.background_neutral.colour, 1.0f, 10.0f};
}

WidgetStyle loading_backdrop_style(const ThemeRoles& t) {
  return plain_box(t.background_strong.colour.times_alpha(0.72f), 0.0f);
}

WidgetStyle progress_track_style(const ThemeRoles& t) { return plain_box(t.background_strong.colour, 3.0f); }
WidgetStyle progress_fill_style(const ThemeRoles& t) { return plain_box(t.primary.colour, 3.0f); }

WidgetStyle primary_button_style(const ThemeRoles& t, ButtonStatus status) {
  return theme_button(t.primary, t.primary_strong, status);
}
WidgetStyle danger_button_style(const ThemeRoles& t, ButtonStatus status) {
  return theme_button(t.danger, t.danger_strong, status);
}
WidgetStyle plain_button_style(const ThemeRoles& t, ButtonStatus status) {
  return theme_button(t.secondary, t.secondary_strong, status);
}

WidgetStyle row_button_style(const ThemeRoles& t, ButtonStatus status, bool selected) {
  if (!selected) return plain_button_style(t, status);
  return {t.primary.text, t.primary.colour.times_alpha(0.22f), t.primary.colour, 1.0f, 6.0f};
}

WidgetStyle header_button_style(const ThemeRoles& t, ButtonStatus status, bool sorted) {
  if (!sorted) return plain_button_style(t, status);
  return {t.primary.text, t.primary.colour.times_alpha(0.14f), t.primary.colour, 1.0f, 4.0f};
}

WidgetStyle toolbar_button_style(const ThemeRoles& t, ButtonStatus status, bool danger) {
  WidgetStyle s = plain_button_style(t, status);
  if (danger && status == ButtonStatus::Hovered) {
    s.background = kDangerHover;
    s.text = kWhite;
  }
  return s;
}

Rgba muted_text_style(const ThemeRoles& t) { return t.background_base.text.times_alpha(0.82f); }
Rgba accent_text_style(const ThemeRoles& t) { return t.primary.colour; }
Rgba icon_disabled_tint(const ThemeRoles& t) { return t.background_base.text.times_alpha(0.42f); }
Rgba icon_normal_tint(const ThemeRoles& t) { return t.background_base.text.times_alpha(0.72f); }
Rgba icon_danger_tint(const ThemeRoles& t) { return t.background_base.text; }

bool is_allowed_media_url(std::string_view url) {
  if (url.empty()) return false;
  std::string lowered(url);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lowered.size() < 7) return false;
  const std::string_view u = lowered;
  return u.starts_with("http://") || u.starts_with("file://") || u.starts_with("https://") || u == "about:blank";
}

}  // namespace vorn::previewer::panels
