#pragma once

// The readers of the panels' numeric text fields. Numbers are written the plain decimal way (a
// sign, digits with an optional point, an optional exponent; the words inf, infinity and nan in
// any letter case), independent of the process locale.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::previewer {

// The text without the white space at both ends.
std::string_view trim_field(std::string_view text);

// The whole text as a double or a single; none when it is not a number. Not trimmed.
std::optional<double> parse_double(std::string_view text);
std::optional<float> parse_single(std::string_view text);

// An unsigned decimal: an optional "+", then digits only, without overflow. Not trimmed.
std::optional<std::uint64_t> parse_unsigned(std::string_view text);

// A field that must hold a number greater than zero; the error names the field by its label
// ("{label} must be a number", "{label} must be greater than zero").
std::expected<double, std::string> parse_number_field(std::string_view text, std::string_view label);

// A value greater than zero that is neither infinite nor a number.
bool is_finite_positive(double value);

// The field's number when it is finite and greater than zero, else 0.
double positive_or_zero(std::string_view text);

// A mosaic grid size: trimmed, unsigned, 1 to 16.
std::optional<std::uint64_t> parse_grid_count(std::string_view text);

}  // namespace vorn::previewer
