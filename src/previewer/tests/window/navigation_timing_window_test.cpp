// With the PERF switch, a wheel zoom in the real window gives the frame that shows it a timing line
// naming the gesture and the space it happened in.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <QWheelEvent>

#include "platform/diag_trace.hpp"
#include "previewer/qt/main_window.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

class NavigationTiming : public ShellWindow {};

TEST_F(NavigationTiming, AWheelZoomGivesItsFrameATimingLine) {
  // The switch is read once per process: the test runs in a copy of the program that has it.
  if (!std::getenv("PERF")) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::setenv("PERF", "1", 1);
      const char* asan = std::getenv("ASAN_OPTIONS");
      const std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
      ::setenv("ASAN_OPTIONS", options.c_str(), 1);
      const std::string filter = "--gtest_filter=NavigationTiming.AWheelZoomGivesItsFrameATimingLine";
      ::execl("/proc/self/exe", "previewer_window_tests", filter.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run with PERF failed";
    return;
  }
  ShellRuntime runtime(kExample, windowed_settings());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  QWidget* area = runtime.window()->drawing_area();
  const QPoint middle(area->width() / 2, area->height() / 2);
  move_pointer_to(runtime, area, middle);
  const auto zoom_lines = [] {
    const std::vector<std::string> ring = platform::diag_trace_ring();
    return std::count_if(ring.begin(), ring.end(), [](const std::string& line) {
      return line.starts_with("[perf] nav-prepare op=zoom space=Model mode=MODEL");
    });
  };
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
