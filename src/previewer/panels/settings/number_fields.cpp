#include "previewer/panels/settings/number_fields.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace vorn::previewer {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The decimal order of magnitude of a number text that the conversion found out of range: above
// zero it overflowed, otherwise it underflowed. `text` has no sign and is a well-formed decimal.
bool overflows(std::string_view text) {
  const std::size_t e = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, e);
  std::int64_t exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = text.substr(e + 1);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
      negative = digits.front() == '-';
      digits.remove_prefix(1);
    }
    // Exponents beyond any double saturate; their size alone decides.
    for (const char c : digits) {
      exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), std::int64_t{1} << 40);
    }
    if (negative) exponent = -exponent;
  }
  // Position of the first significant digit relative to the point.
  const std::size_t point = mantissa.find('.');
  const std::size_t integer_digits = point == std::string_view::npos ? mantissa.size() : point;
  std::int64_t order = 0;
  bool found = false;
  for (std::size_t i = 0; i < mantissa.size(); ++i) {
    if (mantissa[i] == '.' || mantissa[i] == '0') continue;
    order = i < integer_digits ? static_cast<std::int64_t>(integer_digits - i)
                               : -static_cast<std::int64_t>(i - integer_digits - 1);
    found = true;
    break;
  }
  return found && order + exponent > 0;
}

template <class Float>
std::optional<Float> parse_float(std::string_view text) {
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  // The converter alone would also take a second sign, hexadecimal digits after "0x" in no case,
  // and "nan(...)": only plain digits, a point, an exponent or the three words count.
  if (body.empty() || body.front() == '+' || body.front() == '-' || body.find('(') != std::string_view::npos) {
    return std::nullopt;
  }
  Float value{};
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (end != body.data() + body.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    if (!is_digit(body.front()) && body.front() != '.') return std::nullopt;
    value = overflows(body) ? std::numeric_limits<Float>::infinity() : Float{0};
  } else if (ec != std::errc{}) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

std::string_view trim_field(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<double> parse_double(std::string_view text) { return parse_float<double>(text); }

std::optional<float> parse_single(std::string_view text) { return parse_float<float>(text); }

std::optional<std::uint64_t> parse_unsigned(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (!is_digit(c)) return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::expected<double, std::string> parse_number_field(std::string_view text, std::string_view label) {
  const std::optional<double> value = parse_double(trim_field(text));
  if (!value) return std::unexpected(std::string(label) + " must be a number");
  if (!std::isfinite(*value) || !(*value > 0.0)) return std::unexpected(std::string(label) + " must be greater than zero");
  return *value;
}

bool is_finite_positive(double value) { return std::isfinite(value) && value > 0.0; }

double positive_or_zero(std::string_view text) {
  const std::optional<double> value = parse_double(trim_field(text));
  return value && std::isfinite(*value) && *value > 0.0 ? *value : 0.0;
}

std::optional<std::uint64_t> parse_grid_count(std::string_view text) {
  const std::optional<std::uint64_t> value = parse_unsigned(trim_field(text));
  if (!value || *value < 1 || *value > 16) return std::nullopt;
  return value;
}

}  // namespace vorn::previewer
