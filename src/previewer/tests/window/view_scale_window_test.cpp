// On a screen whose device pixel ratio is not 1, the true-size steps that run without asking the
// window (the origin pick's calibration) use the screen's ratio from the start, before any
// calibration button was pressed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "previewer/display_settings.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

class ViewScale : public ShellWindow {};

// The toolkit reads its scale factor once, when the application starts: the test runs in a copy of
// the program started with a ratio of 2. True in that copy; false in the first run, once the copy
// has passed or failed.
bool in_a_run_at_ratio_two() {
  if (std::getenv("VORN_TEST_RATIO_TWO")) return true;
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("VORN_TEST_RATIO_TWO", "1", 1);
    ::setenv("QT_SCALE_FACTOR", "2", 1);
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    const std::string filter = "--gtest_filter=ViewScale." + name;
    ::execl("/proc/self/exe", "previewer_window_tests", filter.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run at a pixel ratio of 2 failed";
  return false;
}

TEST_F(ViewScale, TheScreensRatioIsTakenAtTheOpenBeforeAnyCalibration) {
  if (!in_a_run_at_ratio_two()) return;
  ShellRuntime runtime(kExample, windowed_settings());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  ASSERT_DOUBLE_EQ(runtime.window()->devicePixelRatioF(), 2.0);
  EXPECT_TRUE(wait_for([&] { return runtime.state().view_scale == 2.0; }, 10s))
      << "the view scale is " << runtime.state().view_scale << " before any calibration";
}

}  // namespace
}  // namespace vorn::previewer
