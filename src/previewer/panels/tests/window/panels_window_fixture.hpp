#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>

#include "previewer/previewer_app.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"

namespace vorn::previewer::panels::window_tests {

// Windows of the panels on the X display (scripts/test starts Xvfb): one application for the whole
// program, and a settings folder of the test's own so that no test reads another's saved settings.
class PanelsWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "previewer_panels_window_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance() && std::getenv("DISPLAY")) {
      pipeline::prepare_gl_application();
      new QApplication(argc, argv);
    }
  }
  // Makes `folder_` (named after `prefix` and this process) and points the settings at `home`
  // inside it; false without a display.
  bool enter_test_folder(const std::string& prefix, const std::string& home = {}) {
    if (!QApplication::instance()) return false;
    folder_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
    home_ = home.empty() ? folder_ : folder_ / home;
    std::filesystem::create_directories(home_);
    ::setenv("LOCALAPPDATA", home_.c_str(), 1);
    return true;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::filesystem::path folder_, home_;
};

// The application's state as the panel tests start it: English, every tab in the bar, `tab` shown,
// no fullscreen at start.
inline PreviewerApp english_panel_app(PanelTab tab) {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  settings.language = "en";
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  app.ui_text.current_language = "en";
  app.visible_panel_mask = 63;
  app.active_tab = tab;
  return app;
}

}  // namespace vorn::previewer::panels::window_tests
