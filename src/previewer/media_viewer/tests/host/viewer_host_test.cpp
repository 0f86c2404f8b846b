/*
 * Drives the viewer registry against real child processes: the program's own executable,
 * /bin/false and a shell script. A launch only starts the process; whether its window came up or
 * the host ended is learned by running the event loop with run_until and asking the registry
 * between turns. The registry is a single instance shared by these tests, so each one sets the
 * host program before it launches. The last test plays the host's side of the socket itself, with
 * the keys from the launch record.
 */
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <iterator>

#include <QLocalSocket>

#include <gtest/gtest.h>

#include "previewer/media_viewer/host_protocol.hpp"
#include "previewer/media_viewer/launch_record.hpp"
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
  // A launch failure ends the wait too, so a host that dies early does not cost the full 8 s. The
  // failure is consumed by the condition; the is_ready check after it tells the two outcomes
  // apart.
  ASSERT_TRUE(run_until([&] { return registry.is_ready(1) || !registry.take_launch_failures().empty(); },
                        std::chrono::milliseconds(8000)));
  ASSERT_TRUE(registry.is_ready(1));
  EXPECT_TRUE(registry.is_alive(1));
  EXPECT_EQ(registry.poll_rect(1), std::nullopt);
  EXPECT_TRUE(registry.set_target_rect(1, ViewerRect{200, 150, 100, 50}));
  EXPECT_TRUE(registry.hide(1, true));
  registry.play(1);
  // The condition is never true, so this is a plain 300 ms wait with the event loop running: time
  // for a host that ends on one of the commands above to be noticed.
  run_until([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_TRUE(registry.is_alive(1));
  registry.close(1);
  // No event loop runs between close and these checks: the key has to be gone as soon as close
  // returns.
  EXPECT_FALSE(registry.is_alive(1));
  EXPECT_TRUE(registry.keys().empty());
}

// The host itself lets the web engine start for root: nothing in its environment has to.
TEST(MediaViewerHost, AHostStartsWithoutAnyWebEngineSettingsOfItsEnvironment) {
  application();
  const auto video = test_video();
  ASSERT_TRUE(std::filesystem::exists(video));
  MediaViewerRegistry& registry = MediaViewerRegistry::instance();
  registry.set_host_program(VORN_EXECUTABLE);
  // Puts the variables back when the test leaves, also through a failed ASSERT, which returns
  // early. One that was not set before stays unset.
  struct Restored {
    std::optional<std::string> disable, flags;
    ~Restored() {
      if (disable) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", disable->c_str(), 1);
      if (flags) ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags->c_str(), 1);
    }
  } restored;
  for (const auto& [name, kept] : {std::pair{"QTWEBENGINE_DISABLE_SANDBOX", &restored.disable},
                                   std::pair{"QTWEBENGINE_CHROMIUM_FLAGS", &restored.flags}}) {
    // The value is copied before unsetenv, as the pointer from getenv need not stay valid after
    // it.
    if (const char* value = std::getenv(name)) *kept = value;
    ::unsetenv(name);
  }
  ASSERT_EQ(registry.launch(LaunchRequest{3, local_media_source(video), 0, ViewerRect{120, 120, 320, 200}, false}),
            std::nullopt);
  std::vector<std::pair<std::uint64_t, std::string>> failures;
  ASSERT_TRUE(run_until(
      [&] {
        // The condition runs many times, so what each call takes is gathered in failures, where
        // the checks after the wait can still see it.
        auto more = registry.take_launch_failures();
        failures.insert(failures.end(), more.begin(), more.end());
        return registry.is_ready(3) || !failures.empty();
      },
      std::chrono::milliseconds(8000)));
  // The message is evaluated only when the check fails, so front() is not reached on an empty
  // list.
  EXPECT_TRUE(failures.empty()) << failures.front().second;
  EXPECT_TRUE(registry.is_ready(3));
  // The page's web engine has started by now and the host lives on.
  run_until([] { return false; }, std::chrono::milliseconds(2000));
  EXPECT_TRUE(registry.is_alive(3));
  EXPECT_TRUE(registry.take_launch_failures().empty());
  registry.close(3);
  EXPECT_FALSE(registry.is_alive(3));
}

// The launch itself succeeds, because /bin/false does start; its exit code 1 arrives later through
// the event loop and becomes the number at the end of the failure text.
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
  // No close was called: the failed launch has removed its own key.
  EXPECT_TRUE(registry.keys().empty());
  registry.set_host_program(VORN_EXECUTABLE);
}

// A host whose window is up but whose web engine cannot start its page would leave an empty window:
// it ends instead, and its end is a launch failure.
TEST(MediaViewerHost, AHostWhoseWebEngineDoesNotStartIsALaunchFailure) {
  application();
  const auto video = test_video();
  ASSERT_TRUE(std::filesystem::exists(video));
  MediaViewerRegistry& registry = MediaViewerRegistry::instance();
  registry.set_host_program(VORN_EXECUTABLE);
  // The host's web engine starts its page's processes from a program that ends at once.
  struct Restored {
    // Empty when the variable was not set before; the destructor then removes it, so that later
    // hosts do not inherit /bin/false.
    std::optional<std::string> path;
    ~Restored() {
      if (path) {
        ::setenv("QTWEBENGINEPROCESS_PATH", path->c_str(), 1);
      } else {
        ::unsetenv("QTWEBENGINEPROCESS_PATH");
      }
    }
  } restored;
  if (const char* value = std::getenv("QTWEBENGINEPROCESS_PATH")) restored.path = value;
  ::setenv("QTWEBENGINEPROCESS_PATH", "/bin/false", 1);
  ASSERT_EQ(registry.launch(LaunchRequest{4, local_media_source(video), 0, ViewerRect{120, 120, 320, 200}, false}),
            std::nullopt);
  std::vector<std::pair<std::uint64_t, std::string>> failures;
  // Only a failure ends this wait. The window may well become ready first, and that must not count
  // as success.
  ASSERT_TRUE(run_until(
      [&] {
        auto more = registry.take_launch_failures();
        failures.insert(failures.end(), more.begin(), more.end());
        return !failures.empty();
      },
      std::chrono::milliseconds(10000)))
      << "the host lives on with an empty window";
  // The 1 is the exit code of the host itself, not of /bin/false, which only the host's web engine
  // runs.
  EXPECT_EQ(failures[0], (std::pair<std::uint64_t, std::string>{4, "媒体 Viewer 启动失败：1"}));
  EXPECT_FALSE(registry.is_alive(4));
}

// A stand-in host that keeps a copy of its launch record and waits: the test speaks for it.
TEST(MediaViewerHost, APeerWithoutTheLaunchKeyIsDropped) {
  application();
  const auto folder = std::filesystem::temp_directory_path() / ("vorn-peer-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto program = folder / "host.sh";
  {
    // The inner scope closes the script before the launch: its text is then on disk, and Linux
    // refuses to execute a file that is still open for writing.
    std::ofstream script(program);
    // The second argument is the path of the launch record. With exec, sleep takes over the
    // shell's process, so the process the registry started stays alive for up to 30 s and no
    // separate child is left behind.
    script << "#!/bin/sh\ncp \"$2\" '" << (folder / "launch.json").string() << "'\nexec sleep 30\n";
  }
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  MediaViewerRegistry& registry = MediaViewerRegistry::instance();
  registry.set_host_program(program);
  ASSERT_EQ(registry.launch(LaunchRequest{3, error_media_source("x"), 0, ViewerRect{0, 0, 300, 200}, false}),
            std::nullopt);
  registry.set_host_program(VORN_EXECUTABLE);
  const auto record_file = folder / "launch.json";
  // cp creates the file before it fills it, so existence alone could let the test read an empty
  // record.
  ASSERT_TRUE(run_until([&] { return std::filesystem::exists(record_file) && std::filesystem::file_size(record_file) > 0; },
                        std::chrono::milliseconds(3000)));
  std::ifstream in(record_file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto record = parse_viewer_host_config(text);
  ASSERT_TRUE(record) << record.error();

  // Connects as a host would, sends the given text and runs the event loop until the connection is
  // dropped or 1 s has passed. The loop is needed because the registry answers from this same
  // process. The caller reads the outcome from the socket's state.
  auto peer_after = [&](const std::string& first) {
    auto socket = std::make_unique<QLocalSocket>();
    socket->setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket->connectToServer(QString::fromStdString(record->socket));
    EXPECT_TRUE(socket->waitForConnected(2000));
    socket->write(QByteArray::fromStdString(first));
    socket->flush();
    run_until([&] { return socket->state() != QLocalSocket::ConnectedState; }, std::chrono::milliseconds(1000));
    return socket;
  };
  // Each entry breaks one rule: an event before the greeting, a wrong launch key, a right launch
  // key with the wrong viewer key, and 10 characters over the limit with no line end, so the limit
  // has to hold for an unfinished line too.
  const std::pair<std::string, const char*> strangers[] = {
      {host_event_line(host_event::Ready{}), "no greeting"},
      {host_event_line(host_event::Hello{"0123", record->key}), "another launch key"},
      {host_event_line(host_event::Hello{record->launch_key, record->key + 1}), "another viewer"},
      {std::string(kMaxProtocolLine + 10, 'x'), "a line too long"},
  };
  for (const auto& [line, name] : strangers) {
    const auto socket = peer_after(line);
    EXPECT_NE(socket->state(), QLocalSocket::ConnectedState) << name;
    EXPECT_FALSE(registry.is_ready(3)) << name;
  }
  // The strangers must not have used up the launch: the right greeting still works after them.
  // Both lines go out in one write, so the reader has to handle the second without waiting for
  // more data.
  const auto host = peer_after(host_event_line(host_event::Hello{record->launch_key, record->key}) +
                               host_event_line(host_event::Ready{}));
  EXPECT_EQ(host->state(), QLocalSocket::ConnectedState);
  EXPECT_TRUE(run_until([&] { return registry.is_ready(3); }, std::chrono::milliseconds(2000)));
  registry.close(3);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vorn::previewer::media
