// On a screen whose device pixel ratio is not 1, the true-size steps that run without asking the
// window (the origin pick's calibration) use the screen's ratio from the start, before any
// calibration button was pressed.
#include <gtest/gtest.h>

#include "previewer/panels/settings/display_settings.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

class ViewScale : public ShellWindow {};

TEST_F(ViewScale, TheScreensRatioIsTakenAtTheOpenBeforeAnyCalibration) {
  // The toolkit reads its scale factor once, when the application starts.
  if (!in_a_copy_with("QT_SCALE_FACTOR", "2")) return;
  ShellRuntime runtime(kExample, windowed_settings());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  ASSERT_DOUBLE_EQ(runtime.window()->devicePixelRatioF(), 2.0);
  EXPECT_TRUE(wait_for([&] { return runtime.state().view_scale == 2.0; }, 10s))
      << "the view scale is " << runtime.state().view_scale << " before any calibration";
}

}  // namespace
}  // namespace vorn::previewer
