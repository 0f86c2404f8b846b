#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

// Name lookups shared by several subsystems. Names compare under ASCII case folding: only A-Z
// fold to a-z, every other byte must match exactly.

bool find_named_entry_index(const std::vector<std::string>& names, std::string_view name);

// A name with the handle it stands for: one entry of a dictionary.
struct NamedHandle {
  std::string name;
  Handle handle;
  bool operator==(const NamedHandle&) const = default;
};

// The handle of the first entry whose name matches, as in dictionary entry lists.
std::optional<Handle> find_named_entry_index(const std::vector<NamedHandle>& entries, std::string_view name);

// Adds the name to the set; when it was new and keep_order is set, a copy is appended to `order`.
void push_unique_name(std::unordered_set<std::string>& set, std::vector<std::string>& order, std::string_view name,
                      bool keep_order);

}  // namespace zaruziru
