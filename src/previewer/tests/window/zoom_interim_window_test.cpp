// Zooming with the wheel in the real window: a notch first shows the picture on screen scaled about
// the pointer, then the exact frame, which is the frame a window without the stand-in draws for the
// same notches, pixel for pixel.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include "previewer/qt/main_window.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

// Which 8 x 8 cells of a frame hold drawn pixels (unlike the most common colour, the background).
std::vector<bool> drawn_cells(const QImage& frame) {
  std::map<QRgb, int> counts;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) ++counts[frame.pixel(x, y)];
  QRgb background = 0;
  int most = 0;
  for (const auto& [colour, n] : counts)
    if (n > most) {
      most = n;
      background = colour;
    }
  const int across = (frame.width() + 7) / 8, down = (frame.height() + 7) / 8;
  std::vector<bool> cells(static_cast<std::size_t>(across * down), false);
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x)
      if (frame.pixel(x, y) != background) cells[static_cast<std::size_t>((y / 8) * across + x / 8)] = true;
  return cells;
}

// How much two frames' drawn cells overlap: shared over either.
double cell_overlap(const QImage& a, const QImage& b) {
  const std::vector<bool> ca = drawn_cells(a), cb = drawn_cells(b);
  if (ca.size() != cb.size()) return 0.0;
  std::size_t both = 0, either = 0;
  for (std::size_t i = 0; i < ca.size(); ++i) {
    both += ca[i] && cb[i] ? 1 : 0;
    either += ca[i] || cb[i] ? 1 : 0;
  }
  return either == 0 ? 1.0 : static_cast<double>(both) / static_cast<double>(either);
}

// The count and the bounding box of the pixels in which two pictures of one size differ.
std::string where_they_differ(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  int count = 0;
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        ++count;
        box |= QRect(x, y, 1, 1);
      }
  return std::to_string(count) + " pixels in " + std::to_string(box.width()) + "x" + std::to_string(box.height()) +
         " at " + std::to_string(box.x()) + "," + std::to_string(box.y()) + " of " + std::to_string(a.width()) + "x" +
         std::to_string(a.height());
}

// What the screen showed of the area from before the notches until it settled after them.
struct ZoomRun {
  QImage start;
  std::vector<QImage> frames;  // each frame put on screen after the first notch, as grabbed then
  double first_frame_ms = 0.0;  // from the first notch to the first of those frames
  QImage settled;
};

// Opens the drawing, rests the pointer at a third of the area and turns the wheel by `notches`, with
// a turn of the event loop after each, then waits until the area stays still.
ZoomRun zoom_in_window(const char* file, int notches) {
  ZoomRun run;
  ShellRuntime runtime(fs::path(VORN_TESTDATA_DIR) / file, settings_with_the_panel_aside());
  EXPECT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  EXPECT_TRUE(drawing_shown(runtime, 120s)) << "the drawing was not shown";
  pipeline::DrawingArea* area = runtime.window()->drawing_area();
  int frames = 0;
  bool recording = false;
  std::chrono::steady_clock::time_point wheel_turned;
  QObject::connect(area, &pipeline::DrawingArea::frame_done, [&](std::uint64_t, bool drawn) {
    ++frames;
    if (!recording || !drawn) return;
    if (run.frames.empty())
      run.first_frame_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wheel_turned).count();
    run.frames.push_back(shown_drawing(runtime));
  });
  const auto settle = [&] { wait_until_still(frames); };
  const QPoint pointer(area->width() / 3, area->height() / 3);
  move_pointer_to(runtime, area, pointer);
  settle();
  // The widgets over the area (the open's messages) change the screen without a frame of the area:
  // the start is the picture once two looks a moment apart agree.
  run.start = shown_drawing(runtime);
  for (int look = 0; look < 20; ++look) {
    QTest::qWait(300);
    QImage again = shown_drawing(runtime);
    if (again == run.start) break;
    run.start = std::move(again);
  }
  recording = true;
  wheel_turned = std::chrono::steady_clock::now();
  turn_wheel(area, pointer, notches, 1ms);
  settle();
  recording = false;
  run.settled = shown_drawing(runtime);
  return run;
}

// Within the stand-in's wait of 50 ms, with room for the event loop of a loaded machine.
constexpr double kQuickExactFrameMs = 250.0;

struct ZoomCase {
  const char* file;
  int notches;
};
void PrintTo(const ZoomCase& c, std::ostream* out) { *out << c.file << " x" << c.notches; }

class ZoomInterim : public ShellWindow, public ::testing::WithParamInterface<ZoomCase> {
 protected:
  void TearDown() override {
    ::unsetenv("VQS_ZOOM_INTERIM");
    ShellWindow::TearDown();
  }
};

TEST_P(ZoomInterim, ShowsTheScaledPictureThenTheExactFrame) {
  const ZoomCase c = GetParam();
  ::setenv("VQS_ZOOM_INTERIM", "0", 1);
  const ZoomRun exact = zoom_in_window(c.file, c.notches);
  ::unsetenv("VQS_ZOOM_INTERIM");
  const ZoomRun run = zoom_in_window(c.file, c.notches);
  ASSERT_FALSE(HasFailure());

  ASSERT_EQ(run.start, exact.start) << "the two windows did not start from the same picture: "
                                     << where_they_differ(run.start, exact.start);
  ASSERT_NE(exact.settled, exact.start) << "the wheel did not zoom";
  // The exact frame is the full draw's.
  EXPECT_EQ(run.settled, exact.settled) << "the frame after the stand-in is not the full draw's";
  // Without the stand-in, nothing but finished frames reaches the screen.
  for (const QImage& frame : exact.frames) EXPECT_NE(frame, exact.start);

  // The first frame after the notch is the stand-in: neither the picture before nor the exact one, and
  // closer to the exact one than the picture before it, being that picture zoomed about the pointer.
  // A drawing whose exact frames reach the screen within the stand-in's wait is drawn exactly at once
  // instead: then the first frame is the exact one, and it came quickly.
  ASSERT_FALSE(run.frames.empty()) << "no frame answered the wheel";
  const QImage& interim = run.frames.front();
  EXPECT_NE(interim, run.start);
  const double scaled = cell_overlap(interim, run.settled), unscaled = cell_overlap(run.start, run.settled);
  std::printf("%s x%d: first frame after %.0f ms, overlap with the exact frame %.3f scaled, %.3f before\n", c.file,
              c.notches, run.first_frame_ms, scaled, unscaled);
  if (interim == run.settled) {
    EXPECT_LT(run.first_frame_ms, kQuickExactFrameMs) << "a slow zoom was drawn exactly without a stand-in first";
    return;
  }
  EXPECT_GT(scaled, unscaled + 0.05) << "the stand-in is not the picture zoomed";
  // After one notch the stand-in nearly is the exact frame; after more, it shows the first of them.
  if (c.notches == 1) EXPECT_GT(scaled, 0.8);
  // The last frame put on screen is the exact one.
  EXPECT_EQ(run.frames.back(), run.settled);
}

INSTANTIATE_TEST_SUITE_P(Drawings, ZoomInterim,
                         ::testing::Values(ZoomCase{"peer-b/hatches_2.dxf", 1}, ZoomCase{"peer-b/hatches_2.dxf", 3},
                                           ZoomCase{"peer-a/example_2018.dxf", 1}));

}  // namespace
}  // namespace vorn::previewer
