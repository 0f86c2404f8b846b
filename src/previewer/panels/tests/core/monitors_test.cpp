// Monitor numbers, the monitor of a window, remembered positions and the top bar.
#include <gtest/gtest.h>

#include "previewer/panels/monitors/monitors.hpp"

namespace vorn::previewer {
namespace {

// Tests how monitors are numbered, found for a window and used to keep positions visible, with
// made-up monitors built from a corner and a size. Most functions take the monitor list as an
// argument; enumerate_monitors instead reads a global source, which the test sets and clears
// again. Rectangles are in pixels, while remembered and top bar positions are in window units.
MonitorInfo monitor(std::string name, std::int32_t left, std::int32_t top, std::int32_t width = 1920,
                    std::int32_t height = 1080) {
  return MonitorInfo{std::move(name), 0, left, top, left + width, top + height, false};
}

// Joins name and number, so one comparison checks the order and the numbering together.
std::vector<std::string> names(const std::vector<MonitorInfo>& list) {
  std::vector<std::string> out;
  for (const MonitorInfo& m : list) out.push_back(m.device_name + "=" + std::to_string(m.number));
  return out;
}

TEST(Monitors, NumbersFollowTheDesktopLeftThenTopThenName) {
  // Left decides first, then top, then name, which puts LOWER after B although both start at x =
  // 0. The two identical A entries still get a number each.
  const std::vector<MonitorInfo> raw{monitor("RIGHT", 1920, 0), monitor("LOWER", 0, 1080), monitor("B", 0, 0),
                                     monitor("A", 0, 0), monitor("A", 0, 0), monitor("FAR_LEFT", -1920, 500)};
  EXPECT_EQ(names(number_in_desktop_order(raw)),
            (std::vector<std::string>{"FAR_LEFT=1", "A=2", "A=3", "B=4", "LOWER=5", "RIGHT=6"}));
  // The numbers are the same on every enumeration of the same setup, whatever order it reports.
  set_monitor_source([&] { return std::vector<MonitorInfo>(raw.rbegin(), raw.rend()); });
  const std::vector<MonitorInfo> numbered = enumerate_monitors();
  // The source captures raw by reference, so it has to be removed before raw goes out of scope.
  set_monitor_source({});
  EXPECT_EQ(names(numbered), (std::vector<std::string>{"FAR_LEFT=1", "A=2", "A=3", "B=4", "LOWER=5", "RIGHT=6"}));
  EXPECT_TRUE(enumerate_monitors().empty()) << "without a window system there are no monitors";
}

TEST(Monitors, TheMonitorOfAWindowIsTheOneItCoversMost) {
  std::vector<MonitorInfo> two{monitor("L", 0, 0), monitor("R", 1920, 0)};
  // The result is this number, not the index in the list: L is found as 1, not 0.
  two[0].number = 1;
  two[1].number = 2;
  // The window spans 960 to 2880, which is 960 pixels on each side of the seam at 1920.
  EXPECT_EQ(monitor_of_rect({960, 0, 2880, 1080}, two), 2u) << "equal halves: the later monitor";
  EXPECT_EQ(monitor_of_rect({100, 100, 900, 700}, two), 1u);
  EXPECT_EQ(monitor_of_rect({5000, 0, 6000, 100}, two), std::nullopt);
  EXPECT_EQ(monitor_of_rect({0, 0, 10, 10}, {}), std::nullopt);
  EXPECT_EQ(union_rect(two), (PixelRect{0, 0, 3840, 1080}));
}

TEST(Monitors, ARememberedPositionOffEveryMonitorMovesToTheLeftMost) {
  const std::vector<MonitorInfo> two{monitor("A", 0, 0), monitor("B", -1920, 100)};
  // An empty result means that nothing has to change: the position is visible, none was
  // remembered, or there are no monitors to judge by.
  EXPECT_EQ(visible_position_fallback(std::array<float, 2>{100.0f, 100.0f}, 1.0f, two), std::nullopt);
  EXPECT_EQ(visible_position_fallback(std::array<float, 2>{1920.0f, 10.0f}, 1.0f, two),
            (std::array<float, 2>{-1920.0f, 100.0f}))
      << "the right edge is off the monitor";
  // The scale works both ways: 5000 * 2 = 10000 pixels is off both monitors, and the corner
  // (-1920, 100) comes back as (-960, 50).
  EXPECT_EQ(visible_position_fallback(std::array<float, 2>{5000.0f, 0.0f}, 2.0f, two),
            (std::array<float, 2>{-960.0f, 50.0f}));
  EXPECT_EQ(visible_position_fallback(std::nullopt, 1.0f, two), std::nullopt);
  EXPECT_EQ(visible_position_fallback(std::array<float, 2>{-1.0f, 0.0f}, 1.0f, {}), std::nullopt);
}

TEST(Monitors, TheTopBarStaysOnThePointersMonitor) {
  // The second monitor is narrower than the 300 wide bar, so the bar cannot fit on it.
  const std::vector<MonitorInfo> two{monitor("A", 0, 0), monitor("B", 1920, 0, 200)};
  EXPECT_EQ(clamp_window_rect(0.0f, 10.0f, 300.0f, std::nullopt, std::nullopt, two), 0.0f);
  EXPECT_EQ(clamp_window_rect(1000.0f, 500.0f, 300.0f, std::nullopt, std::nullopt, two), 350.0f);
  EXPECT_EQ(clamp_window_rect(1000.0f, 990.0f, 300.0f, std::nullopt, std::nullopt, two), 700.0f);
  // A window over both monitors, the pointer on the first one near its right edge.
  const PixelRect window{0, 0, 2120, 1080};
  // Centring gives 1900 - 150 = 1750, which would reach over the seam, so the bar ends at it: 1920
  // - 300 = 1620. The window itself allows starts up to 2120 - 300 = 1820.
  EXPECT_EQ(clamp_window_rect(2120.0f, 1900.0f, 300.0f, window, std::array<std::int32_t, 2>{1900, 5}, two), 1620.0f);
  // The pointer on the narrow monitor: the bar starts at that monitor's left edge.
  EXPECT_EQ(clamp_window_rect(2120.0f, 2000.0f, 300.0f, window, std::array<std::int32_t, 2>{2000, 5}, two), 1820.0f);
  // No monitor under the pointer: the plain position.
  EXPECT_EQ(clamp_window_rect(2120.0f, 2000.0f, 300.0f, window, std::array<std::int32_t, 2>{9000, 5}, two), 1820.0f);
}

}  // namespace
}  // namespace vorn::previewer
