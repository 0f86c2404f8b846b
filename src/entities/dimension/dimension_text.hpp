#pragma once

// The text a dimension shows: its measurement formatted by the dimension style (unit kinds, zero
// suppression, separators, prefixes, suffixes, alternate units, tolerances and limits), or the text
// the drawing supplies instead.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "entities/records/dimensions.hpp"
#include "tables/table_entries.hpp"

namespace vorn::entities {

std::optional<std::string> format_dimension_text(const zaruziru::Dimension& dimension,
                                                 const zaruziru::DimStyle* style);

std::string format_dimension_number(double value, std::int16_t unit, std::uint16_t decimals, std::int16_t fraction,
                                    std::int16_t zero_flags);
std::string suppress_linear_zeros(std::string text, std::int16_t zero_flags);
std::string suppress_angular_zeros(std::string text, std::int16_t zero_flags);
std::string suppress_trailing_zeros(std::string text);
std::string suppress_leading_zero(std::string text);
std::string apply_decimal_separator(std::string text, std::int16_t separator);

std::optional<std::string> dimension_tolerance_text(double measurement, const zaruziru::DimStyle* style, bool angular);
std::string format_alternate_tolerance(double value, const zaruziru::DimStyle& style);

// Decimal places as a count of 0 to 16 (negative counts are 0).
std::uint16_t decimal_places(std::int16_t decimals);

// The text of an angle in degrees in the style's angular unit.
std::string angular_dimension_text(double degrees, const zaruziru::DimStyle* style);

bool is_angular_dimension(const zaruziru::Dimension& dimension);

}  // namespace vorn::entities
