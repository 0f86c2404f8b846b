#pragma once

// A count of pieces of work still running, and a wait until none is. The end of the process waits on
// such counts, among the static destructors: keep each in an object that is never destroyed.

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace vorn::platform {

class LiveCount {
 public:
  void add() {
    const std::lock_guard lock(mutex_);
    ++live_;
  }
  void remove() {
    {
      const std::lock_guard lock(mutex_);
      --live_;
    }
    none_live_.notify_all();
  }
  void wait_for_none() {
    std::unique_lock lock(mutex_);
    none_live_.wait(lock, [&] { return live_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable none_live_;
  std::size_t live_ = 0;
};

}  // namespace vorn::platform
