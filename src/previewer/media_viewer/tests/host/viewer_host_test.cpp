#include <gtest/gtest.h>

#include "previewer/media_viewer/qt/viewer_registry.hpp"
#include "previewer/media_viewer/tests/host/host_test_support.hpp"

namespace vorn::previewer::media {
namespace {

using namespace host_test;

TEST(MediaViewerHost, AVideoHostShowsItsWindowFollowsTargetsAndEndsWhenClosed) {
  application();
  const auto video = test_video();
  ASSERT_TRUE(std::filesystem::exists(video));
  MediaViewerRegistry& registry = MediaViewerRegistry::instance();
  registry.set_host_program(VORN_EXECUTABLE);
  const MediaSource source = local_media_source(video);
  ASSERT_TRUE(source.is_video);
  const auto start = Clock::now();
  ASSERT_EQ(registry.launch(LaunchRequest{1, source, 0, ViewerRect{100, 100, 480, 320}, true}), std::nullopt);
  // The launch does not wait: the window's "ready" arrives while the event loop runs.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
  ASSERT_TRUE(run_until([&] { return registry.is_ready(1) || !registry.take_launch_failures().empty(); },
                        std::chrono::milliseconds(8000)));
  ASSERT_TRUE(registry.is_ready(1));
  EXPECT_TRUE(registry.is_alive(1));
  EXPECT_EQ(registry.poll_rect(1), std::nullopt);
  EXPECT_TRUE(registry.set_target_rect(1, ViewerRect{200, 150, 100, 50}));
  EXPECT_TRUE(registry.hide(1, true));
  registry.play(1);
  run_until([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_TRUE(registry.is_alive(1));
  registry.close(1);
  EXPECT_FALSE(registry.is_alive(1));
  EXPECT_TRUE(registry.keys().empty());
}

TEST(MediaViewerHost, AHostThatEndsAtOnceIsALaunchFailureWithItsExitCode) {
  application();
  MediaViewerRegistry& registry = MediaViewerRegistry::instance();
  registry.set_host_program("/bin/false");
  ASSERT_EQ(registry.launch(LaunchRequest{2, error_media_source("x"), 0, ViewerRect{0, 0, 100, 50}, false}), std::nullopt);
  std::vector<std::pair<std::uint64_t, std::string>> failures;
  ASSERT_TRUE(run_until(
      [&] {
        auto more = registry.take_launch_failures();
        failures.insert(failures.end(), more.begin(), more.end());
        return !failures.empty();
      },
      std::chrono::milliseconds(3000)));
  EXPECT_EQ(failures[0], (std::pair<std::uint64_t, std::string>{2, "媒体 Viewer 启动失败：1"}));
  EXPECT_TRUE(registry.keys().empty());
  registry.set_host_program(VORN_EXECUTABLE);
}

}  // namespace
}  // namespace vorn::previewer::media
