// A saving program killed outright (SIGKILL) at each step of a save and at random moments: the
// target is always the old file or the complete new one, at most one temporary file remains, and
// the next save works. The program killed is this test program itself, started again to run the
// one save of SaveChild.Run.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "io/save/safe_save.hpp"
#include "io/save/save_verification.hpp"

extern char** environ;

namespace vorn::io {
namespace {

constexpr const char* kChildSource = "VORN_SAVE_CHILD_SOURCE";
constexpr const char* kChildTarget = "VORN_SAVE_CHILD_TARGET";
constexpr const char* kChildStop = "VORN_SAVE_CHILD_STOP";
constexpr const char* kChildPipe = "VORN_SAVE_CHILD_PIPE";

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void tell(int fd, std::string_view text) {
  if (fd >= 0) (void)!::write(fd, text.data(), text.size());
}

// The saving program: reads the source drawing, says "loaded", saves it over the target and, when
// a step is named, says "stopped" there and waits to be killed.
TEST(SaveChild, Run) {
  const char* source = std::getenv(kChildSource);
  if (!source) GTEST_SKIP() << "run by SafeSaveKill only";
  const std::filesystem::path target = std::getenv(kChildTarget);
  const std::string stop = std::getenv(kChildStop) ? std::getenv(kChildStop) : "";
  const int pipe = std::getenv(kChildPipe) ? std::atoi(std::getenv(kChildPipe)) : -1;
  auto read = zaruziru::read_dxf_file(source);
  ASSERT_TRUE(read.has_value());
  auto stamp = file_stamp(target);
  tell(pipe, "loaded\n");
  SaveRequest request{std::move(read->document), target, zaruziru::CadVersion::AC1032, stamp.has_value(),
                      stamp ? std::optional<FileStamp>(*stamp) : std::nullopt};
  const auto outcome = safe_save(std::move(request), [&](SaveStep step, const std::filesystem::path&) {
    if (save_step_name(step) == stop) {
      tell(pipe, "stopped\n");
      for (;;) ::pause();
    }
    return std::error_code{};
  });
  tell(pipe, outcome ? "saved\n" : "failed\n");
}

class SafeSaveKill : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-save-kill-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Starts the saving program; returns its process id and the read end of its pipe.
  std::pair<pid_t, int> start(const std::filesystem::path& source, const std::filesystem::path& target,
                              std::string_view stop) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    env_text.push_back(std::string(kChildSource) + "=" + source.string());
    env_text.push_back(std::string(kChildTarget) + "=" + target.string());
    env_text.push_back(std::string(kChildStop) + "=" + std::string(stop));
    env_text.push_back(std::string(kChildPipe) + "=" + std::to_string(fds[1]));
    std::vector<char*> env;
    for (auto& text : env_text) env.push_back(text.data());
    env.push_back(nullptr);
    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=SaveChild.Run";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env.data()), 0);
    ::close(fds[1]);
    return {pid, fds[0]};
  }

  // The next line the saving program says ("" when it ended without one).
  static std::string hear(int fd) {
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
  }

  static void kill_and_reap(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }

  std::vector<std::string> temporaries() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      if (entry.path().filename().string().starts_with(".")) found.push_back(entry.path().filename().string());
    return found;
  }

  // The target is the old file or a complete new one; at most one temporary file remains; it is
  // cleared away as the user would, and the next save (of a small drawing) works.
  void check_after_kill(const std::filesystem::path& target, const std::string& old_bytes) {
    const std::string now = file_text(target);
    if (now != old_bytes) {
      const auto verified =
          verify_saved_dxf(std::span(reinterpret_cast<const std::uint8_t*>(now.data()), now.size()));
      EXPECT_TRUE(verified.has_value()) << "the target is neither the old file nor a complete new one";
    }
    const auto left = temporaries();
    EXPECT_LE(left.size(), 1u);
    for (const auto& name : left) std::filesystem::remove(dir_ / name);
    const auto stamp = file_stamp(target);
    ASSERT_TRUE(stamp.has_value());
    zaruziru::Document small = zaruziru::Document::with_version(zaruziru::CadVersion::AC1032);
    const auto again = safe_save(SaveRequest{std::move(small), target, zaruziru::CadVersion::AC1032, true, *stamp});
    EXPECT_TRUE(again.has_value()) << again.error().reason.english();
  }

  std::filesystem::path dir_;
};

TEST_F(SafeSaveKill, AtEachStep) {
  const auto source = std::filesystem::path(VORN_TESTDATA_DIR) / "peer-a/example_2018.dxf";
  const auto target = dir_ / "hall.dxf";
  std::filesystem::copy_file(source, target);
  for (SaveStep step : {SaveStep::CreateTemporary, SaveStep::Write, SaveStep::Sync, SaveStep::ReadBack,
                        SaveStep::CompareStamp, SaveStep::Backup, SaveStep::Replace, SaveStep::SyncFolder}) {
    SCOPED_TRACE(std::string(save_step_name(step)));
    const std::string old_bytes = file_text(target);
    auto [pid, pipe] = start(source, target, save_step_name(step));
    EXPECT_EQ(hear(pipe), "loaded");
    EXPECT_EQ(hear(pipe), "stopped");
    kill_and_reap(pid);
    ::close(pipe);
    check_after_kill(target, old_bytes);
  }
}

TEST_F(SafeSaveKill, AtRandomMomentsOfALargeSave) {
  const auto source = std::filesystem::path(VORN_TESTDATA_DIR) / "bench/mixed-100k.dxf";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "no " << source;
  const auto target = dir_ / "mixed.dxf";
  std::filesystem::copy_file(source, target);
  // One whole save first, to learn how long the save takes.
  auto [pid, pipe] = start(source, target, "");
  EXPECT_EQ(hear(pipe), "loaded");
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(hear(pipe), "saved");
  const auto whole = std::chrono::steady_clock::now() - begin;
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(pipe);

  std::mt19937_64 random(20261217);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const std::string old_bytes = file_text(target);
    auto [child, child_pipe] = start(source, target, "");
    EXPECT_EQ(hear(child_pipe), "loaded");
    const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(whole) *
                       std::uniform_real_distribution<double>(0.0, 1.0)(random);
    std::this_thread::sleep_for(delay);
    kill_and_reap(child);
    ::close(child_pipe);
    check_after_kill(target, old_bytes);
  }
}

}  // namespace
}  // namespace vorn::io
