#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/handle.hpp"

namespace zaruziru {

// A set of non-zero handles in one flat table (open addressing, linear probing): no node per
// handle, so that a write of a million records does not allocate a million times.
class HandleSet {
 public:
  // True when the handle was not in the set yet.
  bool insert(Handle h) {
    if (h.value == 0) return false;
    if ((count_ + 1) * 4 > slots_.size() * 3) grow();
    std::size_t i = slot_of(h.value);
    while (slots_[i] != 0) {
      if (slots_[i] == h.value) return false;
      i = (i + 1) & (slots_.size() - 1);
    }
    slots_[i] = h.value;
    ++count_;
    return true;
  }
  bool contains(Handle h) const {
    if (h.value == 0 || slots_.empty()) return false;
    std::size_t i = slot_of(h.value);
    while (slots_[i] != 0) {
      if (slots_[i] == h.value) return true;
      i = (i + 1) & (slots_.size() - 1);
    }
    return false;
  }
  std::size_t size() const { return count_; }
  // Calls `f` with every handle of the set, in no particular order.
  template <class F>
  void for_each(F&& f) const {
    for (std::uint64_t v : slots_)
      if (v != 0) f(Handle{v});
  }
  void reserve(std::size_t n) {
    while (slots_.size() * 3 < n * 4) grow();
  }

 private:
  std::size_t slot_of(std::uint64_t v) const {
    v ^= v >> 33;
    v *= 0xFF51AFD7ED558CCDull;
    v ^= v >> 33;
    return static_cast<std::size_t>(v) & (slots_.size() - 1);
  }
  void grow() {
    std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, 0);
    count_ = 0;
    for (std::uint64_t v : old)
      if (v != 0) insert(Handle{v});
  }

  std::vector<std::uint64_t> slots_;
  std::size_t count_ = 0;
};

}  // namespace zaruziru
