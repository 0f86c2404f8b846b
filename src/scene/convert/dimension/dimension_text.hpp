#pragma once

// The text a dimension shows: its measurement formatted by the dimension style (unit kinds, zero
// suppression, separators, prefixes, suffixes, alternate units, tolerances and limits), or the text
// the drawing supplies instead.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zaruziru/entities/records/dimensions.hpp"
#include "zaruziru/tables/table_entries.hpp"

namespace vorn::entities {

// A dimension's text is its measurement with a prefix, suffix, tolerances or a short remark. Longer
// texts come only from damaged records (a style whose suffix was read from other data): drawn from
// the dimension's own points they would lay thousands of glyphs out in one line, so they are left out.
inline constexpr std::size_t kMaxDrawnDimensionTextCharacters = 1000;

std::optional<std::string> format_dimension_text(const zaruziru::Dimension& dimension,
                                                 const zaruziru::DimStyle* style);

// The tolerance or limits part alone (what follows the measured text), or none without one.
std::optional<std::string> dimension_tolerance_text(double measurement, const zaruziru::DimStyle* style, bool angular);

// Decimal places as a count of 0 to 16 (negative counts are 0).
std::uint16_t decimal_places(std::int16_t decimals);

bool is_angular_dimension(const zaruziru::Dimension& dimension);

}  // namespace vorn::entities
