#include "zaruziru/basic_types/number_text.hpp"

#include <charconv>
#include <algorithm>
#include <limits>
#include <optional>

namespace zaruziru {

namespace {

// The decimal order of magnitude of a well-formed number text (the power of ten of its first
// significant digit, plus one): what tells an overflow from an underflow. A text of zeros gives the
// lowest order.
long long decimal_order(std::string_view text) {
  constexpr long long kLimit = 1'000'000'000;
  std::size_t e = text.find_first_of("eE");
  std::string_view mantissa = text.substr(0, e);
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = text.substr(e + 1);
    bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    for (char c : digits) exponent = std::min(kLimit, exponent * 10 + (c - '0'));
    if (negative) exponent = -exponent;
  }
  long long integer_digits = 0;
  long long position = 0;
  std::optional<long long> first;
  bool after_point = false;
  for (char c : mantissa) {
    if (c == '.') {
      after_point = true;
      continue;
    }
    if (c < '0' || c > '9') continue;
    if (!after_point) ++integer_digits;
    if (c != '0' && !first) first = position;
    ++position;
  }
  if (!first) return -kLimit;
  return integer_digits - *first + exponent;
}

}  // namespace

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
    bool tiny = decimal_order(text) < 0;
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (ec != std::errc{}) return std::nullopt;
  return value;
}

}  // namespace zaruziru
