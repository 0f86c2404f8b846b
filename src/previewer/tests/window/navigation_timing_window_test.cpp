// With the PERF switch, a wheel zoom in the real window gives the frame that shows it a timing line
// naming the gesture and the space it happened in.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <QWheelEvent>

#include "zaruziru/trace/perf_trace.hpp"
#include "previewer/qt/main_window.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

class NavigationTiming : public ShellWindow {};

// The switch is read once per process: the test runs in a copy of the program that has it.
bool in_a_run_with_perf() { return in_a_copy_with("PERF", "1"); }

// The timing lines of one gesture in the model layout seen so far.
long timing_lines(std::string_view op) {
  const std::string start = "[perf] nav-prepare op=" + std::string(op) + " space=Model mode=MODEL";
  const std::vector<std::string> ring = zaruziru::perf_log_lines();
  return std::count_if(ring.begin(), ring.end(), [&](const std::string& line) { return line.starts_with(start); });
}

TEST_F(NavigationTiming, AMiddleButtonPanGivesItsFrameATimingLine) {
  if (!in_a_run_with_perf()) return;
  ShellRuntime runtime(kExample, windowed_settings());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  pipeline::DrawingArea* area = runtime.window()->drawing_area();
  const QPoint middle(area->width() / 2, area->height() / 2);
  move_pointer_to(runtime, area, middle);
  EXPECT_EQ(timing_lines("pan"), 0);
  QTest::mousePress(area, Qt::MiddleButton, {}, middle);
  ASSERT_TRUE(wait_for([&] { return runtime.state().panning; }, 5s));
  // The first move sets where the pan starts from; the second moves the view.
  move_pointer_to(runtime, area, middle + QPoint(40, 0));
  move_pointer_to(runtime, area, middle + QPoint(80, 30));
  EXPECT_TRUE(wait_for([&] { return timing_lines("pan") >= 1; }, 10s)) << "the pan's frame gave no timing line";
  QTest::mouseRelease(area, Qt::MiddleButton, {}, middle + QPoint(80, 30));
  QTest::qWait(100);
  // Frames after the pan, without a new gesture, give no more.
  const long after_pan = timing_lines("pan");
  area->update();
  QTest::qWait(300);
  EXPECT_EQ(timing_lines("pan"), after_pan);
  EXPECT_EQ(timing_lines("zoom"), 0);
}

TEST_F(NavigationTiming, AWheelZoomGivesItsFrameATimingLine) {
  if (!in_a_run_with_perf()) return;
  ShellRuntime runtime(kExample, windowed_settings());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  pipeline::DrawingArea* area = runtime.window()->drawing_area();
  const QPoint middle(area->width() / 2, area->height() / 2);
  move_pointer_to(runtime, area, middle);
  const auto zoom_lines = [] { return timing_lines("zoom"); };
  EXPECT_EQ(zoom_lines(), 0);
  QWheelEvent wheel(QPointF(middle), QPointF(area->mapToGlobal(middle)), QPoint(0, 0), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(area, &wheel);
  EXPECT_TRUE(wait_for([&] { return zoom_lines() == 1; }, 10s)) << "the zoom's frame gave no timing line";
  // Frames after it, without a new gesture, give none.
  area->update();
  QTest::qWait(300);
  EXPECT_EQ(zoom_lines(), 1);
}

}  // namespace
}  // namespace vorn::previewer
