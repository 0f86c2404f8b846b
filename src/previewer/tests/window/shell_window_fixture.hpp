#pragma once

// The application in a real window: one toolkit application for the test program, a settings folder
// of its own, and a guard against modal windows left open.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>
#include <memory>
#include <string>
#include <string_view>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <xcb/xcb.h>

#include "i18n/ui_text_directories.hpp"
#include "previewer/panels/settings/display_settings.hpp"
#include "previewer/qt/side_panel_widget.hpp"
#include "previewer/qt/main_window.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"

namespace vorn::previewer::window_tests {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kExample = fs::path(VORN_TESTDATA_DIR) / "peer-a" / "example_2018.dxf";

inline DisplayCalibration windowed_settings() {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  return settings;
}

// Runs a command with its arguments (no shell) and returns its standard output and exit code.
inline std::pair<int, std::string> run_tool(const std::vector<std::string>& args) {
  int fds[2];
  if (::pipe(fds) != 0) return {-1, {}};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string out;
  char buffer[1024];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A window's rectangle on the screen.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

inline std::string text_of(const std::optional<ScreenRect>& r) {
  if (!r) return "none";
  return std::to_string(r->x) + "," + std::to_string(r->y) + " " + std::to_string(r->width) + "x" +
         std::to_string(r->height);
}

// Where the X server shows the visible window of a process (a media viewer's host), as the window
// system sees it.
inline std::optional<ScreenRect> host_window_rect(std::int64_t pid) {
  const auto [searched, ids] = run_tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)});
  if (searched != 0 || ids.empty()) return std::nullopt;
  const auto [asked, shell] = run_tool({"xdotool", "getwindowgeometry", "--shell", ids.substr(0, ids.find('\n'))});
  if (asked != 0) return std::nullopt;
  std::optional<int> x, y, width, height;
  std::string_view rest = shell;
  while (!rest.empty()) {
    const std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(std::min(line.size() + 1, rest.size()));
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, equals), text = line.substr(equals + 1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) continue;
    if (name == "X") x = value;
    if (name == "Y") y = value;
    if (name == "WIDTH") width = value;
    if (name == "HEIGHT") height = value;
  }
  if (!x || !y || !width || !height) return std::nullopt;
  return ScreenRect{*x, *y, *width, *height};
}

// Runs the event loop until the condition holds or the time is up.
template <class Condition>
bool wait_for(Condition condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QTest::qWait(10);
  }
  return true;
}

// The file dialog now shown, if any.
inline QFileDialog* visible_file_dialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
  }
  return nullptr;
}

// A widget of the side panel's window, by its object name.
template <class Widget>
Widget* panel_widget(ShellRuntime& runtime, const char* name) {
  QWidget* panel = runtime.one_to_one_window();
  return panel ? panel->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
}

// Keys as the window system hands them to the main window.
inline void press_key(ShellRuntime& runtime, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QTest::keyClick(runtime.window()->windowHandle(), key, modifiers);
  QTest::qWait(50);
}

// Clicks the middle of the drawing area once the area has seen the pointer there (a pick the panels
// started); false when it never sees it.
inline bool click_drawing_area_middle(ShellRuntime& runtime) {
  QWidget* area = runtime.window()->drawing_area();
  const QPoint middle(area->width() / 2, area->height() / 2);
  const bool seen = wait_for(
      [&] {
        QTest::mouseMove(area, middle);
        return runtime.state().canvas_cursor.has_value();
      },
      5s);
  if (seen) QTest::mouseClick(area, Qt::LeftButton, {}, middle);
  return seen;
}

// Waits for the opened drawing and the 1:1 window that comes up with it.
inline void wait_loaded_with_panel(ShellRuntime& runtime) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
}

// Waits for the opened drawing, closes the 1:1 window that comes up with it so that the drawing area
// is free, and gives the main window the focus.
inline void wait_loaded_without_panel(ShellRuntime& runtime) {
  wait_loaded_with_panel(runtime);
  if (::testing::Test::HasFatalFailure()) return;
  runtime.one_to_one_window()->close();
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() == nullptr; }, 10s));
  runtime.window()->activateWindow();
}

// A folder of the running test's own under the temporary folder, named after the program's process
// and the test, removed with what it holds when the test ends.
class TestFolder {
 public:
  explicit TestFolder(std::string_view prefix)
      : path_(fs::temp_directory_path() / (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::create_directories(path_);
  }
  ~TestFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const fs::path& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// A drawing of the given ENTITIES section, written into a folder of this test program's own.
inline fs::path entities_drawing(const std::string& name, std::string_view entities) {
  const fs::path folder = fs::temp_directory_path() / ("vorn-window-drawings-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path drawing = folder / name;
  std::ofstream(drawing) << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                         << entities << "0\nENDSEC\n0\nEOF\n";
  return drawing;
}

// Shows a tab of the side panel by its label and waits for one of its buttons; none when the button
// does not come.
inline QPushButton* button_of_tab(ShellRuntime& runtime, const char* tab, const char* button) {
  if (auto* label = panel_widget<QLabel>(runtime, tab)) QTest::mouseClick(label, Qt::LeftButton);
  QPushButton* found = nullptr;
  wait_for([&] { return (found = panel_widget<QPushButton>(runtime, button)) != nullptr; }, 5s);
  return found;
}

// What the toolkit reads once per process (a switch, the scale factor) is tested in a copy of the
// program started with `variable` set to `value`, running only the current test. True in that
// copy; false in the first run, once the copy has passed or failed.
inline bool in_a_copy_with(const char* variable, const char* value) {
  if (const char* set = std::getenv(variable); set && std::string(set) == value) return true;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv(variable, value, 1);
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    ::execl("/proc/self/exe", "previewer_window_tests", filter.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run with " << variable << "=" << value << " failed";
  return false;
}

// Whether a window shown over the top-level `window` lies over some of `part`, a rectangle of the
// screen. The test programs of a run share one display: a window another one opens over ours takes
// the pointer there and shows on the screen in place of ours until it goes. The X server keeps the
// top-level windows in their stacking order, the lowest first.
inline bool covered_on_screen(QWidget* window, QRect part) {
  static xcb_connection_t* const connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) return false;
  const xcb_window_t ours = static_cast<xcb_window_t>(window->winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
  if (!tree) return false;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  const int count = xcb_query_tree_children_length(tree.get());
  const int own = static_cast<int>(std::find(children, children + count, ours) - children);
  for (int i = own + 1; i < count; ++i) {
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr),
        &std::free);
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr), &std::free);
    const int border = geometry ? geometry->border_width : 0;
    if (geometry && part.intersects(QRect(geometry->x, geometry->y, geometry->width + 2 * border,
                                          geometry->height + 2 * border)))
      return true;
  }
  return false;
}

// Moves the pointer and waits until the drawing area has seen it there; the main window is raised
// over a window that lies over the point.
inline void move_pointer_to(ShellRuntime& runtime, QWidget* area, QPoint point) {
  const Size2 at{static_cast<float>(point.x()), static_cast<float>(point.y())};
  // The pointer is moved through the window system, which reports no move to where it already is:
  // it steps beside the point first.
  ASSERT_TRUE(wait_for(
      [&] {
        if (covered_on_screen(runtime.window(), QRect(area->mapToGlobal(point), QSize(2, 2))))
          runtime.window()->raise();
        QTest::mouseMove(area, point + QPoint(1, 1));
        QTest::mouseMove(area, point);
        return runtime.state().canvas_cursor == std::optional<Size2>(at);
      },
      // The test programs of a run move the one pointer of their display by turns.
      15s))
      << "the drawing area did not see the pointer at " << point.x() << "," << point.y() << "; it has "
      << (runtime.state().canvas_cursor ? std::to_string((*runtime.state().canvas_cursor)[0]) + "," +
                                              std::to_string((*runtime.state().canvas_cursor)[1])
                                        : std::string("none"))
      << (QApplication::activeModalWidget() ? " under a modal window" : "") << "; canvas "
      << runtime.state().canvas_size[0] << "x" << runtime.state().canvas_size[1] << (area->isVisible() ? "" : ", hidden");
}
// Presses at `from`, drags with the button held and lets go at `to`.
inline void drag_pointer(ShellRuntime& runtime, QWidget* area, QPoint from, QPoint to) {
  move_pointer_to(runtime, area, from);
  QTest::mousePress(area, Qt::LeftButton, {}, from);
  for (int step = 1; step < 4; ++step) QTest::mouseMove(area, from + (to - from) * step / 4);
  move_pointer_to(runtime, area, to);
  QTest::mouseRelease(area, Qt::LeftButton, {}, to);
  QTest::qWait(50);
}

// The settings of a window whose side panel stands beside it, at the screen's right edge, so that
// what the screen shows of the drawing area is the area's own.
inline DisplayCalibration settings_with_the_panel_aside() {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  DisplayCalibration settings = windowed_settings();
  settings.one_to_one_position_saved = true;
  settings.one_to_one_x = static_cast<float>(screen.right() - 440);
  settings.one_to_one_y = 0.0f;
  return settings;
}

// Whether the opened drawing is on screen within the time.
inline bool drawing_shown(ShellRuntime& runtime, std::chrono::milliseconds limit) {
  return wait_for(
      [&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status) && !runtime.state().card_until_drawn; },
      limit);
}

// Waits until the drawing area stays still: no frame done for 700 ms, by the count of frames done
// that `frames` keeps.
inline void wait_until_still(const int& frames) {
  int seen = 0;
  do {
    seen = frames;
    QTest::qWait(700);
  } while (frames != seen);
}

// A window with its side panel aside, open on a drawing and showing it, that counts the frames its
// drawing area has done.
struct ShownDrawing {
  ShellRuntime runtime;
  pipeline::DrawingArea* area = nullptr;
  int frames = 0;

  explicit ShownDrawing(const fs::path& file) : runtime(file, settings_with_the_panel_aside()) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
    EXPECT_TRUE(drawing_shown(runtime, 60s)) << "the drawing was not shown";
    area = runtime.window()->drawing_area();
    QObject::connect(area, &pipeline::DrawingArea::frame_done, [this](std::uint64_t, bool) { ++frames; });
  }
  void settle() { wait_until_still(frames); }
};

// Turns the wheel over the area by `notches` (positive away from the user: in), one event each with
// `gap` of the event loop after it.
inline void turn_wheel(QWidget* area, QPoint at, int notches, std::chrono::milliseconds gap) {
  for (int i = 0; i < std::abs(notches); ++i) {
    QWheelEvent wheel(QPointF(at), QPointF(area->mapToGlobal(at)), QPoint(0, 0), QPoint(0, notches > 0 ? 120 : -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &wheel);
    QTest::qWait(static_cast<int>(gap.count()));
  }
}

// Turns the wheel over the area by `notches` as turn_wheel does, each notch once the drawing area sees
// the pointer at `at`. The wheel zooms about the pointer the area last saw, and about the view's
// centre while it sees none: the window of another program on the same display that comes up over
// the pointer takes it away until it goes.
inline void turn_wheel_at_pointer(ShellRuntime& runtime, QWidget* area, QPoint at, int notches,
                                  std::chrono::milliseconds gap) {
  const Size2 seen{static_cast<float>(at.x()), static_cast<float>(at.y())};
  for (int i = 0; i < std::abs(notches); ++i) {
    if (runtime.state().canvas_cursor != std::optional<Size2>(seen)) move_pointer_to(runtime, area, at);
    if (::testing::Test::HasFatalFailure()) return;
    // The event is handled as it is sent: the area still sees the pointer there.
    turn_wheel(area, at, notches > 0 ? 1 : -1, gap);
  }
}

// Where a drawing point shows in the drawing area, by the live camera, which the views take up at
// their next frame.
inline std::optional<std::array<float, 2>> screen_point(ShellRuntime& runtime, const zaruziru::Vector3& world) {
  const PreviewerApp& app = runtime.state();
  const ViewCamera& camera = app.views.view.camera;
  return camera.world_to_screen(world, ViewportRect{0.0f, 0.0f, app.canvas_size[0], app.canvas_size[1]});
}

// What the X server shows of the drawing area now: no paint of its own.
inline QImage shown_drawing(ShellRuntime& runtime) {
  QWidget* area = runtime.window()->drawing_area();
  const QPoint corner = area->mapTo(runtime.window(), QPoint(0, 0));
  return QGuiApplication::primaryScreen()
      ->grabWindow(runtime.window()->winId(), corner.x(), corner.y(), area->width(), area->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// What the X server shows of the drawing area once no window lies over it and two looks a quarter
// second apart see the same picture: the main window is raised over a window that lies over it, and
// where a window lay that has gone between two looks, the screen shows that window's picture until
// the program puts its own there again.
inline QImage uncovered_drawing(ShellRuntime& runtime) {
  QWidget* window = runtime.window();
  QWidget* area = runtime.window()->drawing_area();
  const auto covered = [&] { return covered_on_screen(window, QRect(area->mapToGlobal(QPoint(0, 0)), area->size())); };
  const auto end = std::chrono::steady_clock::now() + 60s;
  QImage before;
  for (;;) {
    while (covered() && std::chrono::steady_clock::now() < end) {
      window->raise();
      QTest::qWait(100);
    }
    QTest::qWait(250);
    const QImage frame = shown_drawing(runtime);
    if (!covered() && frame == before) return frame;
    if (std::chrono::steady_clock::now() > end) {
      ADD_FAILURE() << "other windows kept lying over the drawing area, or its picture kept changing";
      return frame;
    }
    before = frame;
  }
}

// A language choice kept in one of the language folders (beside the program, the build's, the
// user's) overrides the language a test starts the program in, and a choice made in a test is
// written to the user's. The user's file is set aside for the test and put back after. Nothing but
// an installer writes the other two; one found there was left by an older build of the program and
// is removed for good: put back, it would come back after every test that moved it and set the
// language of every later test program of the build.
class ProgramLanguageChoiceAside {
 public:
  ProgramLanguageChoiceAside() {
    const i18n::UiTextDirectories dirs = i18n::default_ui_text_directories();
    for (const fs::path& dir : {dirs.build, dirs.program}) {
      std::error_code ec;
      fs::remove(dir / "language.config", ec);
    }
    user_file_ = dirs.user / "language.config";
    if (std::ifstream in(user_file_, std::ios::binary); in) kept_ = std::string(std::istreambuf_iterator<char>(in), {});
    std::error_code ec;
    fs::remove(user_file_, ec);
  }
  ~ProgramLanguageChoiceAside() {
    std::error_code ec;
    fs::remove(user_file_, ec);
    if (kept_) std::ofstream(user_file_, std::ios::binary) << *kept_;
  }
  ProgramLanguageChoiceAside(const ProgramLanguageChoiceAside&) = delete;
  ProgramLanguageChoiceAside& operator=(const ProgramLanguageChoiceAside&) = delete;

 private:
  fs::path user_file_;
  std::optional<std::string> kept_;
};

class ShellWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "previewer_window_tests";
    static char* argv[] = {name, nullptr};
    // No settings or languages of the user's: a folder of the test's own.
    static const fs::path home = fs::temp_directory_path() / ("vorn-previewer-window-" + std::to_string(::getpid()));
    fs::create_directories(home);
    ::setenv("LOCALAPPDATA", home.c_str(), 1);
    ::setenv("APPDATA", home.c_str(), 1);
    if (!QApplication::instance() && std::getenv("DISPLAY")) {
      pipeline::prepare_gl_application();
      new QApplication(argc, argv);
    }
  }

  void SetUp() override {
    if (!QApplication::instance()) GTEST_FAIL() << "these tests need an X display (scripts/test starts Xvfb)";
    // A test before may have ended the program: the toolkit keeps its quit flag set until the
    // application's own loop runs again, and until then every modal box closes as it opens.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    // A modal box opened inside a key press runs an event loop of its own that no wait of the test
    // ever leaves; timers still fire in it, so a box left open this long is closed and the test fails
    // instead of hanging the run.
    watchdog_ = std::make_unique<QTimer>();
    watchdog_->setSingleShot(true);
    QObject::connect(watchdog_.get(), &QTimer::timeout, [] {
      while (QWidget* modal = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "a modal window was left open: " << modal->windowTitle().toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
          dialog->reject();
        } else {
          modal->close();
        }
        QApplication::processEvents();
        if (QApplication::activeModalWidget() == modal) modal->hide();
      }
    });
    watchdog_->start(90s);
  }

  void TearDown() override { watchdog_.reset(); }

 private:
  std::unique_ptr<QTimer> watchdog_;
};

}  // namespace vorn::previewer::window_tests
