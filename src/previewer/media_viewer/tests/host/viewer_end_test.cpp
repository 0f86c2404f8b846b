// A viewer that is killed takes its hosts with it: a second copy of this test program plays the
// viewer (it starts a host and waits), the test kills it and watches the host end, leaving nothing
// in the viewer's runtime folder.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>

#include "previewer/media_viewer/qt/viewer_registry.hpp"
#include "previewer/media_viewer/tests/host/host_test_support.hpp"

extern char** environ;

namespace vorn::previewer::media {
namespace {

using namespace host_test;
using std::chrono::milliseconds;

constexpr char kViewerChildVariable[] = "VORN_TEST_VIEWER_CHILD";
constexpr char kViewerParentVariable[] = "VORN_TEST_VIEWER_PARENT";

// The second copy of the program: killed and reaped when the test leaves, however it leaves, so
// that neither it nor its host outlives the test.
class ViewerChild {
 public:
  ~ViewerChild() { kill(); }
  pid_t* address() { return &pid_; }
  // True once it has ended by itself (it is reaped then).
  bool ended() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, WNOHANG) != pid_) return pid_ <= 0;
    pid_ = 0;
    return true;
  }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
};

// Gone, or a zombie nobody has reaped yet.
bool process_ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const auto close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' || line[close + 2] == 'X';
}

// The viewer's part, run in the second copy only: start a host, write its process id, wait.
TEST(MediaViewerChild, StartsAHostAndWaits) {
  const char* folder = std::getenv(kViewerChildVariable);
  if (!folder) GTEST_SKIP() << "run by ViewerEnd only";
  // This copy ends with the test that started it, even when that test is killed.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  const char* parent = std::getenv(kViewerParentVariable);
  if (!parent || std::to_string(::getppid()) != parent) GTEST_SKIP() << "the test that started this copy has ended";
  application();
  MediaViewerRegistry& registry = MediaViewerRegistry::instance();
  registry.set_host_program(VORN_EXECUTABLE);
  ASSERT_EQ(registry.launch(LaunchRequest{5, error_media_source("x"), 0, ViewerRect{50, 50, 300, 200}, false}),
            std::nullopt);
  ASSERT_TRUE(run_until([&] { return registry.is_ready(5); }, milliseconds(20000)));
  const auto pid = registry.host_process_id(5);
  ASSERT_TRUE(pid.has_value());
  {
    std::ofstream out(std::filesystem::path(folder) / "host.pid.tmp");
    out << *pid << '\n';
  }
  std::filesystem::rename(std::filesystem::path(folder) / "host.pid.tmp", std::filesystem::path(folder) / "host.pid");
  run_until([] { return false; }, milliseconds(60000));
}

TEST(ViewerEnd, AKilledViewerEndsItsHostWithin200MillisecondsAndLeavesNoFile) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("vorn-viewer-end-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  const auto runtime = folder / "runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);

  // The viewer: this program again, running only the child's part, with a runtime folder of its own.
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    if (!entry.starts_with("XDG_RUNTIME_DIR=") && !entry.starts_with(kViewerChildVariable) &&
        !entry.starts_with(kViewerParentVariable))
      environment.emplace_back(entry);
  }
  environment.push_back(std::string(kViewerChildVariable) + "=" + folder.string());
  environment.push_back(std::string(kViewerParentVariable) + "=" + std::to_string(::getpid()));
  environment.push_back("XDG_RUNTIME_DIR=" + runtime.string());
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=MediaViewerChild.*";
  char* argv[] = {program.data(), filter.data(), nullptr};
  ViewerChild viewer;
  ASSERT_EQ(::posix_spawn(viewer.address(), program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  const auto pid_file = folder / "host.pid";
  const auto deadline = Clock::now() + milliseconds(30000);
  while (!std::filesystem::exists(pid_file) && Clock::now() < deadline) {
    ASSERT_FALSE(viewer.ended()) << "the viewer ended before its host was ready";
    std::this_thread::sleep_for(milliseconds(20));
  }
  ASSERT_TRUE(std::filesystem::exists(pid_file));
  pid_t host = 0;
  std::ifstream(pid_file) >> host;
  ASSERT_GT(host, 0);
  ASSERT_FALSE(process_ended(host));

  viewer.kill();
  const auto killed = Clock::now();
  while (!process_ended(host) && Clock::now() - killed < milliseconds(2000)) std::this_thread::sleep_for(milliseconds(2));
  const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - killed);
  EXPECT_TRUE(process_ended(host));
  EXPECT_LE(took.count(), 200) << "the host ended " << took.count() << " ms after its viewer";

  // The launch record went with the window's start; no folder or socket file stays behind.
  EXPECT_TRUE(std::filesystem::is_empty(runtime)) << "left in the runtime folder: "
                                                  << std::filesystem::directory_iterator(runtime)->path();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vorn::previewer::media
