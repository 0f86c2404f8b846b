/*
 * Turns the built-in metric library into one list with the solid fill in front, and answers name
 * lookups by a linear scan of that shared list, which the first lookup builds.
 */
#include "scene/convert/hatch/hatch_pattern_list.hpp"

#include <algorithm>

#include "io/libraries/hatch_pattern_library.hpp"

namespace vorn::modify {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ascii_folded(std::string_view a, std::string_view b) {
  // The size test must come first: std::equal takes its length from the first range alone and
  // would read past the end of a shorter second one.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace

std::vector<HatchPatternEntry> build_hatch_pattern_list() {
  const auto& library = io::metric_hatch_pattern_library();
  std::vector<HatchPatternEntry> list;
  list.reserve(library.size() + 1);
  // Being first, this entry wins a lookup of "solid" even over a library pattern of that name.
  list.push_back({"SOLID", "Solid fill", {}, HatchFillKind{HatchFillKind::Solid{}}});
  for (const io::HatchPattern& pattern : library) {
    list.push_back({pattern.name, pattern.description, pattern.families,
                    HatchFillKind{HatchFillKind::Pattern{pattern.families}}});
  }
  return list;
}

const std::vector<HatchPatternEntry>& hatch_pattern_list() {
  static const std::vector<HatchPatternEntry> list = build_hatch_pattern_list();
  return list;
}

const HatchPatternEntry* find_hatch_pattern(std::string_view name) {
  for (const HatchPatternEntry& entry : hatch_pattern_list()) {
    // The pointer stays valid because it refers to the static list, which is never changed after
    // it is built.
    if (equal_ascii_folded(entry.name, name)) return &entry;
  }
  return nullptr;
}

std::optional<HatchFillKind> hatch_pattern_fill(std::string_view name) {
  if (const HatchPatternEntry* entry = find_hatch_pattern(name)) return entry->fill;
  return std::nullopt;
}

}  // namespace vorn::modify
