// The start-up splash in a real window: once per process, centred and on top, its block moving
// with the ticks, and gone soon after it may close; and the icon every window of the program gets.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "previewer/panels/branding/window_icon.hpp"
#include "previewer/panels/splash/splash_layout.hpp"
#include "previewer/panels/splash/startup_splash.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"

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

TEST_F(SplashWindowTest, ShownOnceAnimatedAndClosedWhenAllowed) {
  ASSERT_FALSE(splash_started.load());
  spawn_splash_once();
  auto* splash = static_cast<QWidget*>(startup_splash_window());
  ASSERT_NE(splash, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(splash));
  EXPECT_EQ(splash->objectName().toStdString(), "TvlStartupSplashWindow");
  EXPECT_EQ(splash->windowTitle().toStdString(), "Tavrostel");
  EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
  QScreen* screen = QGuiApplication::primaryScreen();
  const SplashSize size = splash_size(screen->logicalDotsPerInchY() * screen->devicePixelRatio());
  EXPECT_EQ(splash->width(), size.width);
  EXPECT_EQ(splash->height(), size.height);
  EXPECT_EQ(splash->geometry().center().x(), screen->geometry().center().x());

  // A second start neither resets the close flag nor makes a second window.
  splash_may_close.store(false);
  spawn_splash_once();
  EXPECT_EQ(startup_splash_window(), splash);

  // The block moves with the ticks: where it stands in the picture is where the layout puts it.
  QTest::qWait(300);
  EXPECT_GE(splash_frame_counter.load(), 3u);
  splash_frame_counter.store(100);
  const QImage at_end = splash->grab().toImage();
  const SplashPicture picture = splash_picture(splash->width(), splash->height(), 100);
  EXPECT_TRUE(has_colour(at_end, kSplashBlock, QRect(picture.block.right - 3, picture.block.top + 1, 2, 2)));
  EXPECT_TRUE(has_colour(at_end, kSplashBackground, QRect(1, 1, 2, 2)));
  EXPECT_FALSE(has_colour(at_end, kSplashBlock, QRect(picture.track.left, picture.block.top + 1, 2, 2)));
  at_end.save(QDir::tempPath() + "/vorn-splash.png");

  allow_splash_close();
  const auto end = std::chrono::steady_clock::now() + 2s;
  while (startup_splash_window() && std::chrono::steady_clock::now() < end) QTest::qWait(10);
  EXPECT_EQ(startup_splash_window(), nullptr);
  spawn_splash_once();
  EXPECT_EQ(startup_splash_window(), nullptr) << "the splash is never shown twice";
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
