/*
 * Answers the side panel's frame questions from the values passed in, keeping no state between
 * calls. Both tab functions walk kPanelTabs, so a tab's place in the bar, label and mask bit come
 * from its one entry there. The quit label rests on quit_armed, and the header's current language
 * is picked out of the list that language_options builds.
 */
#include "previewer/panel_tabs.hpp"

#include <algorithm>
#include <cmath>

namespace vorn::previewer::panels {

std::vector<PanelTab> visible_tabs(std::uint8_t mask, bool show_serial_panel) {
  std::vector<PanelTab> out;
  for (const PanelTabEntry& entry : kPanelTabs) {
    // Mask 0x28 yields Media before Settings: the table's order decides, not the value of the
    // bits.
    if ((mask & entry.mask_bit) == 0) continue;
    if (entry.tab == PanelTab::Serial && !show_serial_panel) continue;
    out.push_back(entry.tab);
  }
  return out;
}

std::string_view tab_label_key(PanelTab tab) {
  for (const PanelTabEntry& entry : kPanelTabs) {
    if (entry.tab == tab) return entry.label_key;
  }
  // An empty view tells the caller that no entry has this tab.
  return {};
}

bool quit_armed(std::optional<std::chrono::steady_clock::time_point> armed_at, std::chrono::steady_clock::time_point now) {
  if (!armed_at) return false;
  // A clock that went back counts as no time passed.
  const auto elapsed = now > *armed_at ? now - *armed_at : std::chrono::steady_clock::duration::zero();
  return elapsed <= std::chrono::duration_cast<std::chrono::steady_clock::duration>(kQuitArmedFor);
}

std::string_view quit_label_key(std::optional<std::chrono::steady_clock::time_point> armed_at,
                                std::chrono::steady_clock::time_point now) {
  return quit_armed(armed_at, now) ? "panel.exitConfirm" : "toolbar.exit";
}

float panel_window_height(float content_height) {
  // Content of 300 gives 316; 100 gives 116, raised to 160; 1000 gives 1016, cut to 900.
  return std::min(kPanelWindowFullHeight, std::max(kPanelWindowMinHeight, content_height + 2.0f * kPanelPadding));
}

bool panel_measure_counts(std::uint64_t generation, PanelTab tab, float height, std::uint64_t current_generation,
                          PanelTab active_tab) {
  return tab == active_tab && generation == current_generation && std::isfinite(height) && height > 0.0f;
}

std::vector<LanguageOption> language_options(const i18n::UiText& texts) {
  std::vector<LanguageOption> out;
  // The store's tables are ordered by their codes byte for byte.
  for (const auto& [code, table] : texts.tables) {
    const auto name = table.find("LanguageName");
    out.push_back(LanguageOption{code, name != table.end() ? name->second : code});
  }
  return out;
}

LanguageOption current_language_option(const i18n::UiText& texts) {
  for (LanguageOption& option : language_options(texts)) {
    if (option.code == texts.current_language) return option;
  }
  return LanguageOption{texts.current_language, texts.current_language};
}

}  // namespace vorn::previewer::panels
