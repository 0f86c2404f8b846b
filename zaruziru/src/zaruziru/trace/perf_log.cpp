/*
 * Takes timing lines from any thread and leaves the stream output to one writer thread. While
 * enabled, trace() starts that thread at the first line, offers each line to the queue and stores
 * it in the ring. Queue and ring have separate locks, so reading the ring does not wait for the
 * queue.
 */
#include "zaruziru/trace/perf_log.hpp"

#include <pthread.h>

#include <cstdlib>

#include "zaruziru/trace/perf_trace.hpp"

namespace zaruziru {

PerfLog::PerfLog(bool enabled, std::FILE* out) : enabled_(enabled), out_(out) {}

PerfLog::~PerfLog() {
  {
    std::lock_guard guard(queue_lock_);
    closing_ = true;
  }
  queue_ready_.notify_all();
  // The writer returns only once the queue is empty, so this join lasts until the lines already
  // queued are written.
  if (writer_.joinable()) writer_.join();
}

void PerfLog::trace(std::string_view line) {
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
  // With 500 lines held, the 501st pushes out the 1st.
  if (ring_.size() >= kRingLines) ring_.pop_front();
  ring_.emplace_back(line);
}

void PerfLog::write_loop() {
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
    // Marks a line that has left the queue but is not yet on the stream; without it flush() could
    // return while fwrite still runs.
    writing_ = true;
    // Output runs unlocked so that trace() can go on queueing during a slow write.
    guard.unlock();
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
    guard.lock();
    writing_ = false;
    if (queue_.empty()) queue_empty_.notify_all();
  }
}

std::vector<std::string> PerfLog::ring() const {
  std::lock_guard guard(ring_lock_);
  return {ring_.begin(), ring_.end()};
}

bool PerfLog::writer_started() const {
  std::lock_guard guard(queue_lock_);
  return writer_.joinable();
}

void PerfLog::flush() {
  std::unique_lock guard(queue_lock_);
  if (!writer_.joinable()) return;
  queue_empty_.wait(guard, [this] { return queue_.empty() && !writing_; });
}

namespace {

PerfLog& process_log() {
  // Made on first use and kept for the life of the process: lines may come from any thread until
  // the very end.
  static PerfLog* log = new PerfLog(perf_enabled(), stderr);
  return *log;
}

}  // namespace

void perf_log(std::string_view line) {
  if (!perf_enabled()) return;
  process_log().trace(line);
}

std::vector<std::string> perf_log_lines() {
  if (!perf_enabled()) return {};
  return process_log().ring();
}

}  // namespace zaruziru
