#include "zaruziru/fields/field_format.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/fields/field_limits.hpp"

namespace zaruziru {

namespace {

std::int64_t saturate_to_int64(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

std::int64_t seconds_since_epoch(double julian_date) {
  return saturate_to_int64(std::round((julian_date - 2440587.5) * 86400.0));
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Proleptic Gregorian date of a day count from 1970-01-01, over 400-year eras of 146097 days.
void civil_from_days(std::int64_t days, std::int64_t& year, std::int32_t& month, std::int32_t& day) {
  days += 719468;  // days from 0000-03-01 to 1970-01-01
  const std::int64_t era = floor_div(days, 146097);
  const std::int64_t day_of_era = days - era * 146097;                                   // [0, 146096]
  const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;                       // March = 0
  day = static_cast<std::int32_t>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  month = static_cast<std::int32_t>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
}

void replace_all(std::string& text, std::string_view token, std::string_view with) {
  std::size_t pos = 0;
  while ((pos = text.find(token, pos)) != std::string::npos) {
    text.replace(pos, token.size(), with);
    pos += with.size();
  }
}

std::string special_value_text(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-inf" : "inf";
}

}  // namespace

std::int64_t julian_day_number(double julian_date) { return floor_div(seconds_since_epoch(julian_date), 86400); }

DateTimeParts julian_to_date_time(double julian_date) {
  DateTimeParts parts;
  if (!(julian_date > 0.0)) {
    if (std::isnan(julian_date)) {
      // Not a number is not "zero or less": it converts as 0 seconds since 1970.
    } else {
      return parts;
    }
  }
  const std::int64_t seconds = seconds_since_epoch(julian_date);
  const std::int64_t days = floor_div(seconds, 86400);
  const std::int64_t second_of_day = seconds - days * 86400;
  civil_from_days(days, parts.year, parts.month, parts.day);
  parts.hour = static_cast<std::int32_t>(second_of_day / 3600);
  parts.minute = static_cast<std::int32_t>((second_of_day % 3600) / 60);
  parts.second = static_cast<std::int32_t>(second_of_day % 60);
  return parts;
}

std::string format_field_date(const DateTimeParts& p, std::string_view picture) {
  std::string text(picture);
  replace_all(text, "yyyy", fmt::format("{:04}", p.year));
  replace_all(text, "MM", fmt::format("{:02}", p.month));
  replace_all(text, "dd", fmt::format("{:02}", p.day));
  replace_all(text, "HH", fmt::format("{:02}", p.hour));
  replace_all(text, "mm", fmt::format("{:02}", p.minute));
  replace_all(text, "ss", fmt::format("{:02}", p.second));
  std::int64_t yy = p.year % 100;
  replace_all(text, "yy", fmt::format("{:02}", yy < 0 ? -yy : yy));
  return text;
}

std::string format_fixed(double value, unsigned precision, bool strip_zeros) {
  if (!std::isfinite(value)) return special_value_text(value);
  // A double has at most 309 integer digits.
  std::string buffer(precision + 330, '\0');
  auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, static_cast<int>(precision));
  if (ec != std::errc()) return special_value_text(value);
  buffer.resize(static_cast<std::size_t>(end - buffer.data()));
  if (strip_zeros && buffer.find('.') != std::string::npos) {
    while (!buffer.empty() && buffer.back() == '0') buffer.pop_back();
    while (!buffer.empty() && buffer.back() == '.') buffer.pop_back();
  }
  return buffer;
}

std::string format_number_text(double value) {
  if (!std::isfinite(value)) return special_value_text(value);
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
    std::int64_t i = static_cast<std::int64_t>(value);
    return std::to_string(i);
  }
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
  if (ec != std::errc()) return special_value_text(value);
  return std::string(buffer, end);
}

ObjectPropertyValue object_property_value(const AnyEntity& entity, std::string_view property) {
  using V = ObjectPropertyValue;
  constexpr double pi = std::numbers::pi;
  if (const auto* line = entity.get_if<Line>()) {
    if (property == "Center") return V::of_point((line->start + line->end) * 0.5);
    if (property == "Length" || property == "Perimeter") return V::of_number((line->end - line->start).length());
    if (property == "StartPoint") return V::of_point(line->start);
    if (property == "EndPoint") return V::of_point(line->end);
    return V::none();
  }
  if (const auto* circle = entity.get_if<Circle>()) {
    const double r = circle->radius;
    if (property == "Area") return V::of_number(pi * r * r);
    if (property == "Center") return V::of_point(circle->center);
    if (property == "Radius") return V::of_number(r);
    if (property == "Diameter") return V::of_number(2.0 * r);
    if (property == "Circumference" || property == "Length" || property == "Perimeter")
      return V::of_number(2.0 * pi * r);
    return V::none();
  }
  if (const auto* arc = entity.get_if<Arc>()) {
    const double r = arc->radius;
    if (property == "Center") return V::of_point(arc->center);
    if (property == "Radius") return V::of_number(r);
    if (property == "Diameter") return V::of_number(2.0 * r);
    if (property == "Circumference") return V::of_number(2.0 * pi * r);
    if (property == "Length" || property == "Perimeter") {
      double sweep = arc->end_angle - arc->start_angle;
      // Bounded: a sweep of many turns below zero is not a real arc, but must not loop for long.
      for (int i = 0; sweep < 0.0 && i < 1000000; ++i) sweep += 2.0 * pi;
      return V::of_number(r * sweep);
    }
    return V::none();
  }
  if (const auto* ellipse = entity.get_if<Ellipse>()) {
    if (property == "Center") return V::of_point(ellipse->center);
    return V::none();
  }
  return V::none();
}

std::optional<std::string> format_property_value(const ObjectPropertyValue& value, std::string_view format) {
  unsigned long long precision = 4;
  if (auto pos = format.find("%pr"); pos != std::string_view::npos) {
    std::string_view rest = format.substr(pos + 3);
    std::size_t n = 0;
    while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') ++n;
    unsigned long long parsed = 0;
    if (n > 0) {
      auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + n, parsed);
      if (ec == std::errc()) precision = parsed;
    }
  }
  if (precision > kMaxFieldPrecision) return std::nullopt;
  std::string prefix, suffix;
  if (auto open = format.find("%ps["); open != std::string_view::npos) {
    auto close = format.find(']', open + 4);
    if (close != std::string_view::npos) {
      std::string_view inner = format.substr(open + 4, close - open - 4);
      auto comma = inner.find(',');
      prefix = inner.substr(0, comma);
      if (comma != std::string_view::npos) suffix = inner.substr(comma + 1);
    }
  }
  const bool strip = format.find("%zs") != std::string_view::npos;
  const auto p = static_cast<unsigned>(precision);
  switch (value.kind) {
    case ObjectPropertyValue::Kind::None: return std::nullopt;
    case ObjectPropertyValue::Kind::Number: return prefix + format_fixed(value.number, p, strip) + suffix;
    case ObjectPropertyValue::Kind::Point: {
      const char first = prefix.empty() ? '\0' : prefix.front();
      if (first == 'X' || first == 'x') return prefix + format_fixed(value.point.x, p, strip) + suffix;
      if (first == 'Y' || first == 'y') return prefix + format_fixed(value.point.y, p, strip) + suffix;
      if (first == 'Z' || first == 'z') return prefix + format_fixed(value.point.z, p, strip) + suffix;
      return prefix + format_fixed(value.point.x, p, strip) + "," + format_fixed(value.point.y, p, strip) + suffix;
    }
  }
  return std::nullopt;
}

}  // namespace zaruziru
