#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/entities/any_entity.hpp"

namespace zaruziru {

struct DateTimeParts {
  std::int64_t year = 0;
  std::int32_t month = 1;
  std::int32_t day = 1;
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;
  bool operator==(const DateTimeParts&) const = default;
};

// Julian date to calendar date and time (proleptic Gregorian, UTC); a date of zero or less gives
// year 0, January 1, 00:00:00.
DateTimeParts julian_to_date_time(double julian_date);
// Days since 1970-01-01 (rounded down) of a Julian date, as the conversion above counts them.
std::int64_t julian_day_number(double julian_date);

// Date picture of drawing-variable fields: yyyy, MM, dd, HH, mm, ss, yy, replaced in this order.
std::string format_field_date(const DateTimeParts& parts, std::string_view picture);

// Plain decimal with exactly `precision` digits after the point, correctly rounded; "NaN", "inf",
// "-inf" for the special values. With strip_zeros, trailing zeros and then a trailing point go.
std::string format_fixed(double value, unsigned precision, bool strip_zeros);

// Integers below 10^15 without a point; otherwise the shortest plain decimal that reads back as
// the same value, never with an exponent.
std::string format_number_text(double value);

// A property of an object, as object-property fields read it.
struct ObjectPropertyValue {
  enum class Kind : std::uint8_t { None, Number, Point };
  Kind kind = Kind::None;
  double number = 0.0;
  Vector3 point;

  static ObjectPropertyValue none() { return {}; }
  static ObjectPropertyValue of_number(double n) { return {Kind::Number, n, {}}; }
  static ObjectPropertyValue of_point(Vector3 p) { return {Kind::Point, 0.0, p}; }
};

// Area, Center, Radius, Diameter, Circumference, Length, Perimeter, StartPoint, EndPoint of LINE,
// CIRCLE, ARC and ELLIPSE entities.
ObjectPropertyValue object_property_value(const AnyEntity& entity, std::string_view property);

// Number format codes %pr (precision), %ps[prefix,suffix] and %zs (strip zeros). Nothing when the
// precision cannot be written.
std::optional<std::string> format_property_value(const ObjectPropertyValue& value, std::string_view format);

}  // namespace zaruziru
