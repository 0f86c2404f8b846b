#pragma once

// The timing log: each line goes to a stream through a writer thread ("vqs-perf-log") fed by a bounded
// queue that never holds a caller up (a full queue drops the line there), and into a ring of the last
// 500 lines. The process's log writes to the standard error stream while perf_enabled() (perf_trace.hpp:
// perf_log and perf_log_lines).

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zaruziru {

class PerfLog {
 public:
  static constexpr std::size_t kRingLines = 500;
  static constexpr std::size_t kQueueLines = 1024;

  // A log writing to `out` (the process's writes to the standard error stream).
  PerfLog(bool enabled, std::FILE* out);
  ~PerfLog();
  PerfLog(const PerfLog&) = delete;
  PerfLog& operator=(const PerfLog&) = delete;

  bool enabled() const { return enabled_; }
  void trace(std::string_view line);
  // The lines of the ring, oldest first.
  std::vector<std::string> ring() const;
  // Whether the writer thread was started (only by a first line while on).
  bool writer_started() const;
  // Waits until the writer has written everything queued so far (tests).
  void flush();

 private:
  void write_loop();

  const bool enabled_;
  std::FILE* out_;
  mutable std::mutex ring_lock_;
  std::deque<std::string> ring_;
  mutable std::mutex queue_lock_;
  std::condition_variable queue_ready_;
  std::condition_variable queue_empty_;
  std::deque<std::string> queue_;
  bool writing_ = false;
  bool closing_ = false;
  std::thread writer_;
};
}  // namespace zaruziru
