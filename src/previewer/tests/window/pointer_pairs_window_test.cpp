// Two quick clicks in the real window, made by the window system (xdotool): the toolkit hands the
// second press of a quick pair as a double-click, which the drawing area takes as a press like the
// first. A middle pair at a normal speed fits the view; a slow one is two presses.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <utility>

#include "previewer/panels/settings/display_settings.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

class PointerPairs : public ShellWindow {
 protected:
  // Opens the example, puts the 1:1 window away and brings the pointer over the drawing's middle.
  void open(ShellRuntime& runtime) {
    wait_loaded_without_panel(runtime);
    QWidget* area = runtime.window()->drawing_area();
    middle_ = area->mapToGlobal(QPoint(area->width() / 2, area->height() / 2));
    xdotool({"mousemove", "--sync", std::to_string(middle_.x()), std::to_string(middle_.y())});
    ASSERT_TRUE(wait_for([&] { return runtime.state().canvas_cursor.has_value(); }, 5s));
    ASSERT_TRUE(wait_for([&] { return runtime.state().views.world_per_pixel > 0.0f; }, 10s));
    QTest::qWait(300);
    fitted_ = runtime.state().views.world_per_pixel;
  }
  static void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_EQ(window_tests::run_tool(args).first, 0) << "xdotool failed";
  }
  // Two clicks of the button with `gap_ms` between them. The event loop runs meanwhile, as it does
  // for a person clicking: each press is handled when it comes.
  static void click_twice(int button, int gap_ms) {
    const std::string gap = std::to_string(gap_ms), which = std::to_string(button);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execlp("xdotool", "xdotool", "click", "--repeat", "2", "--delay", gap.c_str(), which.c_str(),
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ASSERT_TRUE(wait_for([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10s));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool failed";
    QTest::qWait(300);
  }
  // Three wheel notches in, so that a fit shows.
  void zoom_in(ShellRuntime& runtime) {
    for (int i = 0; i < 3; ++i) xdotool({"click", "4"});
    ASSERT_TRUE(wait_for([&] { return runtime.state().views.world_per_pixel < fitted_ * 0.9f; }, 10s));
    // The notches land one by one, each with its frame: the view stands still once the last has.
    float last = runtime.state().views.world_per_pixel;
    ASSERT_TRUE(wait_for(
        [&] {
          QTest::qWait(200);
          const float now = runtime.state().views.world_per_pixel;
          return std::exchange(last, now) == now;
        },
        10s));
  }
  bool is_fitted(const ShellRuntime& runtime) const {
    return std::abs(runtime.state().views.world_per_pixel - fitted_) <= fitted_ * 0.01f;
  }
  QPoint middle_;
  float fitted_ = 0.0f;
};

TEST_F(PointerPairs, AMiddlePairAt80MsFitsTheViewAndOneAt400MsIsTwoPresses) {
  if (window_tests::run_tool({"xdotool", "version"}).first != 0) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  ShellRuntime runtime(kExample, windowed_settings());
  int middle_presses = 0, left_presses = 0;
  runtime.set_observer([&](const PreviewerMessage& m) {
    middle_presses += std::holds_alternative<message::PanPressed>(m);
    left_presses += std::holds_alternative<message::CanvasEvent>(m);
  });
  open(runtime);

  zoom_in(runtime);
  click_twice(2, 80);
  EXPECT_EQ(middle_presses, 2) << "the second press of the pair was lost";
  EXPECT_TRUE(wait_for([&] { return is_fitted(runtime); }, 10s))
      << "a middle pair at 80 ms did not fit: " << runtime.state().views.world_per_pixel << " against " << fitted_;

  zoom_in(runtime);
  const float zoomed = runtime.state().views.world_per_pixel;
  click_twice(2, 400);
  EXPECT_EQ(middle_presses, 4);
  EXPECT_FLOAT_EQ(runtime.state().views.world_per_pixel, zoomed) << "two slow presses fitted the view";

  // Left pairs: both presses reach the drawing at either speed.
  click_twice(1, 80);
  EXPECT_EQ(left_presses, 2);
  click_twice(1, 400);
  EXPECT_EQ(left_presses, 4);
  runtime.set_observer({});
}

}  // namespace
}  // namespace vorn::previewer
