// Fullscreen on real X11 windows: one monitor on the test display, and two monitors on a display
// of the test's own (one Xvfb screen split by xrandr into two monitors), where the program is run
// again as a child so that the toolkit connects to that display.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "previewer/fullscreen.hpp"
#include "previewer/fullscreen_messages.hpp"
#include "previewer/main_area_toolbar.hpp"
#include "previewer/panels/monitors/monitors.hpp"
#include "previewer/qt/side_panel_widget.hpp"
#include "previewer/qt/main_window.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"

extern char** environ;

extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0:suppressions=" VORN_TEST_FOLDER "/lsan.supp";
}

namespace vorn::previewer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kTwoMonitorChild = "VORN_PANELS_TWO_MONITOR_CHILD";

template <class Condition>
bool wait_for(Condition condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QTest::qWait(10);
  }
  return true;
}

// Runs a program with an argument list (no shell) and waits for it; its exit status.
int run(const std::vector<std::string>& args, const std::vector<std::string>& extra_env = {}) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env_text(extra_env);
  for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
  std::vector<char*> envp;
  for (const std::string& e : env_text) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FullscreenWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "previewer_panels_window_tests";
    static char* argv[] = {name, nullptr};
    static const fs::path home = fs::temp_directory_path() / ("vorn-panels-window-" + std::to_string(::getpid()));
    fs::create_directories(home);
    ::setenv("LOCALAPPDATA", home.c_str(), 1);
    // The drawing area of the true-size tests in the same program needs the shared contexts.
    if (!QApplication::instance() && std::getenv("DISPLAY")) {
      pipeline::prepare_gl_application();
      new QApplication(argc, argv);
    }
  }
  void SetUp() override {
    if (!QApplication::instance()) GTEST_FAIL() << "these tests need an X display (scripts/test starts Xvfb)";
    forget_saved_placement();
  }
};

const fs::path kSample = fs::path(VORN_TEST_FOLDER) / "../../../../../samples/sample.dxf";

// The settings of a first start in fullscreen over every monitor: no place of the 1:1 window kept.
DisplayCalibration fullscreen_start() {
  DisplayCalibration settings;
  settings.start_fullscreen = true;
  settings.fullscreen_preset = "all";
  settings.language = "en";
  return settings;
}

// Whether a pixel of the drawing area shows the background the drawing is drawn on.
bool is_background(QRgb p) { return std::abs(qRed(p) - 33) + std::abs(qGreen(p) - 40) + std::abs(qBlue(p) - 48) <= 24; }

// What the drawing area has drawn, once it stands still.
QImage settled_frame(ShellRuntime& runtime) {
  auto* area = static_cast<pipeline::DrawingArea*>(runtime.window()->drawing_area());
  QTest::qWait(800);
  area->update();
  QTest::qWait(300);
  return area->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

// The box of the frame's pixels that show the drawing, not its background.
QRect drawn_box(const QImage& frame) {
  QRect drawn;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x)
      if (!is_background(frame.pixel(x, y))) drawn |= QRect(x, y, 1, 1);
  return drawn;
}

// What every monitor shows, side by side as they stand, kept as `name` in the working folder.
void save_all_screens(const char* name) {
  const QRect whole = QGuiApplication::primaryScreen()->virtualGeometry();
  QImage image(whole.size(), QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    for (QScreen* screen : QGuiApplication::screens())
      painter.drawPixmap(screen->geometry().topLeft() - whole.topLeft(), screen->grabWindow(0));
  }
  image.save(QString::fromStdString((fs::current_path() / name).string()));
}

// The program started fullscreen on the sample: once it shows the drawing with its 1:1 window, the
// window covers none of the drawing (its part of the drawing area shows the background only), and
// the drawing is fitted into the room the window leaves. The screen is kept as `shot`.
void expect_panel_over_no_drawing(const QRect& screens, const char* shot) {
  ShellRuntime runtime(kSample, fullscreen_start());
  QWidget* window = runtime.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  ASSERT_TRUE(wait_for([&] { return runtime.state().fullscreen_active && window->geometry() == screens; }, 20s))
      << window->geometry().width() << "x" << window->geometry().height();
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 20s));
  ASSERT_TRUE(wait_for(
      [&] {
        return std::holds_alternative<load_status::Loaded>(runtime.state().load_status) && !runtime.state().card_until_drawn;
      },
      60s));
  QWidget* area = runtime.window()->drawing_area();
  const QImage frame = settled_frame(runtime);
  const QRect panel = runtime.one_to_one_window()->frameGeometry();
  const QRect under = QRect(area->mapFromGlobal(panel.topLeft()), panel.size()).intersected(frame.rect());
  save_all_screens(shot);
  ASSERT_FALSE(under.isEmpty()) << "the 1:1 window lies beside the drawing area: nothing to check";
  int covered = 0;
  for (int y = under.top(); y <= under.bottom(); ++y)
    for (int x = under.left(); x <= under.right(); ++x) covered += !is_background(frame.pixel(x, y));
  const QRect drawn = drawn_box(frame);
  EXPECT_EQ(covered, 0) << "drawing pixels under the 1:1 window at " << panel.x() << "," << panel.y() << " "
                        << panel.width() << "x" << panel.height();
  // The drawing fills its room: the free part's width or the area's height, less the fit's margin.
  const int room = under.left() > frame.width() - under.right() ? under.left() : frame.width() - under.right() - 1;
  EXPECT_TRUE(drawn.width() > room * 0.8 || drawn.height() > frame.height() * 0.8)
      << "the drawing takes " << drawn.width() << "x" << drawn.height() << " of a room " << room << " px wide";
}

std::uint64_t shown_window(QWidget& widget, QRect rect) {
  widget.setGeometry(rect);
  widget.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
  return static_cast<std::uint64_t>(widget.windowHandle()->winId());
}

TEST_F(FullscreenWindow, OneMonitorFullscreenAndBack) {
  if (std::getenv(kTwoMonitorChild)) GTEST_SKIP();
  QWidget widget;
  const QRect normal(60, 40, 640, 480);
  const std::uint64_t id = shown_window(widget, normal);
  ASSERT_TRUE(apply_fullscreen_preset("all", id).has_value());
  EXPECT_TRUE(wait_for([&] { return widget.geometry() == QRect(0, 0, 1920, 1080); }, 5s)) << widget.geometry().x();
  EXPECT_TRUE(widget.windowHandle()->flags() & Qt::FramelessWindowHint);
  EXPECT_EQ(static_cast<std::uint64_t>(widget.windowHandle()->winId()), id) << "the window keeps its id";
  ASSERT_TRUE(restore_window_placement().has_value());
  EXPECT_TRUE(wait_for([&] { return widget.geometry() == normal; }, 5s));
  EXPECT_FALSE(widget.windowHandle()->flags() & Qt::FramelessWindowHint);
  const auto failed = apply_fullscreen_preset("monitors:2", id);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), "the selected monitor preset is unavailable");
}

TEST_F(FullscreenWindow, AtAFullscreenStartTheOneToOneWindowCoversNoDrawing) {
  if (std::getenv(kTwoMonitorChild)) GTEST_SKIP();
  expect_panel_over_no_drawing(QGuiApplication::primaryScreen()->geometry(), "panels-one-to-one-at-start-one-monitor.png");
}

// The two-monitor run: a display of its own, then this program again on it.
TEST_F(FullscreenWindow, TwoMonitorsOnOneScreen) {
  if (std::getenv(kTwoMonitorChild)) GTEST_SKIP();
  int display = 140 + static_cast<int>(::getpid() % 50);
  while (fs::exists("/tmp/.X" + std::to_string(display) + "-lock")) ++display;
  const std::string name = ":" + std::to_string(display);
  pid_t server = 0;
  std::vector<std::string> args{"Xvfb", name, "-screen", "0", "3840x1080x24", "-nolisten", "tcp", "-noreset"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ASSERT_EQ(posix_spawnp(&server, "Xvfb", nullptr, nullptr, argv.data(), environ), 0);
  const auto stop = [&] {
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
  };
  const bool up = wait_for([&] { return fs::exists("/tmp/.X11-unix/X" + std::to_string(display)); }, 10s);
  if (!up) {
    stop();
    GTEST_FAIL() << "Xvfb did not start";
  }
  const std::vector<std::string> env{"DISPLAY=" + name};
  EXPECT_EQ(run({"xrandr", "--display", name, "--setmonitor", "LEFT", "1920/508x1080/286+0+0", "screen"}), 0);
  EXPECT_EQ(run({"xrandr", "--display", name, "--setmonitor", "RIGHT", "1920/508x1080/286+1920+0", "none"}), 0);
  const int child = run({fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=FullscreenWindow.TwoMonitor*Child"},
                        {"DISPLAY=" + name, std::string(kTwoMonitorChild) + "=" + name});
  stop();
  EXPECT_EQ(child, 0) << "the run on two monitors failed";
}

TEST_F(FullscreenWindow, TwoMonitorChild) {
  const char* display = std::getenv(kTwoMonitorChild);
  if (!display) GTEST_SKIP() << "run by TwoMonitorsOnOneScreen";
  ASSERT_TRUE(wait_for([] { return QGuiApplication::screens().size() == 2; }, 5s));
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  settings.language = "en";
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  std::vector<std::string> labels;
  for (const MonitorPreset& p : app.monitor_presets) labels.push_back(p.key + " " + p.label);
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_EQ(labels[0], "all All displays (2)");
  EXPECT_EQ(labels[1].substr(0, labels[1].find(' ', 11)), "monitors:1 Display");
  EXPECT_EQ(labels[3], "monitors:1,2 Span displays 1 + 2");

  QWidget widget;
  const QRect normal(100, 100, 800, 600);
  app.main_hwnd = shown_window(widget, normal);
  app.fullscreen_target = app.monitor_presets[3];
  app.update(message::EnterFullscreen{});
  EXPECT_EQ(app.status_text.value_or(""), "Fullscreen: Span displays 1 + 2");
  EXPECT_TRUE(wait_for([&] { return widget.geometry() == QRect(0, 0, 3840, 1080); }, 5s))
      << widget.geometry().width() << "x" << widget.geometry().height();
  EXPECT_TRUE(widget.windowHandle()->flags() & Qt::FramelessWindowHint);

  // Over both monitors, the toolbar shown by the pointer at the top edge stays on the pointer's
  // monitor: beside the seam it starts or ends there instead of straddling it.
  app.canvas_size = {3840.0f, 1080.0f};
  for (const auto& [pointer_x, toolbar_x] : {std::pair{1930, 1920.0f}, std::pair{1910, 1620.0f}}) {
    QCursor::setPos(pointer_x, 3);
    EXPECT_TRUE(wait_for([&] { return QCursor::pos() == QPoint(pointer_x, 3); }, 5s));
    app.panels.toolbar_visible = false;
    panels::follow_pointer_with_toolbar(app, {static_cast<float>(pointer_x), 3.0f});
    EXPECT_TRUE(app.panels.toolbar_visible);
    EXPECT_FLOAT_EQ(app.panels.toolbar_x, toolbar_x) << "pointer at " << pointer_x;
  }

  app.update(message::RestoreWindow{});
  EXPECT_TRUE(wait_for([&] { return widget.geometry() == normal; }, 5s));
  EXPECT_FALSE(widget.windowHandle()->flags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(app.fullscreen_active);

  // The window lies on monitor 1: the next display is monitor 2.
  app.fullscreen_target = app.monitor_presets[0];
  Task next = app.update(message::NextDisplay{});
  EXPECT_EQ(app.fullscreen_target.key, "monitors:2");
  app.update(message::EnterFullscreen{});
  EXPECT_TRUE(wait_for([&] { return widget.geometry() == QRect(1920, 0, 1920, 1080); }, 5s));
  app.update(message::RestoreWindow{});
  EXPECT_TRUE(wait_for([&] { return widget.geometry() == normal; }, 5s));

  // A maximise becomes one fullscreen on the chosen preset.
  app.fullscreen_target = app.monitor_presets[3];
  widget.showMaximized();
  Task enter = app.update(message::CheckMaximized{});
  const auto* ready = std::get_if<task::Ready>(&enter.kind);
  ASSERT_NE(ready, nullptr);
  EXPECT_TRUE(std::holds_alternative<message::EnterFullscreen>(*ready->message));
  app.update(message::EnterFullscreen{});
  EXPECT_TRUE(wait_for([&] { return widget.geometry() == QRect(0, 0, 3840, 1080); }, 5s));
  app.update(message::RestoreWindow{});

  // The second monitor goes away: its preset is no longer there.
  EXPECT_EQ(run({"xrandr", "--display", display, "--delmonitor", "RIGHT"}), 0);
  ASSERT_TRUE(wait_for([] { return QGuiApplication::screens().size() == 1; }, 5s));
  app.fullscreen_target = app.monitor_presets[2];
  app.update(message::EnterFullscreen{});
  EXPECT_EQ(app.status_text.value_or(""), "Fullscreen failed: the selected monitor preset is unavailable");
  EXPECT_FALSE(testing::Test::HasFailure());
}

TEST_F(FullscreenWindow, TwoMonitorStartOneToOneWindowChild) {
  const char* display = std::getenv(kTwoMonitorChild);
  if (!display) GTEST_SKIP() << "run by TwoMonitorsOnOneScreen";
  if (QGuiApplication::screens().size() != 2)
    EXPECT_EQ(run({"xrandr", "--display", display, "--setmonitor", "RIGHT", "1920/508x1080/286+1920+0", "none"}), 0);
  ASSERT_TRUE(wait_for([] { return QGuiApplication::screens().size() == 2; }, 5s));
  expect_panel_over_no_drawing(QRect(0, 0, 3840, 1080), "panels-one-to-one-at-start-two-monitors.png");
}

// Started in fullscreen over both monitors, the program is put fullscreen on the second one and
// then restored: it comes back as a window of its own size on the first monitor, framed, and the
// status says it is restored, not still fullscreen.
TEST_F(FullscreenWindow, TwoMonitorStartedFullscreenChild) {
  const char* display = std::getenv(kTwoMonitorChild);
  if (!display) GTEST_SKIP() << "run by TwoMonitorsOnOneScreen";
  // The run before may have taken the second monitor away.
  if (QGuiApplication::screens().size() != 2)
    EXPECT_EQ(run({"xrandr", "--display", display, "--setmonitor", "RIGHT", "1920/508x1080/286+1920+0", "none"}), 0);
  ASSERT_TRUE(wait_for([] { return QGuiApplication::screens().size() == 2; }, 5s));
  ShellRuntime runtime(kSample, fullscreen_start());
  QWidget* window = runtime.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  ASSERT_TRUE(wait_for([&] { return runtime.state().fullscreen_active && window->geometry() == QRect(0, 0, 3840, 1080); },
                       10s))
      << window->geometry().width() << "x" << window->geometry().height();
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 20s));
  const auto click = [&](const char* name) {
    QPushButton* button = nullptr;
    ASSERT_TRUE(wait_for([&] { return (button = runtime.one_to_one_window()->findChild<QPushButton*>(name)) != nullptr; }, 5s))
        << name;
    QTest::mouseClick(button, Qt::LeftButton);
  };
  // "Next display" until the drawing is fullscreen on the second monitor.
  for (int step = 0; step < 2 && window->geometry() != QRect(1920, 0, 1920, 1080); ++step) {
    click("display.next");
    wait_for([&] { return window->geometry() == QRect(1920, 0, 1920, 1080); }, 3s);
  }
  ASSERT_EQ(window->geometry(), QRect(1920, 0, 1920, 1080));
  ASSERT_EQ(runtime.state().status_text.value_or("").rfind("Fullscreen: ", 0), 0u) << runtime.state().status_text.value_or("");

  click("display.restore");
  // Back as a window on the monitor it was fullscreen on.
  const QRect restored(1920 + 448, 156, 1024, 768);
  EXPECT_TRUE(wait_for([&] { return window->geometry() == restored; }, 5s))
      << window->geometry().x() << "," << window->geometry().y() << " " << window->geometry().width() << "x"
      << window->geometry().height();
  EXPECT_FALSE(window->windowHandle()->flags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(runtime.state().fullscreen_active);
  EXPECT_EQ(runtime.state().status_text.value_or(""), "Window restored");
  EXPECT_TRUE(wait_for(
      [&] {
        auto* line = runtime.one_to_one_window()->findChild<QLabel*>("panel.status");
        return line && line->text() == QStringLiteral("Window restored");
      },
      5s))
      << "the panel does not say the window is restored";
  // The restored window shows the drawing whole, fitted to its size: none of it cut at an edge.
  const QImage frame = settled_frame(runtime);
  save_all_screens("panels-restored-on-display-2.png");
  const QRect drawn = drawn_box(frame);
  EXPECT_TRUE(drawn.left() > 0 && drawn.top() > 0 && drawn.right() < frame.width() - 1 && drawn.bottom() < frame.height() - 1)
      << "the drawing runs from " << drawn.left() << "," << drawn.top() << " to " << drawn.right() << "," << drawn.bottom()
      << " of " << frame.width() << "x" << frame.height();
  EXPECT_GT(drawn.width(), frame.width() * 0.6) << "the drawing is not fitted to the window";
}

}  // namespace
}  // namespace vorn::previewer
