#include "keelspan/geom2d/deviation.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace keelspan {

std::string shortest_decimal(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0.0 ? "-inf" : "inf";
  // The longest fixed form of a double: sign, 309 integer digits, point and 17 fraction digits
  // (the smallest subnormal needs over 300 fraction digits, hence the margin).
  std::array<char, 800> buffer;
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return std::string(buffer.data(), result.ptr);
}

std::expected<DeviationTolerance, std::string> DeviationTolerance::create(double value) {
  if (value > 0.0 && std::isfinite(value)) return DeviationTolerance(value);
  return std::unexpected("tolerance must be finite and positive, got " + shortest_decimal(value));
}

}  // namespace keelspan
