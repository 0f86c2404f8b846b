#pragma once

// Hatch pattern definitions in the text form of .pat files: named patterns made of families of
// parallel lines. The program carries a metric library of them, parsed once on first use; the hatch
// pattern catalogue and the hatch drawing look patterns up in it.

#include <string>
#include <string_view>
#include <vector>

#include "vorn_core/geometry/hatch_model.hpp"

namespace vorn::io {

// One family of parallel lines (angle in degrees, a point the first line passes through, the offset
// to the next line along and across the lines, the dash pattern as written).
using PatFamily = vorn::PatFamily;

struct HatchPattern {
  std::string name;
  std::string description;
  std::vector<PatFamily> families;  // at least one

  bool operator==(const HatchPattern&) const = default;
};

// The patterns of a pattern file's text in text order; lines it cannot use are skipped.
std::vector<HatchPattern> parse_hatch_pattern_library(std::string_view text);

// The built-in metric library, parsed on first access (concurrent first accesses wait for it).
const std::vector<HatchPattern>& metric_hatch_pattern_library();

// The text of the built-in library, as the program carries it.
std::string_view metric_hatch_pattern_text();

}  // namespace vorn::io
