#pragma once

// Small pieces shared by the readers of linetype and hatch pattern files: lines split at line feeds
// (one carriage return before each dropped) and trimmed, fields split at commas, and 32-bit floats
// in the usual decimal form with an optional sign.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace vorn::io {

// Calls `line` with each line of the text, trimmed of white space at both ends.
void for_each_trimmed_line(std::string_view text, const std::function<void(std::string_view)>& line);

// The text split at every comma (an empty text gives one empty field).
std::vector<std::string_view> split_at_commas(std::string_view text);

std::string_view trim_text(std::string_view text);

// The whole text as a 32-bit float: optional sign, digits with an optional fraction and exponent.
std::optional<float> parse_library_float(std::string_view text);

}  // namespace vorn::io
