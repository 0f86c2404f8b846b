// The start-up splash in a real window: once per process, centred and on top, its block moving
// with the ticks, and gone soon after it may close; and the icon every window of the program gets.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "previewer/panels/qt/window_icon.hpp"
#include "previewer/panels/splash/splash_layout.hpp"
#include "previewer/panels/qt/startup_splash.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"

// Last: the window system's headers define macros that the toolkit's headers would trip over.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vorn::previewer::panels {
namespace {

using namespace std::chrono_literals;

class SplashWindowTest : public ::testing::Test {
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
  void SetUp() override {
    if (!QApplication::instance()) GTEST_FAIL() << "these tests need an X display (scripts/test starts Xvfb)";
  }
};

bool has_colour(const QImage& image, SplashRgb c, QRect where) {
  for (int y = where.top(); y <= where.bottom(); ++y) {
    for (int x = where.left(); x <= where.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) == c.r && qGreen(p) == c.g && qBlue(p) == c.b) return true;
    }
  }
  return false;
}

// The splash window as the X server shows it: its place, title and class.
struct ShownWindow {
  QRect geometry;
  std::string title, class_name;
  bool override_redirect = false;
};
ShownWindow shown_window(unsigned long id) {
  ShownWindow out;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return out;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, id, &attributes)) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, id, attributes.root, 0, 0, &x, &y, &child);
    out.geometry = QRect(x, y, attributes.width, attributes.height);
    out.override_redirect = attributes.override_redirect;
  }
  if (char* name = nullptr; XFetchName(display, id, &name) && name) {
    out.title = name;
    XFree(name);
  }
  if (XClassHint hint{}; XGetClassHint(display, id, &hint)) {
    if (hint.res_class) out.class_name = hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  XCloseDisplay(display);
  return out;
}

QImage grab_splash(unsigned long id) {
  return QGuiApplication::primaryScreen()->grabWindow(static_cast<WId>(id)).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(SplashWindowTest, ShownOnceAnimatedWhileTheGuiThreadIsBusyAndClosedWhenAllowed) {
  ASSERT_FALSE(splash_started.load());
  spawn_splash_once();
  const auto shown_by = std::chrono::steady_clock::now() + 5s;
  while (!startup_splash_window() && std::chrono::steady_clock::now() < shown_by) QTest::qWait(10);
  const unsigned long splash = startup_splash_window();
  ASSERT_NE(splash, 0u);
  const ShownWindow shown = shown_window(splash);
  EXPECT_EQ(shown.class_name, "TvlStartupSplashWindow");
  EXPECT_EQ(shown.title, "vorn");
  EXPECT_TRUE(shown.override_redirect) << "borderless and above the other windows";
  QScreen* screen = QGuiApplication::primaryScreen();
  const SplashSize size = splash_size(screen->logicalDotsPerInchY() * screen->devicePixelRatio());
  EXPECT_EQ(shown.geometry.width(), size.width);
  EXPECT_EQ(shown.geometry.height(), size.height);
  EXPECT_NEAR(shown.geometry.center().x(), screen->geometry().center().x(), 1);

  // A second start neither resets the close flag nor makes a second window.
  splash_may_close.store(false);
  spawn_splash_once();
  EXPECT_EQ(startup_splash_window(), splash);

  // The GUI thread does not come back to its loop for a while: the splash goes on moving.
  const std::uint64_t before = splash_frame_counter.load();
  std::this_thread::sleep_for(600ms);
  EXPECT_GE(splash_frame_counter.load(), before + 8) << "the splash stood still while the GUI thread was busy";

  // The block moves with the ticks: where it stands in the picture is where the layout puts it.
  splash_frame_counter.store(100);
  std::this_thread::sleep_for(150ms);
  const std::uint64_t ticks = splash_frame_counter.load();
  const QImage at_end = grab_splash(splash);
  ASSERT_EQ(at_end.size(), QSize(size.width, size.height));
  const SplashPicture picture = splash_picture(size.width, size.height, ticks);
  EXPECT_TRUE(has_colour(at_end, kSplashBlock, QRect(picture.block.left + 2, picture.block.top + 1, picture.block.right - picture.block.left - 4, 2)));
  EXPECT_TRUE(has_colour(at_end, kSplashBackground, QRect(1, 1, 2, 2)));
  EXPECT_FALSE(has_colour(at_end, kSplashBlock, QRect(picture.track.left, picture.block.top + 1, 2, 2)));
  at_end.save(QDir::tempPath() + "/vorn-splash.png");

  allow_splash_close();
  const auto end = std::chrono::steady_clock::now() + 2s;
  while (startup_splash_window() && std::chrono::steady_clock::now() < end) QTest::qWait(10);
  EXPECT_EQ(startup_splash_window(), 0u);
  spawn_splash_once();
  QTest::qWait(200);
  EXPECT_EQ(startup_splash_window(), 0u) << "the splash is never shown twice";
}

TEST_F(SplashWindowTest, EveryWindowCarriesTheProgramIcon) {
  ASSERT_TRUE(install_application_icon());
  QWidget window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QIcon icon = window.windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_GE(icon.availableSizes().value(0).width(), 256);
}

}  // namespace
}  // namespace vorn::previewer::panels
