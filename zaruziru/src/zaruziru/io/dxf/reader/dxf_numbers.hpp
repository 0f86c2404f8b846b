#pragma once

// The number forms that DXF writers use almost always, parsed inline in the pair readers' loops.

#include <cstdint>
#include <optional>
#include <string_view>

#include "zaruziru/io/dxf/reader/dxf_pair.hpp"

namespace zaruziru {

namespace dxf_numbers {

inline constexpr double kExactPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Plain decimals ("-12.375") whose digits form an integer of at most 2^53: the digits and the power of ten
// are both exact doubles, so one division gives the correctly rounded value, the same that
// from_chars gives. Anything else (exponents, long mantissas, words) is left to from_chars.
inline std::optional<double> parse_simple_decimal(std::string_view text) {
  const char* p = text.data();
  const char* const e = p + text.size();
  bool negative = false;
  if (p < e && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  std::uint64_t mantissa = 0;
  unsigned d;
  const char* int_start = p;
  while (p < e && (d = static_cast<unsigned>(*p - '0')) <= 9) {
    mantissa = mantissa * 10 + d;
    ++p;
  }
  const auto int_digits = static_cast<std::size_t>(p - int_start);
  std::size_t fraction_digits = 0;
  if (p < e && *p == '.') {
    const char* fraction_start = ++p;
    while (p < e && (d = static_cast<unsigned>(*p - '0')) <= 9) {
      mantissa = mantissa * 10 + d;
      ++p;
    }
    fraction_digits = static_cast<std::size_t>(p - fraction_start);
  }
  // 19 digits cannot overflow; the mantissa must be exact as a double.
  if (p != e || int_digits + fraction_digits == 0 || int_digits + fraction_digits > 19 ||
      mantissa > (std::uint64_t{1} << 53) || fraction_digits > 22)
    return std::nullopt;
  double value = static_cast<double>(mantissa) / kExactPowersOf10[fraction_digits];
  return negative ? -value : value;
}

}  // namespace dxf_numbers

// The common forms of number texts, parsed without trimming or library calls: ASCII blanks around
// the number, at most 18 integer digits, plain decimals of at most 15 significant digits. True
// with the value set when the text had such a form (the value is then exactly what the general
// rules give); false when the general rules must decide. Only for the numeric value kinds.
inline bool parse_common_number(DxfValueKind kind, std::string_view text, DxfValue& out) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  if (begin == end) return false;
  std::string_view core = text.substr(begin, end - begin);
  switch (kind) {
    case DxfValueKind::Byte:
    case DxfValueKind::Int16:
    case DxfValueKind::Int32:
    case DxfValueKind::Int64:
    case DxfValueKind::Bool: {
      std::size_t i = 0;
      bool negative = false;
      if (core[0] == '-' || core[0] == '+') {
        negative = core[0] == '-';
        i = 1;
      }
      if (i == core.size() || core.size() - i > 18) return false;
      std::uint64_t magnitude = 0;
      for (; i < core.size(); ++i) {
        auto d = static_cast<unsigned>(core[i] - '0');
        if (d > 9) return false;
        magnitude = magnitude * 10 + d;
      }
      auto v = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
      if (kind != DxfValueKind::Bool) {
        out = DxfValue::of_integer(v);
      } else {
        if (v < INT32_MIN || v > INT32_MAX) return false;
        out = DxfValue::of_bool(v != 0);
      }
      return true;
    }
    case DxfValueKind::Double:
      if (auto d = dxf_numbers::parse_simple_decimal(core)) {
        out = DxfValue::of_double(*d);
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace zaruziru
