#pragma once

// A process-wide cache of loaded pictures and pages: results, failures included, kept under their
// key until the next drawing load, within a byte budget and an entry cap (the least recently used
// go first). A key asked for by several threads at once is loaded once: the first caller loads it
// while the others wait for its result. No lock is held while loading.

#include <cstddef>
#include <cstdint>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <utility>

namespace vorn::scene {

template <class Key, class Value>
class SharedLoadCache {
 public:
  SharedLoadCache(std::size_t byte_budget, std::size_t entry_cap) : byte_budget_(byte_budget), entry_cap_(entry_cap) {}

  // The value stored under `key`, or the value `load()` gives, stored with the cost `cost(value)`
  // in bytes. A load that began before a clear() still answers its callers but stores nothing.
  template <class Load, class Cost>
  Value get(const Key& key, Load&& load, Cost&& cost) {
    std::unique_lock lock(mutex_);
    if (auto it = entries_.find(key); it != entries_.end()) {
      if (it->second.ready) recency_.splice(recency_.end(), recency_, it->second.use);
      std::shared_future<Value> value = it->second.value;
      lock.unlock();
      return value.get();
    }
    std::promise<Value> promise;
    Entry& entry = entries_[key];
    entry.value = promise.get_future().share();
    const std::uint64_t generation = generation_;
    lock.unlock();

    Value value{};
    try {
      value = load();
    } catch (...) {
      value = Value{};  // a loader that throws counts as a failure
    }
    promise.set_value(value);

    lock.lock();
    if (generation == generation_) {
      if (auto it = entries_.find(key); it != entries_.end() && !it->second.ready) {
        it->second.ready = true;
        it->second.bytes = cost(value);
        it->second.use = recency_.insert(recency_.end(), key);
        bytes_ += it->second.bytes;
        ++ready_count_;
        evict();
      }
    }
    return value;
  }

  // Forgets everything stored; loads under way finish for their own callers only.
  void clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    recency_.clear();
    bytes_ = 0;
    ready_count_ = 0;
    ++generation_;
  }

  std::size_t stored_count() const {
    std::lock_guard lock(mutex_);
    return ready_count_;
  }
  std::size_t stored_bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
  }

 private:
  struct Entry {
    std::shared_future<Value> value;
    bool ready = false;
    std::size_t bytes = 0;
    typename std::list<Key>::iterator use;
  };

  // The least recently used stored entries go while over budget; the newest always stays.
  void evict() {
    while ((bytes_ > byte_budget_ || ready_count_ > entry_cap_) && recency_.size() > 1) {
      auto it = entries_.find(recency_.front());
      recency_.pop_front();
      bytes_ -= it->second.bytes;
      --ready_count_;
      entries_.erase(it);
    }
  }

  mutable std::mutex mutex_;
  std::map<Key, Entry> entries_;
  std::list<Key> recency_;  // stored keys, least recently used first
  std::size_t byte_budget_;
  std::size_t entry_cap_;
  std::size_t bytes_ = 0;
  std::size_t ready_count_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace vorn::scene
