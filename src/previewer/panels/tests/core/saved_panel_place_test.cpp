// Where the 1:1 window comes back at start-up: a saved place, (0, 0) among them, is kept; an open
// window without a saved place has none and is placed by the main window.
#include <gtest/gtest.h>

#include "panels_test_support.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer {
namespace {

TEST(SavedPanelPlace, TheSavedFlagDecides) {
  testing::LocalAppData home;
  struct Case {
    const char* what;
    bool open, saved;
    float x, y;
    bool expected;
  };
  const Case cases[] = {
      {"saved at the desktop's corner", true, true, 0.0f, 0.0f, true},
      {"saved elsewhere", false, true, 300.0f, 0.0f, true},
      {"open without a saved place", true, false, 0.0f, 0.0f, false},
      {"nothing", false, false, 0.0f, 0.0f, false},
      {"a place from before the flag", false, false, 0.0f, 40.0f, true},
  };
  for (const Case& c : cases) {
    DisplayCalibration settings;
    settings.start_fullscreen = false;
    settings.one_to_one_open = c.open;
    settings.one_to_one_position_saved = c.saved;
    settings.one_to_one_x = c.x;
    settings.one_to_one_y = c.y;
    const PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
    EXPECT_EQ(app.one_to_one_position.set, c.expected) << c.what;
    EXPECT_EQ(app.one_to_one_position.x, c.x) << c.what;
    EXPECT_EQ(app.one_to_one_position.y, c.y) << c.what;
  }
}

}  // namespace
}  // namespace vorn::previewer
