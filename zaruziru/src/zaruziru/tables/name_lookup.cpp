/*
 * Searches name lists front to back, ignoring ASCII case, and collects unique names by exact
 * comparison.
 */
#include "zaruziru/tables/name_lookup.hpp"

#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

bool find_named_entry_index(const std::vector<std::string>& names, std::string_view name) {
  for (const auto& n : names)
    if (ascii_iequals(n, name)) return true;
  return false;
}

std::optional<Handle> find_named_entry_index(const std::vector<NamedHandle>& entries, std::string_view name) {
  for (const auto& e : entries)
    if (ascii_iequals(e.name, name)) return e.handle;
  return std::nullopt;
}

void push_unique_name(std::unordered_set<std::string>& set, std::vector<std::string>& order, std::string_view name,
                      bool keep_order) {
  // The set compares bytes, so "Wall" and "WALL" both count as new, though the lookups above would
  // match them.
  auto [it, inserted] = set.emplace(name);
  if (inserted && keep_order) order.push_back(*it);
}

}  // namespace zaruziru
