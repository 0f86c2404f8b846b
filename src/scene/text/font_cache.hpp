#pragma once

// The memo of every font service (SHX files, shapes and glyphs, TrueType glyphs, string outlines,
// family names, the missing-glyph warnings): a map with a byte budget. Lookups run under a shared
// lock and stamp the entry; an insertion that takes the cache over its budget drops the entries used
// least recently until a quarter of the budget is free again. Closing a drawing empties the caches
// (release_font_caches), so one large drawing does not keep its fonts for the rest of the run.
//
// The locked sections do nothing that can fail: they are noexcept, so a failure inside one ends the
// process instead of leaving a lock held.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorn::text {

// A key of a font name (or path) and a 32-bit number.
struct NameCodeKey {
  std::string name;
  std::uint32_t code = 0;
  bool operator==(const NameCodeKey&) const = default;
};

struct NameCodeKeyHash {
  std::size_t operator()(const NameCodeKey& k) const noexcept {
    return std::hash<std::string_view>{}(k.name) ^ (static_cast<std::size_t>(k.code) * 0x9E3779B97F4A7C15ull);
  }
};

// A key of two texts (a family and a string).
struct TextPairKey {
  std::string first;
  std::string second;
  bool operator==(const TextPairKey&) const = default;
};

struct TextPairKeyHash {
  std::size_t operator()(const TextPairKey& k) const noexcept {
    return std::hash<std::string_view>{}(k.first) * 31u ^ std::hash<std::string_view>{}(k.second);
  }
};

// Registers a function that empties one cache; release_font_caches calls them all.
void register_font_cache_release(void (*release)() noexcept);

// Empties every font cache: called when a drawing is closed.
void release_font_caches() noexcept;

template <class Key, class Value, class Hash = std::hash<Key>>
class LruByteCache {
 public:
  explicit LruByteCache(std::size_t budget_bytes) : budget_(budget_bytes) {}

  std::optional<Value> find(const Key& key) const noexcept {
    std::shared_lock lock(mutex_);
    auto it = map_.find(key);
    if (it == map_.end()) return std::nullopt;
    it->second.stamp.store(clock_.fetch_add(1, std::memory_order_relaxed), std::memory_order_relaxed);
    return it->second.value;
  }

  // Stores the value under the key (replacing an earlier one); `bytes` is what the entry costs,
  // key included.
  void insert(Key key, Value value, std::size_t bytes) noexcept {
    std::unique_lock lock(mutex_);
    auto it = map_.find(key);
    if (it != map_.end()) {
      used_ -= it->second.bytes;
      it->second.value = std::move(value);
      it->second.bytes = bytes;
      it->second.stamp.store(clock_.fetch_add(1, std::memory_order_relaxed), std::memory_order_relaxed);
    } else {
      auto [pos, _] = map_.try_emplace(std::move(key));
      pos->second.value = std::move(value);
      pos->second.bytes = bytes;
      pos->second.stamp.store(clock_.fetch_add(1, std::memory_order_relaxed), std::memory_order_relaxed);
    }
    used_ += bytes;
    if (used_ > budget_) evict_locked();
  }

  // Stores the value only when the key is new; true when it was.
  bool insert_if_absent(Key key, Value value, std::size_t bytes) noexcept {
    {
      std::shared_lock lock(mutex_);
      if (map_.contains(key)) return false;
    }
    std::unique_lock lock(mutex_);
    auto [pos, inserted] = map_.try_emplace(std::move(key));
    if (!inserted) return false;
    pos->second.value = std::move(value);
    pos->second.bytes = bytes;
    pos->second.stamp.store(clock_.fetch_add(1, std::memory_order_relaxed), std::memory_order_relaxed);
    used_ += bytes;
    if (used_ > budget_) evict_locked();
    return true;
  }

  void clear() noexcept {
    std::unique_lock lock(mutex_);
    map_.clear();
    used_ = 0;
  }

  std::size_t size() const noexcept {
    std::shared_lock lock(mutex_);
    return map_.size();
  }

  std::size_t bytes_used() const noexcept {
    std::shared_lock lock(mutex_);
    return used_;
  }

  std::size_t budget() const noexcept { return budget_; }

 private:
  struct Entry {
    Value value{};
    std::size_t bytes = 0;
    mutable std::atomic<std::uint64_t> stamp{0};
  };

  // Drops the least recently used entries until at most three quarters of the budget are used.
  void evict_locked() noexcept {
    const std::size_t target = budget_ - budget_ / 4;
    std::vector<std::pair<std::uint64_t, typename Map::iterator>> order;
    order.reserve(map_.size());
    for (auto it = map_.begin(); it != map_.end(); ++it)
      order.emplace_back(it->second.stamp.load(std::memory_order_relaxed), it);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [stamp, it] : order) {
      if (used_ <= target) break;
      used_ -= it->second.bytes;
      map_.erase(it);
    }
  }

  using Map = std::unordered_map<Key, Entry, Hash>;
  mutable std::shared_mutex mutex_;
  Map map_;
  std::size_t used_ = 0;
  std::size_t budget_;
  inline static std::atomic<std::uint64_t> clock_{1};
};

}  // namespace vorn::text
