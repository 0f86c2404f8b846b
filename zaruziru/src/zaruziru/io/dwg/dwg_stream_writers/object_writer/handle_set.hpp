#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

// A set of non-zero handles, flat: no node per handle, so that a write of a million records does
// not allocate a million times. The handles of a drawing are mostly dense from 1 up: those go into
// a bit per handle value (a drawing of 100,000 records takes some 24 KB); a handle far above the
// others (a damaged seed, a gap in the numbering) goes into a small open-addressing table instead,
// so that the bits never take much more room than a table of the same handles would.
class HandleSet {
 public:
  // True when the handle was not in the set yet.
  bool insert(Handle h) {
    const std::uint64_t v = h.value;
    if (v == 0 || contains(h)) return false;
    if (v < dense_limit()) {
      const std::size_t word = static_cast<std::size_t>(v >> 6);
      if (word >= bits_.size()) bits_.resize(std::max(word + 1, 2 * bits_.size()), 0);
      bits_[word] |= std::uint64_t{1} << (v & 63);
    } else {
      insert_sparse(v);
    }
    ++count_;
    return true;
  }
  bool contains(Handle h) const {
    const std::uint64_t v = h.value;
    if (v == 0) return false;
    if (const std::uint64_t word = v >> 6; word < bits_.size() && ((bits_[word] >> (v & 63)) & 1) != 0) return true;
    if (slots_.empty()) return false;
    std::size_t i = slot_of(v);
    while (slots_[i] != 0) {
      if (slots_[i] == v) return true;
      i = (i + 1) & (slots_.size() - 1);
    }
    return false;
  }
  std::size_t size() const { return count_; }
  // Calls `f` with every handle of the set, in no particular order.
  template <class F>
  void for_each(F&& f) const {
    for (std::size_t word = 0; word < bits_.size(); ++word)
      for (std::uint64_t b = bits_[word]; b != 0; b &= b - 1)
        f(Handle{(static_cast<std::uint64_t>(word) << 6) | static_cast<std::uint64_t>(std::countr_zero(b))});
    for (std::uint64_t v : slots_)
      if (v != 0) f(Handle{v});
  }
  // Expects about n handles: the bits may then reach higher before a handle goes to the table.
  void reserve(std::size_t n) { expected_ = std::max(expected_, n); }

 private:
  // Handle values below this take a bit: at least 2^20 (128 KB of bits), else 128 per handle.
  std::uint64_t dense_limit() const {
    return std::max<std::uint64_t>(std::uint64_t{1} << 20, 128 * static_cast<std::uint64_t>(std::max(count_, expected_) + 1));
  }
  std::size_t slot_of(std::uint64_t v) const {
    v ^= v >> 33;
    v *= 0xFF51AFD7ED558CCDull;
    v ^= v >> 33;
    return static_cast<std::size_t>(v) & (slots_.size() - 1);
  }
  void insert_sparse(std::uint64_t v) {
    if ((sparse_ + 1) * 4 > slots_.size() * 3) {
      std::vector<std::uint64_t> old = std::move(slots_);
      slots_.assign(old.empty() ? 16 : old.size() * 2, 0);
      for (std::uint64_t o : old)
        if (o != 0) place(o);
    }
    place(v);
    ++sparse_;
  }
  void place(std::uint64_t v) {
    std::size_t i = slot_of(v);
    while (slots_[i] != 0) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = v;
  }

  std::vector<std::uint64_t> bits_;
  std::vector<std::uint64_t> slots_;
  std::size_t count_ = 0;
  std::size_t sparse_ = 0;
  std::size_t expected_ = 0;
};

}  // namespace zaruziru
