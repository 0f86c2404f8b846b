#pragma once

// A map from entity handle to a small value in one flat table (open addressing, linear probing,
// deletion by shifting the following entries back). Tables that are filled for every entity of a
// drawing at once and read for every drawn entity avoid a heap node per entry this way: building,
// copying and freeing them costs a few large blocks instead of one allocation per handle.
//
// The interface is the part of a standard map that the scene and the renderer use. Iteration visits the entries in
// slot order, which depends on the handles present: callers must not let output depend on it.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"

namespace vorn {

template <class V>
class FlatHandleMap {
 public:
  using value_type = std::pair<zaruziru::Handle, V>;

  FlatHandleMap() = default;
  FlatHandleMap(std::initializer_list<value_type> items) {
    reserve(items.size());
    // As in a standard map, the first of equal handles is kept.
    for (const value_type& item : items)
      if (!contains(item.first)) (*this)[item.first] = item.second;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Room for n entries without growing.
  void reserve(std::size_t n) {
    const std::size_t wanted = capacity_for(n);
    if (wanted > slots_.size()) rehash(wanted);
  }

  template <bool Const>
  class Iterator {
   public:
    using Map = std::conditional_t<Const, const FlatHandleMap, FlatHandleMap>;
    using Value = std::conditional_t<Const, const value_type, value_type>;
    Iterator(Map* map, std::size_t slot) : map_(map), slot_(slot) { skip_free(); }
    operator Iterator<true>() const { return Iterator<true>(map_, slot_); }
    Value& operator*() const { return map_->slots_[slot_]; }
    Value* operator->() const { return &map_->slots_[slot_]; }
    Iterator& operator++() {
      ++slot_;
      skip_free();
      return *this;
    }
    bool operator==(const Iterator& other) const { return slot_ == other.slot_; }

   private:
    void skip_free() {
      while (slot_ < map_->slots_.size() && !map_->used_[slot_]) ++slot_;
    }
    Map* map_;
    std::size_t slot_;
  };
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;

  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, slots_.size()); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, slots_.size()); }

  const_iterator find(zaruziru::Handle h) const { return const_iterator(this, slot_of(h)); }
  iterator find(zaruziru::Handle h) { return iterator(this, slot_of(h)); }

  bool contains(zaruziru::Handle h) const { return slot_of(h) != slots_.size(); }

  const V& at(zaruziru::Handle h) const {
    const std::size_t i = slot_of(h);
    if (i == slots_.size()) throw std::out_of_range("FlatHandleMap::at: no entry for the handle");
    return slots_[i].second;
  }

  V& operator[](zaruziru::Handle h) {
    if (const std::size_t found = slot_of(h); found != slots_.size()) return slots_[found].second;
    if (capacity_for(size_ + 1) > slots_.size()) rehash(capacity_for(size_ + 1));
    std::size_t i = home(h);
    while (used_[i]) i = next(i);
    used_[i] = 1;
    slots_[i] = value_type{h, V{}};
    ++size_;
    return slots_[i].second;
  }

  std::size_t erase(zaruziru::Handle h) {
    std::size_t hole = slot_of(h);
    if (hole == slots_.size()) return 0;
    used_[hole] = 0;
    --size_;
    // Entries after the hole move back into it when their home does not lie between the hole and
    // them, so that every entry stays reachable from its home without markers of deleted entries.
    for (std::size_t i = next(hole); used_[i]; i = next(i)) {
      const std::size_t h_i = home(slots_[i].first);
      const bool stays = hole < i ? (hole < h_i && h_i <= i) : (hole < h_i || h_i <= i);
      if (stays) continue;
      slots_[hole] = std::move(slots_[i]);
      used_[hole] = 1;
      used_[i] = 0;
      hole = i;
    }
    return 1;
  }

 private:
  // The slot that holds the handle, or the slot count when none does.
  std::size_t slot_of(zaruziru::Handle h) const {
    if (slots_.empty()) return 0;
    for (std::size_t i = home(h);; i = next(i)) {
      if (!used_[i]) return slots_.size();
      if (slots_[i].first == h) return i;
    }
  }

  // Fewer than 6 entries in 10 slots; a power of two of at least 16.
  static std::size_t capacity_for(std::size_t n) { return std::bit_ceil(std::max<std::size_t>(16, n + n / 2 + n / 5 + 1)); }

  std::size_t home(zaruziru::Handle h) const {
    return static_cast<std::size_t>((h.value * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  std::size_t next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

  void rehash(std::size_t capacity) {
    std::vector<value_type> old_slots(capacity);
    std::vector<std::uint8_t> old_used(capacity, 0);
    old_slots.swap(slots_);
    old_used.swap(used_);
    shift_ = 64 - std::countr_zero(capacity);
    for (std::size_t i = 0; i < old_slots.size(); ++i) {
      if (!old_used[i]) continue;
      std::size_t j = home(old_slots[i].first);
      while (used_[j]) j = next(j);
      used_[j] = 1;
      slots_[j] = std::move(old_slots[i]);
    }
  }

  std::vector<value_type> slots_;
  std::vector<std::uint8_t> used_;
  std::size_t size_ = 0;
  int shift_ = 64;
};

}  // namespace vorn
