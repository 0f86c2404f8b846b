// The media tab in the real window: Browse opens its file dialog in the open drawing's folder,
// whichever folder a file was last picked from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include "io/dialogs/last_directory.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

TEST_F(ShellWindow, MediaBrowseStartsInTheDrawingsFolder) {
  // A file was last picked from another folder.
  const fs::path elsewhere = fs::temp_directory_path() / ("vorn-media-browse-" + std::to_string(::getpid()));
  fs::create_directories(elsewhere);
  io::remember_last_dir(elsewhere / "picked.png");

  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(kExample, settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  QTest::mouseClick(panel_widget<QLabel>(runtime, "tab.media"), Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return panel_widget<QPushButton>(runtime, "viewer.browse") != nullptr; }, 5s));
  QTest::mouseClick(panel_widget<QPushButton>(runtime, "viewer.browse"), Qt::LeftButton);

  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(wait_for([&] { return (dialog = visible_file_dialog()) != nullptr; }, 10s));
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Select attachment file");
  EXPECT_EQ(fs::weakly_canonical(dialog->directory().absolutePath().toStdString()),
            fs::weakly_canonical(kExample.parent_path()));
  dialog->reject();
  ASSERT_TRUE(wait_for([&] { return !visible_file_dialog(); }, 10s));
  fs::remove_all(elsewhere);
}

}  // namespace
}  // namespace vorn::previewer
