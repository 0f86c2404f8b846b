/*
 * Keeps a process-wide list of callbacks and runs them on request, in order of registration.
 */
#include "scene/text/font_cache.hpp"

#include <mutex>
#include <vector>

namespace vorn::text {

namespace {

struct ReleaseList {
  std::mutex mutex;
  std::vector<void (*)() noexcept> functions;
};

ReleaseList& release_list() {
  static ReleaseList list;
  return list;
}

}  // namespace

void register_font_cache_release(void (*release)() noexcept) {
  ReleaseList& list = release_list();
  std::lock_guard lock(list.mutex);
  list.functions.push_back(release);
}

void release_font_caches() noexcept {
  ReleaseList& list = release_list();
  // The callbacks run from a copy, without the list's lock; one that registered another function
  // would otherwise deadlock.
  std::vector<void (*)() noexcept> functions;
  {
    std::lock_guard lock(list.mutex);
    functions = list.functions;
  }
  for (auto* f : functions) f();
}

}  // namespace vorn::text
