// The fullscreen choices, the monitors a choice names and its rectangle.
#include <gtest/gtest.h>

#include "previewer/fullscreen_presets.hpp"

namespace vorn::previewer {
namespace {

// Lays screens of 1920 x 1080 side by side, numbered from 1, with the first as primary. The fields
// after the number are edges, not sizes: the second screen runs from 1920 to 3840.
std::vector<MonitorInfo> monitors(std::size_t count) {
  std::vector<MonitorInfo> list;
  for (std::size_t i = 0; i < count; ++i) {
    const auto left = static_cast<std::int32_t>(1920 * i);
    list.push_back(MonitorInfo{"M" + std::to_string(i + 1), i + 1, left, 0, left + 1920, 1080, i == 0});
  }
  return list;
}

i18n::UiText texts(const char* language) {
  i18n::UiText t = i18n::UiText::load(language, i18n::UiTextDirectories{});
  return t;
}

std::vector<std::string> values(const std::vector<MonitorPreset>& choices) {
  std::vector<std::string> out;
  for (const MonitorPreset& c : choices) out.push_back(c.key);
  return out;
}

// Pairs are listed with the lower number first and no larger group is offered, so three monitors
// give 1 + 3 + 3 = 7 choices. "all" stays in the list even with no monitor, and its label changes
// when there is just one.
TEST(FullscreenPresets, ChoicesAreAllThenEachMonitorThenEachPair) {
  const i18n::UiText en = texts("en");
  const std::vector<MonitorPreset> one = preset_choices(en, monitors(1));
  EXPECT_EQ(values(one), (std::vector<std::string>{"all", "monitors:1"}));
  EXPECT_EQ(one[0].label, "Full display");
  EXPECT_EQ(one[1].label, "Display 1 (primary) · 1920×1080");

  const std::vector<MonitorPreset> two = preset_choices(en, monitors(2));
  EXPECT_EQ(values(two), (std::vector<std::string>{"all", "monitors:1", "monitors:2", "monitors:1,2"}));
  EXPECT_EQ(two[0].label, "All displays (2)");
  EXPECT_EQ(two[2].label, "Display 2 · 1920×1080");
  EXPECT_EQ(two[3].label, "Span displays 1 + 2");

  EXPECT_EQ(values(preset_choices(en, monitors(3))),
            (std::vector<std::string>{"all", "monitors:1", "monitors:2", "monitors:3", "monitors:1,2", "monitors:1,3",
                                      "monitors:2,3"}));
  EXPECT_EQ(values(preset_choices(en, {})), (std::vector<std::string>{"all"}));

  const std::vector<MonitorPreset> zh = preset_choices(texts("zh-CN"), monitors(2));
  EXPECT_EQ(zh[0].label, "全部显示器（2 块）");
  EXPECT_EQ(zh[1].label, "显示器 1（主显示器） · 1920×1080");
  EXPECT_EQ(zh[3].label, "跨显示器 1 + 2");
}

// The prefix must match exactly, case and spaces included. After it, each piece between commas
// stands alone: "2,x,1" gives 2, drops x and gives 1. The named order and duplicates are kept,
// numbers without a monitor are dropped, and "+2" parses while " 2" does not.
TEST(FullscreenPresets, APresetSelectsTheMonitorsItNames) {
  const std::vector<MonitorInfo> three = monitors(3);
  const std::pair<std::string_view, std::vector<std::uint64_t>> cases[] = {
      {"all", {1, 2, 3}},        {"ALL", {}},          {" all", {}},           {"monitors:2", {2}},
      {"monitors:2,x,1", {2, 1}}, {"monitors: 2", {}},  {"monitors:+2", {2}},    {"monitors:1,2", {1, 2}},
      {"monitors:4", {}},         {"monitors:3,4", {3}}, {"monitors:2,2", {2, 2}}, {"monitors:", {}},
      {"monitor:1", {}},          {"monitors:1,", {1}}, {"monitors:-1", {}},
  };
  for (const auto& [preset, numbers] : cases) {
    std::vector<std::uint64_t> got;
    for (const MonitorInfo& m : select_preset_monitors(preset, three)) got.push_back(m.number);
    EXPECT_EQ(got, numbers) << preset;
  }
  // The rectangle is left, top, width and height, unlike the edges in MonitorInfo. Monitors 1 and
  // 2 join to 3840 wide, and monitor 3 starts at 3840 with a width of 1920.
  EXPECT_EQ(preset_rect("monitors:1,2", three), (std::array<int, 4>{0, 0, 3840, 1080}));
  EXPECT_EQ(preset_rect("monitors:3", three), (std::array<int, 4>{3840, 0, 1920, 1080}));
  // A preset that selects no monitor gives no rectangle, so a caller can tell it from an empty
  // area.
  EXPECT_EQ(preset_rect("monitors:9", three), std::nullopt);
  EXPECT_EQ(preset_rect("all", {}), std::nullopt);
}

}  // namespace
}  // namespace vorn::previewer
