// The timing log: nothing while off, the last 500 lines in the ring, the writer's stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "zaruziru/trace/perf_log.hpp"

namespace zaruziru {
namespace {

// The file is written and read through one stream, so it must be flushed and rewound before the
// first read. The loop ends when a read returns no bytes.
std::string contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  return text;
}

TEST(PerfLog, OffWritesNothingAndStartsNoThread) {
  std::FILE* out = std::tmpfile();
  {
    // The log lives in an inner scope so that it is destroyed before the file is read and closed.
    PerfLog trace(false, out);
    trace.trace("[perf] ignored");
    EXPECT_FALSE(trace.writer_started());
    EXPECT_TRUE(trace.ring().empty());
  }
  EXPECT_EQ(contents(out), "");
  std::fclose(out);
}

TEST(PerfLog, RingKeepsTheLast500AndTheStreamGetsEachLineOnce) {
  std::FILE* out = std::tmpfile();
  {
    PerfLog trace(true, out);
    for (int i = 1; i <= 501; ++i) {
      trace.trace("line " + std::to_string(i));
      // Keep the queue short so that every line reaches the stream.
      if (i % 100 == 0) trace.flush();
    }
    trace.flush();
    EXPECT_TRUE(trace.writer_started());
    const std::vector<std::string> ring = trace.ring();
    ASSERT_EQ(ring.size(), 500u);
    EXPECT_EQ(ring.front(), "line 2");
    EXPECT_EQ(ring.back(), "line 501");
  }
  const std::string text = contents(out);
  EXPECT_TRUE(text.starts_with("line 1\nline 2\n"));
  EXPECT_TRUE(text.ends_with("line 500\nline 501\n"));
  std::fclose(out);
}

TEST(PerfLog, AFullQueueDropsFromTheStreamButNotFromTheRing) {
  std::FILE* out = std::tmpfile();
  {
    PerfLog trace(true, out);
    for (int i = 0; i < 5000; ++i) trace.trace("x" + std::to_string(i));
    trace.flush();
    EXPECT_EQ(trace.ring().back(), "x4999");
    EXPECT_EQ(trace.ring().size(), 500u);
  }
  const std::string text = contents(out);
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  // How many lines the writer gets through before the queue fills depends on thread timing, so
  // only bounds can be checked. The ring does not depend on the writer and must end with x4999.
  EXPECT_GE(lines, 1u);
  EXPECT_LE(lines, 5000u);
  std::fclose(out);
}

}  // namespace
}  // namespace zaruziru
