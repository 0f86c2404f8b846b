// The settings tab's edits reach the state and the settings file.
#include <gtest/gtest.h>

#include "panels_test_support.hpp"
#include "previewer/panels/settings/settings_file.hpp"
#include "previewer/settings_tab_edits.hpp"

namespace vorn::previewer {
namespace {

// Sends edits as the settings tab would, by key, text and switch, to one app and checks first the
// app's state and then the saved file. The edits build on each other, so their order matters, and
// the file is read once at the end, when it must hold the sum of them.
TEST(SettingsTabEdits, EachEditIsStoredAndSaved) {
  testing::LocalAppData home;
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  handle_display_setting(app, DisplaySetting{"line_weight", "2.5", false});
  EXPECT_EQ(app.line_weight_text, "2.5");
  // The field keeps the empty text so that typing can go on, while the file gets 0.0 for it.
  handle_display_setting(app, DisplaySetting{"highlight_weight", "", false});
  EXPECT_EQ(app.highlight_weight_text, "");
  handle_display_setting(app, DisplaySetting{"highlight_blink", "", true});
  EXPECT_TRUE(app.highlight_blink);
  handle_display_setting(app, DisplaySetting{"speech_seed", "-3", false});
  EXPECT_EQ(app.speech_rate, -3);
  // 40 is limited to 10, and the unreadable "x" after it leaves that 10 in place.
  handle_display_setting(app, DisplaySetting{"speech_seed", "40", false});
  EXPECT_EQ(app.speech_rate, 10);
  handle_display_setting(app, DisplaySetting{"speech_seed", "x", false});
  EXPECT_EQ(app.speech_rate, 10);
  const std::optional<std::string> text = home.settings_text();
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("\"line_weight\": 2.5"), std::string::npos) << *text;
  EXPECT_NE(text->find("\"highlight_weight\": 0.0"), std::string::npos) << *text;
  EXPECT_NE(text->find("\"highlight_blink\": true"), std::string::npos) << *text;
  EXPECT_NE(text->find("\"speech_seed\": 10"), std::string::npos) << *text;
}

}  // namespace
}  // namespace vorn::previewer
