#pragma once

// The patterns the program knows by name: the solid fill first, then every pattern of the built-in
// metric library in its order. A HATCH that names its pattern without carrying the pattern's lines
// is drawn with the entry of that name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorn_core/geometry/hatch_model.hpp"

namespace vorn::modify {

struct HatchPatternEntry {
  std::string name;
  std::string description;
  std::vector<PatFamily> families;  // empty for the solid fill
  HatchFillKind fill;               // Solid, or Pattern with its own copy of the families

  bool operator==(const HatchPatternEntry&) const = default;
};

// "SOLID" ("Solid fill") and then one entry per library pattern, values copied exactly.
std::vector<HatchPatternEntry> build_hatch_pattern_list();

// The list of this process, built on first access (concurrent first accesses wait for it) and then
// only read.
const std::vector<HatchPatternEntry>& hatch_pattern_list();

// The first entry whose name equals `name` once ASCII letters are folded (no other characters are);
// none when no entry has that name.
const HatchPatternEntry* find_hatch_pattern(std::string_view name);

// The fill of a named pattern of the list (names in any letter case): what a HATCH naming a pattern
// without lines of its own is drawn with.
std::optional<HatchFillKind> hatch_pattern_fill(std::string_view name);

}  // namespace vorn::modify
