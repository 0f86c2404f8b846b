// The drawing as the X server shows it: the area's picture on screen is the one its framebuffer grab
// returns, and a widget over the drawing is painted over it and, once it goes, leaves the drawing
// whole again without a frame drawn.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QTest>

#include "previewer/qt/main_window.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

const fs::path kOnScreenSample = fs::path(VORN_SAMPLES_DIR) / "sample.dxf";

class DrawingOnScreen : public ShellWindow {};

// Pixels of `box` where the two pictures differ.
int pixels_unlike(const QImage& a, const QImage& b, QRect box) {
  int count = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if ((a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff)) ++count;
  return count;
}

TEST_F(DrawingOnScreen, TheScreenShowsTheGrabbedFrameWithTheWidgetsOverIt) {
  ShellRuntime runtime(kOnScreenSample, windowed_settings());
  wait_loaded_without_panel(runtime);
  if (HasFatalFailure()) return;
  pipeline::DrawingArea* area = runtime.window()->drawing_area();
  // The middle of the area, where no message or tool lies; the drawn cursor stays beside it.
  const QRect middle(area->width() / 4, area->height() / 4, area->width() / 2, area->height() / 2);
  move_pointer_to(runtime, area, QPoint(area->width() / 10, area->height() / 2));
  if (HasFatalFailure()) return;
  QImage grabbed;
  ASSERT_TRUE(wait_for(
      [&] {
        const QImage before = grabbed;
        grabbed = area->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        return !before.isNull() && before == grabbed && grabbed.pixel(middle.center()) != 0;
      },
      20s))
      << "the view kept changing";
  ASSERT_EQ(grabbed.size(), area->size());
  const QImage shown = uncovered_drawing(runtime);
  ASSERT_EQ(shown.size(), area->size());
  EXPECT_EQ(pixels_unlike(shown, grabbed, middle), 0) << "the screen is not the grabbed frame";
  // The drawing is not one colour: equal pictures mean equal drawings.
  int unlike_background = 0;
  for (int y = middle.top(); y <= middle.bottom(); y += 3)
    for (int x = middle.left(); x <= middle.right(); x += 3)
      if (grabbed.pixel(x, y) != grabbed.pixel(middle.topLeft())) ++unlike_background;
  EXPECT_GT(unlike_background, 100);

  // A widget of the area's own over the middle.
  int drawn_frames = 0;
  const QMetaObject::Connection counting = QObject::connect(
      area, &pipeline::DrawingArea::frame_done, [&](std::uint64_t, bool drawn) { drawn_frames += drawn ? 1 : 0; });
  auto* over = new QLabel(area);
  over->setStyleSheet("QLabel { background: rgb(250, 0, 200); }");
  const QRect placed(middle.x() + 20, middle.y() + 20, 160, 90);
  over->setGeometry(placed);
  over->show();
  const QImage covered = uncovered_drawing(runtime);
  EXPECT_EQ(covered.pixel(placed.center()) & 0xffffff, 0xfa00c8u);
  int not_the_widget = 0;
  for (int y = placed.top(); y <= placed.bottom(); ++y)
    for (int x = placed.left(); x <= placed.right(); ++x)
      if ((covered.pixel(x, y) & 0xffffff) != 0xfa00c8u) ++not_the_widget;
  EXPECT_EQ(not_the_widget, 0) << "the widget is not painted over the drawing";
  const QRect right_of_it(placed.right() + 1, middle.top(), middle.right() - placed.right(), middle.height());
  EXPECT_EQ(pixels_unlike(covered, grabbed, right_of_it), 0);

  // Gone, it leaves the frame on screen as it was, from the frame kept.
  delete over;
  const QImage uncovered = uncovered_drawing(runtime);
  EXPECT_EQ(pixels_unlike(uncovered, grabbed, middle), 0) << "the drawing under the widget did not come back";
  QObject::disconnect(counting);
  EXPECT_EQ(drawn_frames, 0) << "a widget that came and went had the drawing drawn again";
}

}  // namespace
}  // namespace vorn::previewer
