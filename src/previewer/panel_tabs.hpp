#pragma once

// The side panel's frame without widgets: which tabs the bar shows, their labels, the quit button's
// armed state, the language list of the header, and the height the 1:1 window takes from its
// measured content.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/ui_text.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer::panels {

// The fixed width of the 1:1 window and the height it opens at before its content is measured.
inline constexpr float kPanelWindowWidth = 420.0f;
inline constexpr float kPanelWindowFullHeight = 900.0f;
inline constexpr float kPanelWindowMinHeight = 160.0f;
// Padding around the panel on every side.
inline constexpr float kPanelPadding = 8.0f;
// How long a first press of the quit button stays armed.
inline constexpr std::chrono::seconds kQuitArmedFor{10};

struct PanelTabEntry {
  PanelTab tab;
  std::string_view label_key;
  // The bit of the visible-tabs mask that shows it.
  std::uint8_t mask_bit;
};

// The tabs in the order the bar shows them (the mask's bit order differs).
inline constexpr PanelTabEntry kPanelTabs[] = {
    {PanelTab::OneToOne, "tab.oneToOne", 0x01}, {PanelTab::Path, "tab.path", 0x02},
    {PanelTab::Circuit, "tab.circuit", 0x04},   {PanelTab::Media, "tab.media", 0x20},
    {PanelTab::Settings, "tab.settings", 0x08}, {PanelTab::Serial, "tab.serial", 0x10},
};

// The tabs the bar shows, in display order; Serial needs the serial panel switched on as well.
std::vector<PanelTab> visible_tabs(std::uint8_t mask, bool show_serial_panel);
std::string_view tab_label_key(PanelTab tab);

// A first press of quit counts for ten seconds: exactly ten with no fraction still counts.
bool quit_armed(std::optional<std::chrono::steady_clock::time_point> armed_at, std::chrono::steady_clock::time_point now);
// The quit button's label key: "panel.exitConfirm" while armed, else "toolbar.exit".
std::string_view quit_label_key(std::optional<std::chrono::steady_clock::time_point> armed_at,
                                std::chrono::steady_clock::time_point now);

// The 1:1 window's height for a measured content height: the content plus the padding on both
// sides, kept between 160 and 900.
float panel_window_height(float content_height);
// A size report counts when it belongs to the tab shown and to the current layout, and its height
// is a finite number above zero.
bool panel_measure_counts(std::uint64_t generation, PanelTab tab, float height, std::uint64_t current_generation,
                          PanelTab active_tab);

struct LanguageOption {
  std::string code;
  std::string name;
  bool operator==(const LanguageOption&) const = default;
};

// One option per loaded table in byte order of the codes, named by its "LanguageName" entry or,
// without one, by its code.
std::vector<LanguageOption> language_options(const i18n::UiText& texts);
// The option of the current language; the bare code when no loaded table has it.
LanguageOption current_language_option(const i18n::UiText& texts);

}  // namespace vorn::previewer::panels
