// Two monitors on one virtual X screen: a 1920 x 1080 Xvfb screen split by xrandr into a left and a
// right monitor of 960 x 1080 each. The monitors the window system reports make a one-row mosaic of
// two tiles whose pixel rectangles are the two monitors, meeting without a pixel between them, and
// whose pictures continue one another with the bezel gap left out in world units.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "scene/viewport_navigation/preset_anchor.hpp"
#include "scene/model/child_process.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

extern char** environ;

namespace vorn::scene {
namespace {

namespace fs = std::filesystem;

// A virtual X server of its own, so that changing its monitors disturbs no other test. It must not
// reset when its last client leaves: a reset forgets the monitors xrandr set.
class OwnXServer {
 public:
  OwnXServer() {
    const std::optional<fs::path> xvfb = find_program("Xvfb");
    if (!xvfb) return;
    // The server picks a free display itself and writes its number into the pipe: two test runs on
    // one machine that chose a number each could both take the same one.
    int number_pipe[2];
    if (pipe(number_pipe) != 0) return;
    std::vector<std::string> args{xvfb->string(), "-displayfd", std::to_string(number_pipe[1]), "-screen", "0",
                                  "1920x1080x24", "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const bool spawned = posix_spawn(&pid_, xvfb->c_str(), nullptr, nullptr, argv.data(), environ) == 0;
    close(number_pipe[1]);
    if (!spawned) {
      pid_ = -1;
      close(number_pipe[0]);
      return;
    }
    std::string digits;
    pollfd waiting{number_pipe[0], POLLIN, 0};
    while (poll(&waiting, 1, 5000) > 0) {
      char c = 0;
      if (read(number_pipe[0], &c, 1) != 1 || c == '\n') break;
      digits.push_back(c);
    }
    close(number_pipe[0]);
    int n = -1;
    if (digits.empty() || std::from_chars(digits.data(), digits.data() + digits.size(), n).ec != std::errc{}) return;
    display_ = ":" + std::to_string(n);
    ready_ = fs::exists("/tmp/.X11-unix/X" + std::to_string(n));
  }
  ~OwnXServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool ready() const { return ready_; }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  bool ready_ = false;
};

std::expected<ChildResult, std::string> xrandr(const std::string& display, std::vector<std::string> args) {
  const std::optional<fs::path> program = find_program("xrandr");
  if (!program) return std::unexpected("no xrandr");
  args.insert(args.begin(), {"-d", display});
  return run_child(*program, args, ChildLimits{});
}

int number_at(std::string_view text, std::size_t& at) {
  int v = 0;
  const auto r = std::from_chars(text.data() + at, text.data() + text.size(), v);
  at = static_cast<std::size_t>(r.ptr - text.data());
  return v;
}

// The monitors of "xrandr --listmonitors", numbered from 1 in the order listed; a line
// " 0: name W/mmxH/mm+X+Y ..." gives one.
std::vector<PresetMonitor> listed_monitors(std::string_view text) {
  std::vector<PresetMonitor> out;
  std::size_t line_start = 0;
  while (line_start < text.size()) {
    std::size_t end = text.find('\n', line_start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(line_start, end - line_start);
    line_start = end + 1;
    const std::size_t colon = line.find(": ");
    if (colon == std::string_view::npos || line.rfind("Monitors", 0) == 0) continue;
    std::size_t at = line.find(' ', colon + 2);
    if (at == std::string_view::npos) continue;
    ++at;
    PresetMonitor m;
    const int w = number_at(line, at);
    at = line.find('x', at) + 1;
    const int h = number_at(line, at);
    at = line.find('+', at) + 1;
    m.left = number_at(line, at);
    ++at;
    m.top = number_at(line, at);
    m.right = m.left + w;
    m.bottom = m.top + h;
    m.number = static_cast<std::uint32_t>(out.size() + 1);
    out.push_back(m);
  }
  return out;
}

TEST(TwoMonitors, OneScreenSplitByXrandrGivesATwoTileMosaicWithoutAGap) {
  if (!find_program("Xvfb") || !find_program("xrandr")) GTEST_SKIP() << "no Xvfb or xrandr";
  OwnXServer server;
  ASSERT_TRUE(server.ready()) << "the virtual X server did not start";
  auto left = xrandr(server.display(), {"--setmonitor", "left", "960/254x1080/286+0+0", "screen"});
  ASSERT_TRUE(left && left->exit_status == 0);
  auto right = xrandr(server.display(), {"--setmonitor", "right", "960/254x1080/286+960+0", "none"});
  ASSERT_TRUE(right && right->exit_status == 0);
  const auto listed = xrandr(server.display(), {"--listmonitors"});
  ASSERT_TRUE(listed && listed->exit_status == 0);
  const std::vector<PresetMonitor> monitors = listed_monitors(listed->output);
  ASSERT_EQ(monitors.size(), 2u) << listed->output;

  // The drawing area covers the union of the monitors; one mosaic column per monitor.
  const float width = 1920.0f, height = 1080.0f;
  ViewState view;
  view.window_size = {width, height};
  view.aspect = width / height;
  view.camera.distance = 100.0f;
  view.camera.target = {500.0, 200.0, 0.0};
  set_mosaic_grid(view, 1, static_cast<std::uint32_t>(monitors.size()));
  view.mosaic_on = true;
  view.mosaic_gap_x = 7.5;  // the two bezels in world units
  sync_mosaic_views(view);

  const std::vector<ViewportPlacement> tiles = layout_viewports_for_size(view, kModelLayout, width, height);
  ASSERT_EQ(tiles.size(), 2u);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    // Each tile is its monitor's rectangle of the screen.
    EXPECT_FLOAT_EQ(tiles[i].rect[0], static_cast<float>(monitors[i].left));
    EXPECT_FLOAT_EQ(tiles[i].rect[1], static_cast<float>(monitors[i].top));
    EXPECT_FLOAT_EQ(tiles[i].rect[2], static_cast<float>(monitors[i].right - monitors[i].left));
    EXPECT_FLOAT_EQ(tiles[i].rect[3], static_cast<float>(monitors[i].bottom - monitors[i].top));
  }
  // The tiles meet: no pixel column between them, none shared.
  EXPECT_FLOAT_EQ(tiles[0].rect[0] + tiles[0].rect[2], tiles[1].rect[0]);

  // The pictures: the right cell looks one cell width plus the gap further right, so its left
  // edge is the left cell's right edge moved on by the bezels.
  const std::optional<std::array<double, 2>> cell = mosaic_cell_extent(view);
  ASSERT_TRUE(cell);
  const double left_right_edge = tiles[0].view.target.x + (*cell)[0] / 2.0;
  const double right_left_edge = tiles[1].view.target.x - (*cell)[0] / 2.0;
  EXPECT_NEAR(right_left_edge - left_right_edge, 7.5, 1e-6);
  EXPECT_DOUBLE_EQ(tiles[0].view.target.y, tiles[1].view.target.y);
  // One world unit has the same size in pixels in both tiles.
  EXPECT_FLOAT_EQ(tiles[0].view.view_half_height(), tiles[1].view.view_half_height());
  EXPECT_NEAR((*cell)[0] / (*cell)[1], 960.0 / 1080.0, 1e-6);

  // The true-size anchor is the bottom-left corner of the left monitor, in the left tile.
  const PresetViewportAnchor anchor = apply_preset_to_viewports(view, kModelLayout, monitors, width, height);
  EXPECT_EQ(view.active_viewport, 0u);
  EXPECT_FLOAT_EQ(anchor.origin_x, 0.0f);
  EXPECT_FLOAT_EQ(anchor.width, 960.0f);
  EXPECT_FLOAT_EQ(anchor.anchor_x, 0.0f);
  EXPECT_FLOAT_EQ(anchor.anchor_y, 1080.0f);
}

}  // namespace
}  // namespace vorn::scene
