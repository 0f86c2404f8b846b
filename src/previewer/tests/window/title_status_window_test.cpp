// The window's title and the panels' status lines in the real window: "Saved" lasts only while
// the drawing is as saved, a newly opened drawing starts with an empty path status, and the 1:1 tab
// shows what its buttons did.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "previewer/qt/side_panel_widget.hpp"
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
  // The 1:1 window steps aside while the drawing area is used.
  wait_loaded_without_panel(runtime);
  // Ctrl+S: saved.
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

// Over a fullscreen drawing, whose title no window shows, the status line tells how a save went;
// what it said belongs to its drawing, and an open of another one starts without it.
TEST_F(TitleAndStatus, ASaveIsToldInTheStatusLineAndAnotherDrawingStartsWithoutIt) {
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(folder_ / "first.dxf", settings);
  wait_loaded_with_panel(runtime);
  // The panel's window is kept above the fullscreen drawing once its handle is known.
  ASSERT_TRUE(wait_for([&] { return runtime.state().one_to_one_hwnd.has_value(); }, 10s));
  auto* fullscreen = panel_widget<QPushButton>(runtime, "display.apply");
  ASSERT_NE(fullscreen, nullptr);
  QTest::mouseClick(fullscreen, Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return runtime.state().fullscreen_active; }, 10s));
  auto* line = runtime.window()->findChild<QLabel*>("main.statusLine");
  ASSERT_NE(line, nullptr);
  runtime.window()->activateWindow();
  QWidget* area = runtime.window()->drawing_area();
  move_pointer_to(runtime, area, QPoint(area->width() / 2, area->height() / 2));
  press_key(runtime, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(wait_for([&] { return line->isVisible() && line->text() == QStringLiteral("Saved first.dxf"); }, 30s))
      << line->text().toStdString() << ": " << shown_box_text();
  EXPECT_TRUE(wait_for([&] { return panel_widget<QLabel>(runtime, "panel.status") &&
                                    panel_widget<QLabel>(runtime, "panel.status")->text() == QStringLiteral("Saved first.dxf"); },
                       5s));

  runtime.post(message::OpenPath{folder_ / "second.dxf"});
  ASSERT_TRUE(wait_for(
      [&] {
        const auto* loaded = std::get_if<load_status::Loaded>(&runtime.state().load_status);
        return loaded && loaded->path.filename() == "second.dxf" && !runtime.state().views_await_layout;
      },
      120s));
  EXPECT_TRUE(wait_for([&] { return !line->isVisible() || line->text().isEmpty(); }, 5s))
      << "the status line still says " << line->text().toStdString();
  runtime.deliver(message::RestoreWindow{});
}

// The line over the drawing area may lie under the 1:1 window: the tab itself shows the results of
// its buttons.
TEST_F(TitleAndStatus, TheOneToOneTabShowsWhatItsButtonsDid) {
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(folder_ / "first.dxf", settings);
  wait_loaded_with_panel(runtime);
  const struct {
    const char* button;
    std::string_view status_start;
  } cases[] = {
      {"position.origin", "1:1 active"},
      {"scale.correct", "Current view corrected by"},
      {"viewport.apply", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    auto* button = panel_widget<QPushButton>(runtime, c.button);
    ASSERT_NE(button, nullptr);
    const std::optional<std::string> before = runtime.state().status_text;
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(wait_for([&] { return runtime.state().status_text && runtime.state().status_text != before; }, 10s));
    EXPECT_TRUE(runtime.state().status_text->starts_with(c.status_start)) << *runtime.state().status_text;
    QLabel* line = nullptr;
    ASSERT_TRUE(wait_for(
        [&] {
          line = panel_widget<QLabel>(runtime, "panel.status");
          return line && line->text().toStdString() == *runtime.state().status_text;
        },
        5s))
        << (line ? line->text().toStdString() : std::string("no status line in the 1:1 tab"));
    // The window takes the height of its new content once that is measured.
    const auto shown_inside = [&] {
      QLabel* now = panel_widget<QLabel>(runtime, "panel.status");
      if (!now || !now->isVisible()) return false;
      const QRect at(now->mapTo(runtime.one_to_one_window(), QPoint()), now->size());
      return runtime.one_to_one_window()->rect().contains(at);
    };
    EXPECT_TRUE(wait_for(shown_inside, 5s)) << "the status line is hidden or lies outside the panel window";
  }
}

}  // namespace
}  // namespace vorn::previewer
