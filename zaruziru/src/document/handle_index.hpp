#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "document/handle.hpp"

namespace zaruziru {

// Map from Handle to a position in the document's entity list. Open addressing with linear probing
// and backward-shift deletion: 12 bytes per slot and no node per entry, which matters in drawings of
// millions of entities.
class HandleIndex {
 public:
  std::optional<std::size_t> find(Handle h) const {
    if (h.value == 0) return zero_present_ ? std::optional<std::size_t>(zero_pos_) : std::nullopt;
    if (keys_.empty()) return std::nullopt;
    for (std::size_t i = slot_of(h.value);; i = (i + 1) & mask_) {
      if (keys_[i] == h.value) return positions_[i];
      if (keys_[i] == 0) return std::nullopt;
    }
  }
  bool contains(Handle h) const { return find(h).has_value(); }

  // Maps the handle to the position, replacing an earlier mapping of it.
  void insert_or_assign(Handle h, std::size_t pos) {
    if (h.value == 0) {
      if (!zero_present_) ++size_;
      zero_present_ = true;
      zero_pos_ = static_cast<std::uint32_t>(pos);
      return;
    }
    if ((size_ + 1) * 4 > keys_.size() * 3) grow(keys_.empty() ? 16 : keys_.size() * 2);
    std::size_t i = slot_of(h.value);
    while (keys_[i] != 0 && keys_[i] != h.value) i = (i + 1) & mask_;
    if (keys_[i] == 0) {
      keys_[i] = h.value;
      ++size_;
    }
    positions_[i] = static_cast<std::uint32_t>(pos);
  }

  bool erase(Handle h) {
    if (h.value == 0) {
      if (!zero_present_) return false;
      zero_present_ = false;
      --size_;
      return true;
    }
    if (keys_.empty()) return false;
    std::size_t i = slot_of(h.value);
    while (keys_[i] != h.value) {
      if (keys_[i] == 0) return false;
      i = (i + 1) & mask_;
    }
    // Shift later members of the probe run back so that no lookup stops early at the gap.
    std::size_t gap = i;
    for (std::size_t j = (gap + 1) & mask_; keys_[j] != 0; j = (j + 1) & mask_) {
      std::size_t home = slot_of(keys_[j]);
      bool movable = gap <= j ? (home <= gap || home > j) : (home <= gap && home > j);
      if (movable) {
        keys_[gap] = keys_[j];
        positions_[gap] = positions_[j];
        gap = j;
      }
    }
    keys_[gap] = 0;
    --size_;
    return true;
  }

  void reserve(std::size_t n) {
    std::size_t want = 16;
    while (want * 3 < n * 4) want *= 2;
    if (want > keys_.size()) grow(want);
  }
  void clear() {
    keys_.clear();
    positions_.clear();
    mask_ = 0;
    size_ = 0;
    zero_present_ = false;
  }
  std::size_t size() const { return size_; }

 private:
  std::size_t slot_of(std::uint64_t key) const {
    // Fibonacci hashing: handles are dense small numbers.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
  }
  void grow(std::size_t capacity) {
    std::vector<std::uint64_t> old_keys = std::move(keys_);
    std::vector<std::uint32_t> old_positions = std::move(positions_);
    keys_.assign(capacity, 0);
    positions_.assign(capacity, 0);
    mask_ = capacity - 1;
    for (std::size_t i = 0; i < old_keys.size(); ++i) {
      if (old_keys[i] == 0) continue;
      std::size_t j = slot_of(old_keys[i]);
      while (keys_[j] != 0) j = (j + 1) & mask_;
      keys_[j] = old_keys[i];
      positions_[j] = old_positions[i];
    }
  }

  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> positions_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
  bool zero_present_ = false;
  std::uint32_t zero_pos_ = 0;
};

}  // namespace zaruziru
