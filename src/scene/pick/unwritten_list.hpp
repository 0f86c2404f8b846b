#pragma once

// Lists of plain records whose new elements are left unwritten: a large list that the pool fills
// right after it is sized is then written once, and its pages are first touched by the threads that
// fill it, not zeroed on the sizing thread first.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "zaruziru/document/huge_page_advice.hpp"

namespace vorn::pick {

template <class T>
struct UnwrittenAllocator : std::allocator<T> {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  using value_type = T;

  UnwrittenAllocator() = default;
  template <class U>
  UnwrittenAllocator(const UnwrittenAllocator<U>&) noexcept {}

  // A new element is not written: the storage of a trivially copyable aggregate holds one already.
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    std::construct_at(p, std::forward<Args>(args)...);
  }
};

template <class T, class U>
bool operator==(const UnwrittenAllocator<T>&, const UnwrittenAllocator<U>&) noexcept {
  return true;
}

template <class T>
using UnwrittenList = std::vector<T, UnwrittenAllocator<T>>;

// Sizes an empty list to n unwritten elements, its large blocks asked onto huge pages before any
// page of them is touched.
template <class T>
void size_unwritten(UnwrittenList<T>& list, std::size_t n) {
  list.reserve(n);
  zaruziru::advise_huge_pages(list.data(), n * sizeof(T));
  list.resize(n);
}

}  // namespace vorn::pick
