#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/document/huge_page_advice.hpp"

namespace zaruziru {

// Map from Handle to a position in the document's entity list: open addressing with linear probing
// and backward-shift deletion, no node per entry, which matters in drawings of millions of entities.
//
// A slot holds key and position together (12 bytes), so a lookup touches one cache line. Handles are
// mostly given out in ascending order, so eight consecutive handles share a home group of eight
// consecutive slots: a reader adding entities, or a pass looking them up in handle order, walks the
// table almost sequentially. The groups themselves are spread by a multiplicative hash, so handles
// that a file spaces out regularly still fill the table evenly.
class HandleIndex {
 public:
  std::optional<std::size_t> find(Handle h) const {
    if (h.value == 0) return zero_present_ ? std::optional<std::size_t>(zero_position_) : std::nullopt;
    if (slots_.empty()) return std::nullopt;
    const Slot& s = slots_[probe(h.value)];
    return s.empty() ? std::nullopt : std::optional<std::size_t>(s.position);
  }
  bool contains(Handle h) const { return find(h).has_value(); }
  // Brings the slot of a handle into the cache ahead of its lookup or insertion.
  void prefetch(Handle h) const {
    if (h.value != 0 && !slots_.empty()) __builtin_prefetch(&slots_[home_of(h.value)]);
  }

  // Maps the handle to the position unless it is mapped already. True when the mapping was added.
  bool insert(Handle h, std::size_t position) {
    if (h.value == 0) {
      if (zero_present_) return false;
      set_zero(position);
      return true;
    }
    auto [slot, added] = claim(h.value);
    if (added) slot->position = static_cast<std::uint32_t>(position);
    return added;
  }

  // Maps the handle to the position, replacing an earlier mapping of it.
  void insert_or_assign(Handle h, std::size_t position) {
    if (h.value == 0) {
      set_zero(position);
      return;
    }
    claim(h.value).first->position = static_cast<std::uint32_t>(position);
  }

  bool erase(Handle h) {
    if (h.value == 0) {
      if (!zero_present_) return false;
      zero_present_ = false;
      --size_;
      return true;
    }
    if (slots_.empty()) return false;
    std::size_t gap = probe(h.value);
    if (slots_[gap].empty()) return false;
    // Shift later members of the probe run back so that no lookup stops early at the gap.
    for (std::size_t j = next(gap); !slots_[j].empty(); j = next(j)) {
      const std::size_t home = home_of(slots_[j].key());
      const bool movable = gap <= j ? (home <= gap || home > j) : (home <= gap && home > j);
      if (movable) {
        slots_[gap] = slots_[j];
        gap = j;
      }
    }
    slots_[gap] = Slot{};
    --size_;
    return true;
  }

  // Room for n handles without growing: a table sized for them, not the next power of two.
  void reserve(std::size_t n) {
    const std::size_t want = capacity_for(n);
    if (want > slots_.size()) grow(want);
  }
  void clear() {
    slots_.clear();
    groups_ = 0;
    size_ = 0;
    zero_present_ = false;
  }
  std::size_t size() const { return size_; }

 private:
  // A key of 0 marks an empty slot; handle 0 lives outside the table.
  struct Slot {
    std::uint32_t key_low = 0;
    std::uint32_t key_high = 0;
    std::uint32_t position = 0;

    std::uint64_t key() const { return (std::uint64_t{key_high} << 32) | key_low; }
    bool empty() const { return (key_low | key_high) == 0; }
    void set(std::uint64_t key, std::size_t pos) {
      key_low = static_cast<std::uint32_t>(key);
      key_high = static_cast<std::uint32_t>(key >> 32);
      position = static_cast<std::uint32_t>(pos);
    }
  };
  static constexpr std::size_t kGroupBits = 3;
  static constexpr std::size_t kGroupSize = std::size_t{1} << kGroupBits;
  static constexpr std::size_t kMinCapacity = 16;

  // Slots for n keys at a load of at most three quarters, in whole groups.
  static std::size_t capacity_for(std::size_t n) {
    const std::size_t slots = std::max(kMinCapacity, n + n / 3 + 1);
    return (slots + kGroupSize - 1) / kGroupSize * kGroupSize;
  }
  // The group is the hash scaled to the number of groups (multiply-shift), so that any whole number
  // of groups works and a reserved table need not round up to a power of two.
  std::size_t home_of(std::uint64_t key) const {
    const std::uint64_t hash = (key >> kGroupBits) * 0x9E3779B97F4A7C15ull;
    const auto group = static_cast<std::uint64_t>((static_cast<unsigned __int128>(hash) * groups_) >> 64);
    return static_cast<std::size_t>((group << kGroupBits) | (key & (kGroupSize - 1)));
  }
  std::size_t next(std::size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }
  // The slot holding the key, or the empty slot where it would go.
  std::size_t probe(std::uint64_t key) const {
    std::size_t i = home_of(key);
    while (!slots_[i].empty() && slots_[i].key() != key) i = next(i);
    return i;
  }
  // The slot of the key, claimed for it when the key is new (second: true then).
  std::pair<Slot*, bool> claim(std::uint64_t key) {
    if (!slots_.empty()) {
      Slot& s = slots_[probe(key)];
      if (!s.empty()) return {&s, false};
      if ((size_ + 1) * 4 <= slots_.size() * 3) {
        s.set(key, 0);
        ++size_;
        return {&s, true};
      }
    }
    grow(slots_.empty() ? kMinCapacity : slots_.size() * 2);
    Slot& s = slots_[probe(key)];
    s.set(key, 0);
    ++size_;
    return {&s, true};
  }
  void set_zero(std::size_t position) {
    if (!zero_present_) ++size_;
    zero_present_ = true;
    zero_position_ = static_cast<std::uint32_t>(position);
  }
  void grow(std::size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_ = std::vector<Slot>();
    slots_.reserve(capacity);
    // A large table is probed at random places: on huge pages its probes miss the TLB far less often.
    if (capacity * sizeof(Slot) >= 2 * kHugePageBytes) advise_huge_pages(slots_.data(), capacity * sizeof(Slot));
    slots_.assign(capacity, Slot{});
    groups_ = capacity / kGroupSize;
    for (const Slot& s : old) {
      if (s.empty()) continue;
      std::size_t j = home_of(s.key());
      while (!slots_[j].empty()) j = next(j);
      slots_[j] = s;
    }
  }

  std::vector<Slot> slots_;  // a whole number of groups
  std::size_t groups_ = 0;
  std::size_t size_ = 0;
  bool zero_present_ = false;
  std::uint32_t zero_position_ = 0;
};

}  // namespace zaruziru
