#pragma once

// The process-wide sink of timing and diagnostic lines ("[perf] ..."). Switched on by the presence
// of PERF (any value, also empty); off, a call costs one read of a cached flag. On, each line goes
// to the standard error stream through a writer thread ("vqs-perf-log") fed by a bounded queue that
// never holds a caller up (a full queue drops the line there), and into a ring of the last 500 lines.

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vorn::platform {

class DiagTrace {
 public:
  static constexpr std::size_t kRingLines = 500;
  static constexpr std::size_t kQueueLines = 1024;

  // A trace writing to `out` (the process-wide one writes to the standard error stream).
  DiagTrace(bool enabled, std::FILE* out);
  ~DiagTrace();
  DiagTrace(const DiagTrace&) = delete;
  DiagTrace& operator=(const DiagTrace&) = delete;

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

// The process-wide switch: PERF present.
bool diag_trace_enabled();
// One line to the process-wide trace.
void diag_trace(std::string_view line);
// The process-wide ring, oldest first.
std::vector<std::string> diag_trace_ring();

}  // namespace vorn::platform
