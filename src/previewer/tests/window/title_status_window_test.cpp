// The window's title and the path tab's status line in the real window: "Saved" lasts only while
// the drawing is as saved, and a newly opened drawing starts with an empty path status.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "previewer/panels/side_panel/side_panel_widget.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

class TitleAndStatus : public ShellWindow {
 protected:
  void SetUp() override {
    ShellWindow::SetUp();
    folder_ = fs::temp_directory_path() / ("vorn-title-status-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    for (const char* name : {"first.dxf", "second.dxf"}) {
      fs::copy_file(kExample, folder_ / name, fs::copy_options::overwrite_existing);
      // The test drawings are read-only; the copies are the user's own, writable files.
      fs::permissions(folder_ / name, fs::perms::owner_write, fs::perm_options::add);
    }
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    ShellWindow::TearDown();
  }
  fs::path folder_;
};

// The text of a message box now shown, for a failure's report.
std::string shown_box_text() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box->text().toStdString();
  }
  return "no box";
}

bool title_ends_with(ShellRuntime& runtime, std::string_view end) {
  return runtime.window()->windowTitle().toStdString().ends_with(end);
}

QWidget* panel_status(ShellRuntime& runtime) {
  QWidget* panel = runtime.one_to_one_window();
  return panel ? panel->findChild<QWidget*>(QStringLiteral("panel.status")) : nullptr;
}

TEST_F(TitleAndStatus, SavedLastsUntilTheNextEditAndAnOpenStartsWithoutThePathStatus) {
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(folder_ / "first.dxf", settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));

  // The 1:1 window steps aside while the drawing area is used.
  runtime.one_to_one_window()->close();
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() == nullptr; }, 10s));
  // Ctrl+S: saved.
  runtime.window()->activateWindow();
  QTest::qWait(300);
  QWidget* area = runtime.window()->drawing_area();
  move_pointer_to(runtime, area, QPoint(area->width() / 2, area->height() / 2));
  press_key(runtime, Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(wait_for([&] { return title_ends_with(runtime, " - Saved"); }, 30s))
      << runtime.window()->windowTitle().toStdString() << ": " << shown_box_text();

  // An erase afterwards: the title no longer claims the file holds the drawing.
  const std::size_t entities = runtime.state().scene->document.entity_count();
  drag_pointer(runtime, area, QPoint(area->width() * 3 / 5, area->height() * 3 / 5),
               QPoint(area->width() * 2 / 5, area->height() * 2 / 5));
  ASSERT_FALSE(runtime.state().scene->selected_handles.empty());
  press_key(runtime, Qt::Key_E);
  press_key(runtime, Qt::Key_Return);
  ASSERT_TRUE(wait_for([&] { return runtime.state().scene->document.entity_count() < entities; }, 5s));
  EXPECT_TRUE(wait_for([&] { return !title_ends_with(runtime, " - Saved"); }, 5s))
      << runtime.window()->windowTitle().toStdString();
  // Undone, the drawing is as saved again.
  press_key(runtime, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(wait_for([&] { return title_ends_with(runtime, " - Saved"); }, 5s))
      << runtime.window()->windowTitle().toStdString();

  // The 1:1 window back, with the path tab reporting on its button.
  runtime.deliver(message::OpenOneToOneWindow{});
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  // The path tab reports on its button.
  QWidget* panel = runtime.one_to_one_window();
  QTest::mouseClick(panel->findChild<QLabel*>(QStringLiteral("tab.path")), Qt::LeftButton);
  QPushButton* remove = nullptr;
  ASSERT_TRUE(wait_for([&] { return (remove = panel->findChild<QPushButton*>(QStringLiteral("path.deleteTemp"))); }, 5s));
  QTest::mouseClick(remove, Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return panel_status(runtime) != nullptr; }, 5s));

  // Another drawing: the path tab has nothing to report of it yet.
  runtime.post(message::OpenPath{folder_ / "second.dxf"});
  ASSERT_TRUE(wait_for(
      [&] {
        const auto* loaded = std::get_if<load_status::Loaded>(&runtime.state().load_status);
        return loaded && loaded->path.filename() == "second.dxf";
      },
      120s));
  EXPECT_TRUE(wait_for([&] { return panel_status(runtime) == nullptr; }, 5s));
  EXPECT_FALSE(runtime.state().path_panel.status_text.has_value());
}

}  // namespace
}  // namespace vorn::previewer
