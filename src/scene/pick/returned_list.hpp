#pragma once

// Lists for the tables a build needs only while it runs. A large one is a block of pages of its own,
// mapped when it is made and unmapped when it is freed: the C library would put a block of a few
// megabytes into its heap, where the freed room stays resident, beside the index being built,
// until the heap is trimmed.

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vorn::pick {

template <class T>
struct ReturnedAllocator {
  using value_type = T;

  // Blocks from this size on are mapped pages of their own.
  static constexpr std::size_t kMappedBytes = std::size_t{1} << 18;

  ReturnedAllocator() = default;
  template <class U>
  ReturnedAllocator(const ReturnedAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
#if defined(__linux__)
    if (n * sizeof(T) >= kMappedBytes) {
      void* p = mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) throw std::bad_alloc();
      return static_cast<T*>(p);
    }
#endif
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) noexcept {
#if defined(__linux__)
    if (n * sizeof(T) >= kMappedBytes) {
      munmap(p, n * sizeof(T));
      return;
    }
#endif
    std::allocator<T>().deallocate(p, n);
  }
};

template <class T, class U>
bool operator==(const ReturnedAllocator<T>&, const ReturnedAllocator<U>&) noexcept {
  return true;
}

template <class T>
using ReturnedList = std::vector<T, ReturnedAllocator<T>>;

// Gives a list's room back at once; assigning it `{}` would keep the room (the list is emptied
// through its initializer-list assignment).
template <class List>
void free_list(List& list) {
  List().swap(list);
}

}  // namespace vorn::pick
