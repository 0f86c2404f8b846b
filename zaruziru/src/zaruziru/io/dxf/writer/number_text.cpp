/*
 * Turns doubles and integers into the characters of DXF value lines. Each formatter writes at the
 * caller's pointer, adds no terminating zero and returns the position just past its last
 * character, so a caller gets the length by subtraction. No state is kept between calls. Doubles
 * take the fixed or the scientific path by magnitude, and the scientific one has its exponent
 * shortened in place.
 */
#include "zaruziru/io/dxf/writer/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace zaruziru::dxf_number_text {

namespace {

constexpr double kPlainBelow = 1e15;
constexpr double kPlainFrom = 1e-15;

// to_chars writes the exponent as "e+15" or "e-05": DXF takes "e15" and "e-5".
char* tidy_exponent(char* begin, char* end) {
  char* e = static_cast<char*>(std::memchr(begin, 'e', static_cast<std::size_t>(end - begin)));
  if (!e) return end;
  char* digits = e + 1;
  char* write = digits;
  if (*digits == '+') {
    ++digits;
  } else if (*digits == '-') {
    ++digits;
    // The minus sign stays, so the digits land after it; a plus sign is overwritten by them:
    // "e+15" becomes "e15".
    ++write;
  }
  while (digits + 1 < end && *digits == '0') ++digits;
  const auto n = static_cast<std::size_t>(end - digits);
  // Source and target can overlap, hence memmove.
  std::memmove(write, digits, n);
  return write + n;
}

}  // namespace

char* format_double(char* out, double value) {
  if (!std::isfinite(value)) {
    std::memcpy(out, "0.0", 3);
    return out + 3;
  }
  char* const limit = out + kMaxNumberChars;
  const double magnitude = std::fabs(value);
  if (value == 0.0 || (magnitude >= kPlainFrom && magnitude < kPlainBelow)) {
    // Below 1e15 the shortest fixed form has at most 16 integer digits, and from 1e-15 on at most
    // 15 leading zeros before 17 significant digits: it fits the field.
    auto [end, ec] = std::to_chars(out, limit, value, std::chars_format::fixed);
    bool has_point = false;
    for (const char* p = out; p < end; ++p) has_point |= *p == '.';
    if (!has_point) {
      end[0] = '.';
      end[1] = '0';
      end += 2;
    }
    return end;
  }
  auto [end, ec] = std::to_chars(out, limit, value, std::chars_format::scientific, 16);
  return tidy_exponent(out, end);
}

char* format_integer(char* out, std::int64_t value) {
  return std::to_chars(out, out + kMaxNumberChars, value).ptr;
}

// `out` needs room for the larger of `width` and the number's own length. With width 6, 42 gives
// four spaces and "42".
char* format_integer_aligned(char* out, std::int64_t value, int width) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto n = static_cast<int>(end - digits);
  for (int pad = width - n; pad > 0; --pad) *out++ = ' ';
  std::memcpy(out, digits, static_cast<std::size_t>(n));
  return out + n;
}

char* format_hex(char* out, std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char digits[16];
  int n = 0;
  // Digits come out lowest first and are reversed below; testing after the first round makes 0
  // give "0".
  do {
    digits[n++] = kDigits[value & 15];
    value >>= 4;
  } while (value != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

}  // namespace zaruziru::dxf_number_text
