#include "zaruziru/trace/perf_log.hpp"

#include <pthread.h>

#include <cstdlib>

#include "zaruziru/switches/switches.hpp"

namespace vorn::platform {

DiagTrace::DiagTrace(bool enabled, std::FILE* out) : enabled_(enabled), out_(out) {}

DiagTrace::~DiagTrace() {
  {
    std::lock_guard guard(queue_lock_);
    closing_ = true;
  }
  queue_ready_.notify_all();
  if (writer_.joinable()) writer_.join();
}

void DiagTrace::trace(std::string_view line) {
  if (!enabled_) return;
  {
    std::lock_guard guard(queue_lock_);
    if (!writer_.joinable() && !closing_) {
      writer_ = std::thread([this] { write_loop(); });
      pthread_setname_np(writer_.native_handle(), "vqs-perf-log");
    }
    // Never wait for the writer: a full queue loses the line on the stream, not in the ring.
    if (queue_.size() < kQueueLines && !closing_) queue_.emplace_back(line);
  }
  queue_ready_.notify_one();
  std::lock_guard guard(ring_lock_);
  if (ring_.size() >= kRingLines) ring_.pop_front();
  ring_.emplace_back(line);
}

void DiagTrace::write_loop() {
  std::unique_lock guard(queue_lock_);
  for (;;) {
    queue_ready_.wait(guard, [this] { return closing_ || !queue_.empty(); });
    if (queue_.empty()) {
      queue_empty_.notify_all();
      if (closing_) return;
      continue;
    }
    std::string line = std::move(queue_.front());
    queue_.pop_front();
    writing_ = true;
    guard.unlock();
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
    guard.lock();
    writing_ = false;
    if (queue_.empty()) queue_empty_.notify_all();
  }
}

std::vector<std::string> DiagTrace::ring() const {
  std::lock_guard guard(ring_lock_);
  return {ring_.begin(), ring_.end()};
}

bool DiagTrace::writer_started() const {
  std::lock_guard guard(queue_lock_);
  return writer_.joinable();
}

void DiagTrace::flush() {
  std::unique_lock guard(queue_lock_);
  if (!writer_.joinable()) return;
  queue_empty_.wait(guard, [this] { return queue_.empty() && !writing_; });
}

namespace {

DiagTrace& process_trace() {
  // Made on first use and kept for the life of the process: lines may come from any thread until
  // the very end.
  static DiagTrace* trace = new DiagTrace(zaruziru::switch_present(zaruziru::Switch::Perf), stderr);
  return *trace;
}

}  // namespace

bool diag_trace_enabled() {
  static const bool on = zaruziru::switch_present(zaruziru::Switch::Perf);
  return on;
}

void diag_trace(std::string_view line) {
  if (!diag_trace_enabled()) return;
  process_trace().trace(line);
}

std::vector<std::string> diag_trace_ring() {
  if (!diag_trace_enabled()) return {};
  return process_trace().ring();
}

}  // namespace vorn::platform
