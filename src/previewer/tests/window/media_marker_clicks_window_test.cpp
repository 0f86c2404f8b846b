// A media marker in the real window, clicked through the window system (xdotool) as a person does:
// inserted while the drawing is fitted, the marker is small and its grip lies over it, yet a double
// click on it opens its viewer and takes no grip; a press on the grip that moves with the button
// held drags the marker and lets go of it with the button; a click that does not move takes the
// grip, which the next press puts down.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "zaruziru/entities/records.hpp"
#include "previewer/media_viewer/qt/viewer_registry.hpp"
#include "previewer/status_prompt.hpp"
#include "previewer/qt/main_window.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

// How far from the pointer a dragged grip may land: on a point the object snap found near it.
constexpr int kSnapReach = 24;

class MediaMarkerClicks : public ShellWindow {
 protected:
  void SetUp() override {
    ShellWindow::SetUp();
    if (run_tool({"xdotool", "version"}).first != 0) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->close();
    ShellWindow::TearDown();
  }

  static void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_EQ(run_tool(args).first, 0) << "xdotool failed";
  }
  // Runs xdotool while the event loop goes on, as it does for a person clicking.
  static void xdotool_while_running(std::vector<std::string> args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::vector<char*> argv{const_cast<char*>("xdotool")};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execvp("xdotool", argv.data());
      ::_exit(127);
    }
    int status = 0;
    ASSERT_TRUE(wait_for([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10s));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool failed";
    QTest::qWait(300);
  }

  // Opens the example fitted in the window and inserts a marker at the drawing area's middle from the
  // media tab; the marker is selected after its insertion, its grip shown.
  zaruziru::Handle insert_marker(ShellRuntime& runtime) {
    wait_loaded_with_panel(runtime);
    if (HasFatalFailure()) return {};
    media::MediaViewerRegistry::instance().set_host_program(VORN_EXECUTABLE);
    QTest::mouseClick(panel_widget<QLabel>(runtime, "tab.media"), Qt::LeftButton);
    EXPECT_TRUE(wait_for([&] { return panel_widget<QLineEdit>(runtime, "viewer.url") != nullptr; }, 5s));
    auto* url = panel_widget<QLineEdit>(runtime, "viewer.url");
    if (!url) return {};
    url->setFocus();
    QTest::keyClicks(url, QStringLiteral("https://example.invalid/page.html"));
    EXPECT_TRUE(wait_for([&] { return runtime.state().media.url_text == "https://example.invalid/page.html"; }, 5s));
    QTest::mouseClick(panel_widget<QPushButton>(runtime, "viewer.insertAttachment"), Qt::LeftButton);
    EXPECT_TRUE(wait_for([&] { return runtime.state().media_insert_url.has_value(); }, 5s));
    // Clicked through the window system too: the pointer the toolkit is told of is the real one.
    QWidget* area = runtime.window()->drawing_area();
    const QPoint middle(area->width() / 2, area->height() / 2);
    point_at(area->mapToGlobal(middle));
    EXPECT_TRUE(wait_for([&] { return runtime.state().canvas_cursor == std::optional<Size2>(Size2{float(middle.x()), float(middle.y())}); }, 5s));
    xdotool({"click", "1"});
    EXPECT_TRUE(wait_for([&] { return !runtime.state().media_insert_url.has_value(); }, 5s));
    if (runtime.state().media_marker_handles.size() != 1) {
      ADD_FAILURE() << "no marker was inserted";
      return {};
    }
    const zaruziru::Handle marker = runtime.state().media_marker_handles.front();
    EXPECT_TRUE(runtime.state().scene->selected_handles.contains(marker)) << "the inserted marker is not selected";
    EXPECT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
    QTest::qWait(300);
    return marker;
  }

  static zaruziru::Vector3 insertion_point(ShellRuntime& runtime, zaruziru::Handle marker) {
    const auto* insert = runtime.state().scene->document.get_entity_as<zaruziru::Insert>(marker);
    return insert ? insert->insertion_point : zaruziru::Vector3{NAN, NAN, NAN};
  }
  // Where the marker's insertion point (its grip) shows on the screen.
  static QPoint grip_on_screen(ShellRuntime& runtime, zaruziru::Handle marker) {
    const std::optional<std::array<float, 2>> at = screen_point(runtime, insertion_point(runtime, marker));
    if (!at) return {};
    QWidget* area = runtime.window()->drawing_area();
    return area->mapToGlobal(QPoint(static_cast<int>(std::lround((*at)[0])), static_cast<int>(std::lround((*at)[1]))));
  }
  static void point_at(const QPoint& global) {
    xdotool({"mousemove", "--sync", std::to_string(global.x()), std::to_string(global.y())});
    QTest::qWait(100);
  }
  static std::string prompt(ShellRuntime& runtime) {
    return panels::status_prompt(runtime.state().ui_text, panels::prompt_state_of(runtime.state()));
  }
  static void save_screen(const char* name) {
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString((fs::current_path() / name).string()));
  }
};

TEST_F(MediaMarkerClicks, ADoubleClickOnAMarkerInsertedAtTheFitOpensItWhereverItsGripLies) {
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  // The viewer opens to the right of its marker, so that the screen shows both.
  settings.media_viewer_offset_x = 600.0f;
  ShellRuntime runtime(kExample, settings);
  const zaruziru::Handle marker = insert_marker(runtime);
  ASSERT_FALSE(HasFailure());
  const zaruziru::Vector3 placed = insertion_point(runtime, marker);
  const QPoint grip = grip_on_screen(runtime, marker);
  point_at(grip);
  // The marker at the fit, selected, its grip over it.
  save_screen("previewer-marker-at-fit.png");
  ASSERT_TRUE(runtime.state().media.viewers.empty());

  // Two clicks 150 ms apart on the marker, right on its grip.
  xdotool_while_running({"click", "--repeat", "2", "--delay", "150", "1"});
  EXPECT_TRUE(wait_for([&] { return !runtime.state().media.viewers.empty(); }, 10s)) << "the double click opened no viewer";
  EXPECT_FALSE(runtime.state().grip_drag.has_value()) << "the double click took the grip";
  EXPECT_FALSE(runtime.state().grip_press.has_value());
  EXPECT_NE(prompt(runtime), "Specify new grip location:");
  point_at(grip + QPoint(40, 25));
  EXPECT_EQ(insertion_point(runtime, marker), placed) << "the double click moved the marker";
  EXPECT_TRUE(runtime.state().scene->selected_handles.contains(marker));
  QTest::qWait(500);
  save_screen("previewer-marker-opened.png");
  QTest::mouseClick(panel_widget<QPushButton>(runtime, "viewer.hideAll"), Qt::LeftButton);
  QTest::qWait(200);
}

TEST_F(MediaMarkerClicks, AGripDragStartsOnlyOnAPressThatMoves) {
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(kExample, settings);
  const zaruziru::Handle marker = insert_marker(runtime);
  ASSERT_FALSE(HasFailure());
  const zaruziru::Vector3 placed = insertion_point(runtime, marker);
  const QPoint grip = grip_on_screen(runtime, marker);

  // The button held on the grip: nothing is taken until the pointer moves.
  point_at(grip);
  xdotool({"mousedown", "1"});
  ASSERT_TRUE(wait_for([&] { return runtime.state().grip_press.has_value(); }, 5s)) << "the press did not land on the grip";
  EXPECT_FALSE(runtime.state().grip_drag.has_value()) << "a press that did not move took the grip";
  EXPECT_NE(prompt(runtime), "Specify new grip location:");
  // Moved with the button held: the marker follows, and letting go puts it down there.
  for (int step = 1; step <= 4; ++step) point_at(grip + QPoint(20, 12) * step);
  EXPECT_TRUE(runtime.state().grip_drag.has_value()) << "the drag did not take the grip";
  EXPECT_EQ(prompt(runtime), "Specify new grip location:");
  xdotool({"mouseup", "1"});
  ASSERT_TRUE(wait_for([&] { return !runtime.state().grip_drag.has_value(); }, 5s)) << "letting go kept the grip";
  // Where the pointer let go, or at the drawing's point that the object snap found near it.
  const QPoint dropped = grip_on_screen(runtime, marker);
  EXPECT_LE((dropped - (grip + QPoint(80, 48))).manhattanLength(), kSnapReach)
      << "the marker lies at " << dropped.x() << "," << dropped.y() << ", the pointer at " << grip.x() + 80 << ","
      << grip.y() + 48;
  EXPECT_NE(insertion_point(runtime, marker), placed);
  EXPECT_EQ(runtime.state().undo_history.steps(), 2u) << "the insertion and the drag are one step each";

  // A click on the grip that does not move takes it to follow the pointer; the next click puts
  // it down.
  const zaruziru::Vector3 before_click = insertion_point(runtime, marker);
  point_at(dropped);
  xdotool({"click", "1"});
  ASSERT_TRUE(wait_for([&] { return runtime.state().grip_drag.has_value(); }, 5s)) << "the click did not take the grip";
  QTest::qWait(700);  // past the double click's time
  point_at(dropped + QPoint(-30, 20));
  xdotool({"click", "1"});
  ASSERT_TRUE(wait_for([&] { return !runtime.state().grip_drag.has_value(); }, 5s));
  EXPECT_NE(insertion_point(runtime, marker), before_click);
  EXPECT_LE((grip_on_screen(runtime, marker) - (dropped + QPoint(-30, 20))).manhattanLength(), kSnapReach);
  EXPECT_TRUE(runtime.state().media.viewers.empty()) << "two slow clicks opened the viewer";
}

// A marker's viewer follows the view and grows with it: opened after the wheel zoomed in on the
// marker, its window would reach far past the screen's top-left corner (six notches), or, shrunk
// to the viewport where it stands, no longer reach the viewport at all (eight). It lands on the
// screen that shows the marker.
TEST_F(MediaMarkerClicks, AViewerOpenedWhileZoomedInLandsOnTheScreenThatShowsItsMarker) {
  for (const int notches : {6, 8}) {
    SCOPED_TRACE(::testing::Message() << notches << " notches in");
    DisplayCalibration settings = windowed_settings();
    settings.language = "en";
    ShellRuntime runtime(kExample, settings);
    const zaruziru::Handle marker = insert_marker(runtime);
    ASSERT_NE(marker, zaruziru::Handle{}) << "no marker was inserted";
    QWidget* area = runtime.window()->drawing_area();
    turn_wheel_at_pointer(runtime, area, area->mapFromGlobal(grip_on_screen(runtime, marker)), notches, 100ms);
    ASSERT_FALSE(HasFatalFailure());
    QTest::qWait(300);

    // A double click on the marker, where the zoom left it.
    const QPoint grip = grip_on_screen(runtime, marker);
    const QScreen* screen = QGuiApplication::screenAt(grip);
    ASSERT_NE(screen, nullptr) << "the zoom took the marker off the screen";
    point_at(grip);
    xdotool_while_running({"click", "--repeat", "2", "--delay", "150", "1"});
    ASSERT_TRUE(wait_for([&] { return !runtime.state().media.viewers.empty(); }, 10s)) << "the double click opened no viewer";
    media::MediaViewerRegistry& registry = media::MediaViewerRegistry::instance();
    const std::uint64_t key = runtime.state().media.viewers.front().key;
    ASSERT_TRUE(wait_for([&] { return registry.is_ready(key); }, 60s)) << "the host never showed its window";
    const auto pid = registry.host_process_id(key);
    ASSERT_TRUE(pid.has_value());
    std::optional<ScreenRect> shown;
    ASSERT_TRUE(wait_for([&] { return (shown = host_window_rect(*pid)).has_value(); }, 20s)) << "no host window on the screen";
    const QRect on = screen->geometry();
    EXPECT_TRUE(on.contains(QRect(shown->x, shown->y, shown->width, shown->height)))
        << "the viewer lies at " << text_of(shown) << " on the screen " << on.x() << "," << on.y() << " " << on.width()
        << "x" << on.height();
    // The window the view asks for, moved onto the screen: shrunk to the viewport, not to nothing.
    EXPECT_GT(shown->width, 640);
    EXPECT_GT(shown->height, 400);
    QTest::mouseClick(panel_widget<QPushButton>(runtime, "viewer.hideAll"), Qt::LeftButton);
    QTest::qWait(200);
  }
}

}  // namespace
}  // namespace vorn::previewer
