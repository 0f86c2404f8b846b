// The executable as a caller sees it: exit codes, standard error texts, the report file, and the
// crash trace that a failure leaves.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bin/crash_trace.hpp"
#include "bin/tests/cli/program_runs.hpp"

namespace vorn::app {
namespace {

namespace fs = std::filesystem;

// The first `count` CPUs this process may run on, or none when it may run on fewer.
std::optional<cpu_set_t> first_cpus(int count) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return std::nullopt;
  cpu_set_t chosen;
  CPU_ZERO(&chosen);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &chosen);
      ++taken;
    }
  if (CPU_COUNT(&chosen) < count) return std::nullopt;
  return chosen;
}

// The shared libraries the dynamic loader maps for `program`, as it lists them without running it.
std::string loaded_libraries(const fs::path& program) {
  int pipe_fds[2];
  EXPECT_EQ(::pipe(pipe_fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipe_fds[1], 1);
    ::close(pipe_fds[0]);
    ::setenv("LD_TRACE_LOADED_OBJECTS", "1", 1);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return out;
}

const fs::path kProgramFolder = fs::path(VORN_EXECUTABLE).parent_path();

class Program : public ProgramFolder {};

TEST_F(Program, AnalysisWithoutDrawingExitsTwoAndWritesNothing) {
  auto r = run_vorn({"--analyze-json", "out.json"}, dir_);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "--analyze-json requires a drawing path\n");
  EXPECT_FALSE(fs::exists(dir_ / "out.json"));
}

TEST_F(Program, FailedLoadPrintsItsTextAndLeavesNoCrashTrace) {
  auto r = run_vorn({"--analyze-json", "out.json", "absent.dwg"}, dir_);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "failed to open drawing: No such file or directory\n");
  EXPECT_FALSE(fs::exists(dir_ / "out.json"));
  EXPECT_FALSE(fs::exists(dir_ / kCrashTraceFile));
}

TEST_F(Program, ReportOfADrawingAndAnUnwritableTarget) {
  const fs::path drawing = fs::path(VORN_TESTDATA_DIR) / "peer-a" / "2018" / "Line.dwg";
  auto r = run_vorn({"--analyze-json", "out.json", drawing.string()}, dir_);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  std::ifstream in(dir_ / "out.json");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(text.str().starts_with("{\n  \"path\": \"" + drawing.string() + "\","));
  EXPECT_TRUE(text.str().ends_with("}"));
  auto bad = run_vorn({"--analyze-json", "no/such/dir/out.json", drawing.string()}, dir_);
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(bad.err, "cannot write no/such/dir/out.json: No such file or directory\n");
}

// A drawing with texts in system fonts loads fontconfig, and every load hashes the file on the parser
// thread: neither may leave memory behind at exit, which the sanitizer builds report as a failed
// run. The leftovers of a thread showed on some runs only, hence the repeats.
TEST_F(Program, AnalysesOfDrawingsWithTextsEndWithoutLostMemory) {
  const fs::path testdata(VORN_TESTDATA_DIR);
  // gh109_1.dwg: its build is large enough that the parser thread was still freeing it, and its text
  // caches, when the report was written and the process tore those caches down under it.
  // The standard error holds the drawing's notes (gh109_1.dwg has ellipses that are not drawn), the
  // same on every run, and nothing else.
  for (const fs::path& drawing : {testdata / "peer-b" / "text_fonts.dxf", testdata / "peer-a" / "2010" / "Text.dwg",
                                  testdata / "peer-a" / "2013" / "gh109_1.dwg"}) {
    std::optional<std::string> notes;
    for (int run = 0; run < 10; ++run) {
      auto r = run_vorn({"--analyze-json", "out.json", drawing.string()}, dir_);
      ASSERT_EQ(r.exit_code, 0) << drawing << " run " << run << ":\n" << r.err;
      std::istringstream lines(r.err);
      for (std::string line; std::getline(lines, line);)
        ASSERT_TRUE(line.starts_with(drawing.string() + ": ")) << drawing << " run " << run << ":\n" << r.err;
      if (!notes) notes = r.err;
      ASSERT_EQ(r.err, *notes) << drawing << " run " << run;
    }
  }
}

// On a machine of two cores the thread pool has one worker: the background work of the open must not
// ask for more, which the thread library answers with a warning on standard error.
TEST_F(Program, OnTwoCoresStandardErrorHoldsOnlyTheDrawingsNotes) {
  const std::optional<cpu_set_t> two = first_cpus(2);
  if (!two) GTEST_SKIP() << "fewer than two CPUs";
  const fs::path drawing = fs::path(VORN_TESTDATA_DIR) / "peer-b" / "text_fonts.dxf";
  const auto r = run_vorn({"--analyze-json", "out.json", drawing.string()}, dir_, VORN_EXECUTABLE, two);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::istringstream lines(r.err);
  for (std::string line; std::getline(lines, line);) EXPECT_TRUE(line.starts_with(drawing.string() + ": ")) << line;
}

TEST_F(Program, HostRoleWinsAndTheInteractiveRoleNeedsADisplay) {
  auto host = run_vorn({"--media-viewer-host", "req.json", "--analyze-json", "out.json", "x.dwg"}, dir_);
  EXPECT_EQ(host.exit_code, 1);
  EXPECT_FALSE(fs::exists(dir_ / "out.json"));
  // Without an X display the window cannot open: the role says so and fails.
  const char* display = std::getenv("DISPLAY");
  const std::optional<std::string> saved = display ? std::optional<std::string>(display) : std::nullopt;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::optional<std::string> saved_platform = platform ? std::optional<std::string>(platform) : std::nullopt;
  ::unsetenv("DISPLAY");
  ::unsetenv("QT_QPA_PLATFORM");
  auto viewer = run_vorn({}, dir_);
  if (saved) ::setenv("DISPLAY", saved->c_str(), 1);
  if (saved_platform) ::setenv("QT_QPA_PLATFORM", saved_platform->c_str(), 1);
  EXPECT_EQ(viewer.exit_code, 1);
  EXPECT_TRUE(viewer.err.starts_with("Error: "));
  EXPECT_NE(viewer.err.find("X display"), std::string::npos);
}

// The web engine's libraries cost the viewer resident memory from its start on: only the program of
// the media-viewer host loads them.
TEST_F(Program, OnlyTheMediaViewerProgramLoadsTheWebEngine) {
  const struct {
    const char* program;
    bool web_engine;
  } cases[] = {{"vorn-viewer", false}, {"vorn-analysis", false}, {"vorn-media-viewer", true}};
  for (const auto& c : cases) {
    const std::string libraries = loaded_libraries(kProgramFolder / c.program);
    EXPECT_NE(libraries.find("libc.so"), std::string::npos) << c.program << ":\n" << libraries;
    EXPECT_EQ(libraries.find("libQt6WebEngineCore.so") != std::string::npos, c.web_engine) << c.program;
  }
}

// Whichever program a host's command line reaches, the host itself answers: here, that its launch
// file cannot be read.
TEST_F(Program, EveryProgramHandsTheHostRoleToTheMediaViewer) {
  for (const char* program : {"vorn", "vorn-viewer", "vorn-analysis", "vorn-media-viewer"}) {
    auto r = run_vorn({"--media-viewer-host", (dir_ / "absent.json").string()}, dir_, (kProgramFolder / program).string());
    EXPECT_EQ(r.exit_code, 1) << program;
    EXPECT_TRUE(r.err.starts_with("无法读取 Viewer 启动参数")) << program << ": " << r.err;
  }
}

TEST_F(Program, FailuresOnAnyThreadAppendOneRecordEach) {
  for (int i = 0; i < 2; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(127);
      install_crash_trace_hook();
      std::thread([] { throw std::runtime_error("worker broke"); }).join();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::ifstream in(dir_ / kCrashTraceFile);
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  std::size_t records = 0;
  for (std::size_t at = log.find("] PANIC: "); at != std::string::npos; at = log.find("] PANIC: ", at + 1)) ++records;
  EXPECT_EQ(records, 2u);
  EXPECT_TRUE(log.starts_with("["));
  EXPECT_NE(log.find("PANIC: terminate called after an exception: worker broke\n  #0 "), std::string::npos);
  EXPECT_TRUE(log.ends_with("\n\n"));
}

}  // namespace
}  // namespace vorn::app
