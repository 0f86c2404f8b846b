#pragma once

#include <expected>
#include <string>

namespace keelspan {

// The kernel's distance tolerance in curve units: finite and greater than 0.
class DeviationTolerance {
 public:
  // Refuses a value that is not finite and positive with "tolerance must be finite and positive,
  // got {value}".
  static std::expected<DeviationTolerance, std::string> create(double value);

  double value() const { return value_; }

 private:
  explicit DeviationTolerance(double value) : value_(value) {}
  double value_;
};

// A number in its shortest decimal form without an exponent, as messages print it: "0", "-1.5",
// "0.0001", "NaN", "inf", "-inf".
std::string shortest_decimal(double value);

}  // namespace keelspan
