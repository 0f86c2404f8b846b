#include "platform/heap_trim.hpp"

#include <malloc.h>

#include <mutex>

namespace vorn::platform {

void give_back_free_heap() {
  // Under a sanitizer's allocator the C library's heap is first set up by such a call, and that set-up
  // is not safe for two threads at once: each takes the main heap as its own, and the second of them
  // to end aborts the process on the heap's count of its threads.
  static std::mutex one_at_a_time;
  const std::lock_guard lock(one_at_a_time);
  malloc_trim(0);
}

}  // namespace vorn::platform
