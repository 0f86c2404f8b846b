#include "document/number_text.hpp"

#include <charconv>
#include <limits>

namespace zaruziru {

std::optional<double> parse_decimal_real(std::string_view text) {
  // from_chars takes '-' but not '+'; a second sign after '+' stays an error.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  double value = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (end != text.data() + text.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    bool negative = text.front() == '-';
    std::size_t e = text.find_first_of("eE");
    bool tiny;
    if (e != std::string_view::npos) {
      tiny = e + 1 < text.size() && text[e + 1] == '-';
    } else {
      // Without an exponent only a long run of zeros after the point can underflow.
      std::size_t first = text.find_first_not_of("+-0");
      tiny = first == std::string_view::npos || text[first] == '.';
    }
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (ec != std::errc{}) return std::nullopt;
  return value;
}

}  // namespace zaruziru
