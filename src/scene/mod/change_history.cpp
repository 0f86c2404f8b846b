/*
 * Keeps a bounded queue of change records and answers from it what happened after a given stamp.
 * Both queries skip records at or below that stamp, and give up when it lies under the floor or a
 * later record covers the whole document. One merges the changes per handle; the other stops at
 * the first change the caller's rule rejects.
 */
#include "scene/mod/change_history.hpp"

namespace vorn::scene {

void ChangeHistory::push(ChangeRecord record) {
  records_.push_back(std::move(record));
  while (records_.size() > kCapacity) {
    // With stamps 1 to 257, the last push drops record 1 and sets the floor to 1: a query from 1
    // can still be answered, one from 0 cannot.
    floor_ = records_.front().stamp;
    records_.pop_front();
  }
}

std::optional<std::vector<EntityChange>> ChangeHistory::changes_since(std::uint64_t stamp) const {
  if (stamp < floor_) return std::nullopt;
  HandleMap<std::size_t> position;
  std::vector<EntityChange> merged;
  std::vector<bool> gone;
  for (const ChangeRecord& record : records_) {
    if (record.stamp <= stamp) continue;
    if (record.all) return std::nullopt;
    for (const auto& [h, kind] : record.changes) {
      auto it = position.find(h);
      if (it == position.end()) {
        position.emplace(h, merged.size());
        merged.emplace_back(h, kind);
        gone.push_back(false);
        continue;
      }
      // Pairs without a branch below leave the held kind alone: Added then Modified stays Added.
      ChangeKind& held = merged[it->second].second;
      if (kind == ChangeKind::Removed && held == ChangeKind::Added) {
        // It came and went: it leaves the result (a later change starts a new entry).
        gone[it->second] = true;
        position.erase(it);
      } else if (kind == ChangeKind::Removed && held == ChangeKind::Modified) {
        held = ChangeKind::Removed;
      } else if (kind == ChangeKind::Added && held == ChangeKind::Removed) {
        held = ChangeKind::Modified;
      }
    }
  }
  std::vector<EntityChange> out;
  out.reserve(merged.size());
  for (std::size_t i = 0; i < merged.size(); ++i)
    if (!gone[i]) out.push_back(merged[i]);
  return out;
}

bool ChangeHistory::still_valid(std::uint64_t stamp, std::uint64_t current, const ChangeRejects& rejects) const {
  // An equal stamp is valid without a look at the floor or the records.
  if (stamp == current) return true;
  if (stamp < floor_) return false;
  for (const ChangeRecord& record : records_) {
    if (record.stamp <= stamp) continue;
    if (record.all) return false;
    for (const auto& [h, kind] : record.changes) {
      std::optional<std::uint8_t> flags;
      if (auto it = record.removed_flags.find(h); it != record.removed_flags.end()) flags = it->second;
      if (rejects(h, kind, flags)) return false;
    }
  }
  return true;
}

}  // namespace vorn::scene
