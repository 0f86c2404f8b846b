#include "io/libraries/library_text.hpp"

#include <charconv>
#include <limits>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::io {

void for_each_trimmed_line(std::string_view text, const std::function<void(std::string_view)>& line) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view piece = text.substr(0, end);
    if (end != std::string_view::npos && !piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    line(trim_text(piece));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

std::vector<std::string_view> split_at_commas(std::string_view text) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t comma = text.find(',');
    fields.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return fields;
    text.remove_prefix(comma + 1);
  }
}

std::string_view trim_text(std::string_view text) { return zaruziru::trim_unicode_whitespace(text); }

std::optional<float> parse_library_float(std::string_view text) {
  // from_chars takes a minus but no plus; a plus followed by another sign stays an error.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  const char* const last = text.data() + text.size();
  float value = 0.0f;
  const auto [end, ec] = std::from_chars(text.data(), last, value);
  if (end != last) return std::nullopt;
  if (ec == std::errc{}) return value;
  if (ec != std::errc::result_out_of_range) return std::nullopt;
  // A number beyond the float's range is infinite, one too small for it is zero, as when the
  // number is rounded to the nearest float.
  double wide = 0.0;
  const auto [wide_end, wide_ec] = std::from_chars(text.data(), last, wide);
  if (wide_end == last && wide_ec == std::errc{}) return static_cast<float>(wide);
  const bool negative = text.front() == '-';
  const std::size_t exponent = text.find_first_of("eE");
  const bool tiny = exponent != std::string_view::npos && exponent + 1 < text.size() && text[exponent + 1] == '-';
  const float magnitude = tiny ? 0.0f : std::numeric_limits<float>::infinity();
  return negative ? -magnitude : magnitude;
}

}  // namespace vorn::io
