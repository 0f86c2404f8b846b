#pragma once

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/objects/group_value.hpp"
#include "zaruziru/tables/name_lookup.hpp"

namespace zaruziru {

// A map from old handles to new ones. remap rewrites a reference the map holds and leaves every
// other one as it is; optional references that are absent stay absent, lists keep length and order.
class HandleMap {
 public:
  HandleMap() = default;
  explicit HandleMap(std::size_t capacity) { map_.reserve(capacity); }

  void insert(Handle from, Handle to) { map_.insert_or_assign(from, to); }
  bool empty() const { return map_.empty(); }
  std::size_t size() const { return map_.size(); }
  bool contains(Handle h) const { return map_.contains(h); }
  std::optional<Handle> get(Handle h) const {
    auto it = map_.find(h);
    return it == map_.end() ? std::nullopt : std::optional<Handle>(it->second);
  }

  void remap(Handle& h) const {
    if (map_.empty()) return;
    if (auto it = map_.find(h); it != map_.end()) h = it->second;
  }
  void remap(std::optional<Handle>& h) const {
    if (h) remap(*h);
  }
  void remap(std::vector<Handle>& list) const {
    if (map_.empty()) return;
    for (Handle& h : list) remap(h);
  }
  void remap(std::vector<NamedHandle>& entries) const {
    if (map_.empty()) return;
    for (auto& e : entries) remap(e.handle);
  }
  void remap(std::vector<ObjectReference>& refs) const {
    if (map_.empty()) return;
    for (auto& r : refs) remap(r.handle);
  }
  // Only a value of the handle kind is rewritten.
  void remap(GroupValue& value) const {
    if (Handle* h = value.as_handle()) remap(*h);
  }
  void remap(std::vector<GroupValue>& values) const {
    if (map_.empty()) return;
    for (auto& v : values) remap(v);
  }

 private:
  std::unordered_map<Handle, Handle> map_;
};

}  // namespace zaruziru
