/*
 * Turns pattern text into a list in one pass over the lines. A line starting with a star closes
 * the pattern being built and opens the next, and the lines after it add families to the open one.
 * The built-in library is the same parser run once on the text the program carries.
 */
#include "io/libraries/hatch_pattern_library.hpp"

#include <optional>
#include <utility>

#include "io/libraries/library_text.hpp"

namespace vorn::io {

namespace {

// A family line: up to its first ";", numbers split at commas; fields that do not parse are
// dropped and the values after them move up; five values at least.
std::optional<PatFamily> parse_family(std::string_view line) {
  line = trim_text(line.substr(0, line.find(';')));
  if (line.empty()) return std::nullopt;
  std::vector<float> values;
  for (std::string_view field : split_at_commas(line))
    if (const std::optional<float> value = parse_library_float(trim_text(field))) values.push_back(*value);
  if (values.size() < 5) return std::nullopt;
  // The line "45, 0,0, 0,3.175, 6,-3" gives seven values: angle 45, origin 0,0, offset 0,3.175,
  // and the dashes 6 and -3.
  PatFamily family;
  family.angle_deg = values[0];
  family.x0 = values[1];
  family.y0 = values[2];
  family.dx = values[3];
  family.dy = values[4];
  family.dashes.assign(values.begin() + 5, values.end());
  return family;
}

}  // namespace

std::vector<HatchPattern> parse_hatch_pattern_library(std::string_view text) {
  std::vector<HatchPattern> patterns;
  std::optional<HatchPattern> current;
  // Patterns that gathered no family are dropped here, which keeps the promise of at least one
  // family in each result.
  const auto finish = [&] {
    if (current && !current->families.empty()) patterns.push_back(std::move(*current));
    current.reset();
  };
  for_each_trimmed_line(text, [&](std::string_view line) {
    if (line.empty() || line.front() == ';') return;
    if (line.front() == '*') {
      finish();
      const std::string_view rest = line.substr(1);
      const std::size_t comma = rest.find(',');
      HatchPattern pattern;
      if (comma == std::string_view::npos) {
        pattern.name = std::string(trim_text(rest));
      } else {
        pattern.name = std::string(trim_text(rest.substr(0, comma)));
        pattern.description = std::string(trim_text(rest.substr(comma + 1)));
      }
      current = std::move(pattern);
      return;
    }
    // Lines before the first star line belong to no pattern.
    if (!current) return;
    if (std::optional<PatFamily> family = parse_family(line)) current->families.push_back(std::move(*family));
  });
  // No star line follows the last pattern, so it is closed here.
  finish();
  return patterns;
}

const std::vector<HatchPattern>& metric_hatch_pattern_library() {
  static const std::vector<HatchPattern> library = parse_hatch_pattern_library(metric_hatch_pattern_text());
  return library;
}

}  // namespace vorn::io
