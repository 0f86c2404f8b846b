/*
 * Keeps a process-wide queue of callbacks, which the next shown frame takes as a whole and runs,
 * and a flag that is only ever set.
 */
#include "scene/pipeline/drawn_frames.hpp"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace vorn::pipeline {

namespace {

std::atomic<bool> area_made{false};

struct Waiting {
  std::mutex mutex;
  std::vector<std::function<void()>> work;
};

Waiting& waiting() {
  // Never destroyed: a frame may be shown while the static destructors run.
  static auto* w = new Waiting;
  return *w;
}

}  // namespace

void note_drawing_area_made() { area_made.store(true, std::memory_order_relaxed); }

bool drawing_area_made() { return area_made.load(std::memory_order_relaxed); }

void after_next_drawn_frame(std::function<void()> work) {
  Waiting& w = waiting();
  const std::lock_guard lock(w.mutex);
  w.work.push_back(std::move(work));
}

void note_drawn_frame_shown() {
  std::vector<std::function<void()>> due;
  {
    Waiting& w = waiting();
    const std::lock_guard lock(w.mutex);
    // Taking the queue under the lock but running it afterwards lets a callback queue more work
    // without deadlock; that work waits for the following frame.
    due.swap(w.work);
  }
  for (std::function<void()>& work : due) work();
}

}  // namespace vorn::pipeline
