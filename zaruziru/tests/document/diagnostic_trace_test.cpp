/*
 * Runs the tracing switch and the line writer against real files under the temporary directory.
 * CAD_DIAGNOSTIC_TRACE wins over TVL_DIAGNOSTIC_TRACE, and being set counts even when the value is
 * empty. The path lookup follows each change of the environment, while diagnostic_trace stays with
 * its first answer, so the parent judges its cases by the child's exit code and by the text left
 * on disk.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "zaruziru/trace/diagnostic_trace.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The process id in the directory name keeps runs that overlap apart. A file left from before is
// removed, because the writer appends and old lines would spoil the counts and text compared
// later.
fs::path scratch(const char* name) {
  fs::path dir = fs::temp_directory_path() / ("vorn_trace_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path p = dir / name;
  fs::remove(p);
  return p;
}

TEST(DiagnosticTrace, PathFromTheEnvironment) {
  ::unsetenv("CAD_DIAGNOSTIC_TRACE");
  ::unsetenv("TVL_DIAGNOSTIC_TRACE");
  EXPECT_FALSE(trace_path_from_environment());
  ::setenv("TVL_DIAGNOSTIC_TRACE", "/tmp/tvl.log", 1);
  EXPECT_EQ(trace_path_from_environment(), "/tmp/tvl.log");
  ::setenv("CAD_DIAGNOSTIC_TRACE", "", 1);  // set, whatever its value
  EXPECT_EQ(trace_path_from_environment(), "");
  ::unsetenv("CAD_DIAGNOSTIC_TRACE");
  ::unsetenv("TVL_DIAGNOSTIC_TRACE");
}

TEST(DiagnosticTrace, AppendsWholeLinesFromSeveralThreads) {
  const fs::path file = scratch("threads.log");
  std::vector<std::thread> threads;
  // Four threads of 50 lines give the 200 expected below. Two lines run together would lower the
  // count, and a line split in two would fail the prefix check or raise it.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) append_trace_line(file.string(), fmt::format("DIAG thread={} line={}", t, i));
    });
  }
  for (auto& th : threads) th.join();
  std::istringstream lines(read_file(file));
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    EXPECT_EQ(line.rfind("DIAG thread=", 0), 0u) << line;
    ++count;
  }
  EXPECT_EQ(count, 200);
  // A path that cannot be opened drops the line quietly.
  append_trace_line((file.parent_path() / "missing" / "x.log").string(), "lost");
  fs::remove_all(file.parent_path());
}

// The switch is read once per process, so each case runs in a forked child of its own (nothing in
// this program traces before).
TEST(DiagnosticTraceDeathTest, ReadOncePerProcess) {
  const fs::path cad = scratch("cad.log");
  const fs::path tvl = scratch("tvl.log");
  // The variable is unset between the two calls, yet both lines must land in the first file. The
  // exit code is 1 if the other file was created.
  EXPECT_EXIT(
      {
        ::setenv("CAD_DIAGNOSTIC_TRACE", cad.c_str(), 1);
        ::setenv("TVL_DIAGNOSTIC_TRACE", tvl.c_str(), 1);
        diagnostic_trace("first {} of {}", 1, 2);
        ::unsetenv("CAD_DIAGNOSTIC_TRACE");
        diagnostic_trace("second");
        std::exit(fs::exists(tvl) ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_file(cad), "first 1 of 2\nsecond\n");

  EXPECT_EXIT(
      {
        ::unsetenv("CAD_DIAGNOSTIC_TRACE");
        ::setenv("TVL_DIAGNOSTIC_TRACE", tvl.c_str(), 1);
        diagnostic_trace("only {}", "tvl");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_file(tvl), "only tvl\n");

  // Here the first call finds neither variable, and that answer must hold: setting one afterwards
  // creates no file.
  const fs::path none = scratch("none.log");
  EXPECT_EXIT(
      {
        ::unsetenv("CAD_DIAGNOSTIC_TRACE");
        ::unsetenv("TVL_DIAGNOSTIC_TRACE");
        diagnostic_trace("nothing");
        ::setenv("CAD_DIAGNOSTIC_TRACE", none.c_str(), 1);
        diagnostic_trace("still nothing");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(fs::exists(none));
  fs::remove_all(cad.parent_path());
}

}  // namespace
}  // namespace zaruziru
