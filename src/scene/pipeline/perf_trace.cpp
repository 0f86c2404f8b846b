/*
 * Sends timing lines to the standard error stream and keeps a bounded history, with one mutex
 * guarding both so that lines from several threads stay whole and in the same order in each.
 */
#include "scene/pipeline/perf_trace.hpp"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace vorn::pipeline {

namespace {

std::mutex& ring_lock() {
  static std::mutex m;
  return m;
}

std::deque<std::string>& ring() {
  static std::deque<std::string> lines;
  return lines;
}

constexpr std::size_t kRingSize = 500;

}  // namespace

bool perf_enabled() {
  static const bool on = std::getenv("PERF") != nullptr;
  return on;
}

void diag_trace(std::string_view line) {
  if (!perf_enabled()) return;
  std::lock_guard lock(ring_lock());
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  ring().emplace_back(line);
  // The line is added first and the oldest dropped after, so the ring holds at most 500 once the
  // lock is released.
  if (ring().size() > kRingSize) ring().pop_front();
}

// Copies the ring under the lock, so the caller can walk the result while other threads go on
// tracing.
std::vector<std::string> diag_trace_lines() {
  std::lock_guard lock(ring_lock());
  return {ring().begin(), ring().end()};
}

}  // namespace vorn::pipeline
