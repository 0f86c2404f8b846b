#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"

namespace vorn::scene {

// A reference-counted list of distinct handles that copies of a record share; a change first gives
// the changing holder its own copy, so a reader that took a snapshot keeps it unchanged.
class SharedHandleSet {
 public:
  SharedHandleSet() : list_(std::make_shared<std::vector<zaruziru::Handle>>()) {}
  explicit SharedHandleSet(std::vector<zaruziru::Handle> handles)
      : list_(std::make_shared<std::vector<zaruziru::Handle>>(std::move(handles))) {}

  const std::vector<zaruziru::Handle>& handles() const { return *list_; }
  std::shared_ptr<const std::vector<zaruziru::Handle>> snapshot() const { return list_; }

  // With `present` set, appends the handle unless the list holds it already; otherwise removes
  // every occurrence of it. The other handles keep their order.
  void insert(zaruziru::Handle handle, bool present) {
    if (list_.use_count() > 1) list_ = std::make_shared<std::vector<zaruziru::Handle>>(*list_);
    auto& list = *list_;
    if (present) {
      if (std::find(list.begin(), list.end(), handle) == list.end()) list.push_back(handle);
    } else {
      std::erase(list, handle);
    }
  }

 private:
  std::shared_ptr<std::vector<zaruziru::Handle>> list_;
};

}  // namespace vorn::scene
