#pragma once

// The change history through which every cache of the scene decides whether it may be reused: each
// edit draws a new document stamp and records the entities it changed; a cache stamped earlier looks
// at the records since its stamp, and one stamped before the oldest record kept must be rebuilt.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "scene/mod/handle_hash.hpp"

namespace vorn::scene {

enum class ChangeKind : std::uint8_t { Added = 0, Removed = 1, Modified = 2 };

using EntityChange = std::pair<zaruziru::Handle, ChangeKind>;

// Flag bits of a removed entity: what it had in the scene's caches.
namespace removed_flag {
inline constexpr std::uint8_t kAnnotative = 0x01;
inline constexpr std::uint8_t kFill = 0x02;
inline constexpr std::uint8_t kWipeout = 0x04;
inline constexpr std::uint8_t kImage = 0x08;
inline constexpr std::uint8_t kMesh = 0x10;
inline constexpr std::uint8_t kPickable = 0x20;
inline constexpr std::uint8_t kText = 0x40;
inline constexpr std::uint8_t kInsert = 0x80;
}  // namespace removed_flag

struct ChangeRecord {
  std::vector<EntityChange> changes;
  HandleMap<std::uint8_t> removed_flags;
  std::uint64_t stamp = 0;
  bool all = false;
};

// A consumer's rule for one change of a record: true when the change makes the cache invalid.
// `flags` is the record's removal flags of the handle, when it has any.
using ChangeRejects = std::function<bool(zaruziru::Handle, ChangeKind, std::optional<std::uint8_t> flags)>;

class ChangeHistory {
 public:
  static constexpr std::size_t kCapacity = 256;

  // Appends a record; the oldest records beyond the capacity go and raise the floor to their stamp.
  void push(ChangeRecord record);

  std::uint64_t floor() const { return floor_; }
  const std::deque<ChangeRecord>& records() const { return records_; }

  // The merged changes since the stamp (one kind per handle, in first-seen order), or none when
  // they cannot be told: the stamp is below the floor or a whole-document change came after it.
  std::optional<std::vector<EntityChange>> changes_since(std::uint64_t stamp) const;

  // Whether a cache stamped `stamp` is still valid at `current` for a consumer with that rule.
  bool still_valid(std::uint64_t stamp, std::uint64_t current, const ChangeRejects& rejects) const;

 private:
  std::deque<ChangeRecord> records_;
  std::uint64_t floor_ = 0;
};

}  // namespace vorn::scene
