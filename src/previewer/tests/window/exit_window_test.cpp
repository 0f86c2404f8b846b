// Quitting through the real window: the settings are written as the program ends.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include "previewer/panels/settings/display_settings.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

TEST_F(ShellWindow, QuittingThroughTheCloseButtonWritesTheSettings) {
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  settings.monitor_height_mm = 321.0;
  ShellRuntime runtime(kExample, settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  const fs::path file = settings_file_path();
  std::error_code ec;
  fs::remove(file, ec);
  ASSERT_FALSE(fs::exists(file));
  // The window's close button asks; Yes quits.
  runtime.window()->close();
  QMessageBox* question = nullptr;
  ASSERT_TRUE(wait_for(
      [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) question = box;
        }
        return question != nullptr;
      },
      10s));
  QTest::mouseClick(question->button(QMessageBox::Yes), Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return fs::exists(file); }, 10s)) << "quitting wrote no settings";
  const DisplayCalibration saved = load_display_settings(file);
  EXPECT_EQ(saved.language, "en");
  EXPECT_EQ(saved.monitor_height_mm, 321.0);
}

// Runs right after the quit above: a box opened by the next test is shown and waits for its answer.
TEST_F(ShellWindow, AModalBoxAfterAQuitStaysOpenUntilAnswered) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("After the quit"), QStringLiteral("Still here?"),
                  QMessageBox::Yes | QMessageBox::No);
  bool seen_open = false;
  QTimer::singleShot(300, &box, [&] {
    seen_open = box.isVisible();
    box.done(QMessageBox::Yes);
  });
  const int answer = box.exec();
  EXPECT_TRUE(seen_open) << "the box closed as it opened";
  EXPECT_EQ(answer, QMessageBox::Yes);
}

}  // namespace
}  // namespace vorn::previewer
