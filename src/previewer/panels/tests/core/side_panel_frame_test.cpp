// The side panel's frame: the tab bar by mask, the quit button's ten seconds, the window height from
// the measured content, the language list, the table areas and the circuit row menu's place.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "previewer/circuit/table_view.hpp"
#include "previewer/panel_geometry.hpp"
#include "previewer/panel_tabs.hpp"

namespace vorn::previewer::panels {
namespace {

using namespace std::chrono_literals;

// Checks the rules behind the side panel's frame as plain functions of their arguments: which tabs
// a mask shows, what the quit button says at a given time, how tall the window becomes, how
// languages are listed and where a row menu opens. Times, sizes and text tables are passed in, so
// no window or real clock is needed. The limits are tested at or beyond their edges, because that
// is where a changed comparison would show.
struct TabCase {
  std::uint8_t mask;
  bool serial;
  std::vector<PanelTab> shown;
};

TEST(SidePanelFrame, TabsFollowTheMaskInDisplayOrder) {
  using enum PanelTab;
  // Display order is not bit order. 0x21 sets bits 0 and 5 and shows OneToOne and Media; 0x38 sets
  // bits 3 to 5 and lists Media, bit 5, before Settings and Serial. Serial needs its bit 4 and the
  // switch, so 0x10 without the switch shows nothing.
  const TabCase cases[] = {
      {63, false, {OneToOne, Path, Circuit, Media, Settings}},
      {63, true, {OneToOne, Path, Circuit, Media, Settings, Serial}},
      {0x21, true, {OneToOne, Media}},
      {0x38, true, {Media, Settings, Serial}},
      {0x10, false, {}},
  };
  for (const TabCase& c : cases) {
    // The mask is a byte and would be printed as a character without the conversion.
    EXPECT_EQ(visible_tabs(c.mask, c.serial), c.shown) << int(c.mask) << " " << c.serial;
  }
  EXPECT_EQ(tab_label_key(Media), "tab.media");
  EXPECT_EQ(tab_label_key(OneToOne), "tab.oneToOne");
}

TEST(SidePanelFrame, EnglishAndChineseTabLabels) {
  i18n::UiText texts = i18n::UiText::load("en");
  texts.current_language = "en";  // not set_language: that writes language.config
  std::vector<std::string> labels;
  for (PanelTab tab : visible_tabs(63, true)) labels.push_back(texts.get(tab_label_key(tab)));
  EXPECT_EQ(labels, (std::vector<std::string>{"1:1", "Path", "Circuit", "Media", "Settings", "Serial"}));
  EXPECT_EQ(texts.get("panel.title"), "TRUE-SIZE  1:1");
  texts.current_language = "zh-CN";  // not set_language: that writes language.config
  EXPECT_EQ(texts.get("panel.title"), "真实尺寸  1:1");
  EXPECT_EQ(texts.get(tab_label_key(PanelTab::Media)), "多媒体");
  EXPECT_EQ(texts.get("panel.exitConfirm"), "点击关闭");
}

TEST(SidePanelFrame, QuitStaysArmedForTenSeconds) {
  const auto t0 = std::chrono::steady_clock::time_point{} + 100s;
  EXPECT_EQ(quit_label_key(std::nullopt, t0), "toolbar.exit");
  EXPECT_EQ(quit_label_key(t0, t0), "panel.exitConfirm");
  // The limit belongs to the armed time: at exactly ten seconds the button still asks, one
  // nanosecond later it does not.
  EXPECT_EQ(quit_label_key(t0, t0 + 10s), "panel.exitConfirm");
  EXPECT_EQ(quit_label_key(t0, t0 + 10s + 1ns), "toolbar.exit");
  EXPECT_EQ(quit_label_key(t0, t0 + 11s), "toolbar.exit");
  // A clock reading before the press counts as no time passed.
  EXPECT_TRUE(quit_armed(t0, t0 - 5s));
}

// The height is the content plus 16, kept between 160 and 900: 500 gives 516, 100 gives 116 and is
// raised to 160, and 884 reaches 900 exactly.
TEST(SidePanelFrame, WindowHeightFromMeasuredContent) {
  const std::pair<float, float> cases[] = {{100.0f, 160.0f}, {500.0f, 516.0f}, {1200.0f, 900.0f}, {884.0f, 900.0f}};
  for (const auto& [content, window] : cases) EXPECT_EQ(panel_window_height(content), window) << content;
}

// A report counts when its number and its tab match those in force and its height is finite and
// above zero.
TEST(SidePanelFrame, StaleOrEmptySizeReportsAreIgnored) {
  EXPECT_TRUE(panel_measure_counts(4, PanelTab::Path, 300.0f, 4, PanelTab::Path));
  EXPECT_FALSE(panel_measure_counts(3, PanelTab::Path, 300.0f, 4, PanelTab::Path));
  EXPECT_FALSE(panel_measure_counts(4, PanelTab::Media, 300.0f, 4, PanelTab::Path));
  EXPECT_FALSE(panel_measure_counts(4, PanelTab::Path, 0.0f, 4, PanelTab::Path));
  EXPECT_FALSE(panel_measure_counts(4, PanelTab::Path, std::numeric_limits<float>::infinity(), 4, PanelTab::Path));
  EXPECT_FALSE(panel_measure_counts(4, PanelTab::Path, std::nanf(""), 4, PanelTab::Path));
}

TEST(SidePanelFrame, LanguageListInCodeOrderByName) {
  i18n::UiText texts;
  texts.tables["zh-CN"] = {{"LanguageName", "简体中文"}};
  texts.tables["en"] = {{"LanguageName", "English"}};
  texts.tables["de"] = {{"LanguageName", "Deutsch"}};
  // A table without a LanguageName is listed under its code; further down, "fr" has no table at
  // all and is named by its code too.
  texts.tables["xx"] = {{"panel.title", "x"}};
  texts.current_language = "en";
  const std::vector<LanguageOption> options = language_options(texts);
  EXPECT_EQ(options, (std::vector<LanguageOption>{
                         {"de", "Deutsch"}, {"en", "English"}, {"xx", "xx"}, {"zh-CN", "简体中文"}}));
  EXPECT_EQ(current_language_option(texts), (LanguageOption{"en", "English"}));
  texts.current_language = "fr";
  EXPECT_EQ(current_language_option(texts), (LanguageOption{"fr", "fr"}));
}

// Heights stay between 150 and 420; 6 rows give 158, a value between the limits.
TEST(SidePanelFrame, TableAreaHeights) {
  const std::pair<std::size_t, float> cases[] = {{0, 150.0f}, {3, 150.0f}, {20, 420.0f}, {30, 420.0f}, {6, 158.0f}};
  for (const auto& [rows, height] : cases) EXPECT_EQ(circuit::list_area_height(rows), height) << rows;
}

TEST(SidePanelFrame, RowMenuOpensInsideTheWindow) {
  struct Case {
    Size2 pointer;
    float content;
    Size2 at;
  };
  // The menu opens 3 right of and below the pointer, but not closer than 8 to the left and top
  // edges, and x 400 is held back to 192. Near the bottom it opens upwards instead, 125 above the
  // pointer: 480 gives 355 and 150 gives 25.
  const Case cases[] = {
      {{400.0f, 300.0f}, 500.0f, {192.0f, 303.0f}},
      {{10.0f, 480.0f}, 500.0f, {13.0f, 355.0f}},
      {{0.0f, 0.0f}, 500.0f, {8.0f, 8.0f}},
      {{100.0f, 150.0f}, 100.0f, {103.0f, 25.0f}},
  };
  for (const Case& c : cases) {
    const Size2 at = row_menu_position(c.pointer, c.content);
    EXPECT_EQ(at[0], c.at[0]) << c.pointer[0] << "," << c.pointer[1];
    EXPECT_EQ(at[1], c.at[1]) << c.pointer[0] << "," << c.pointer[1];
  }
}

}  // namespace
}  // namespace vorn::previewer::panels
