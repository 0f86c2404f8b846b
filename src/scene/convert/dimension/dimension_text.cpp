/*
 * Writes the text of a dimension: the measured number in the style's units, with prefix, suffix,
 * alternate units and tolerance, or a user's text with the measurement put in for its marks.
 * format_dimension_text chooses the source and passes the measuring step down as a callable, so it
 * runs only where a mark or an empty text asks for it. Numbers are written plainly first; then
 * zeros are dropped and last the decimal separator is exchanged, an order that matters because the
 * zero rules look for a full stop.
 */
#include "scene/convert/dimension/dimension_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/convert/text_support/drawn_text.hpp"
#include "scene/convert/text_compare.hpp"

namespace vorn::entities {

namespace {

constexpr std::string_view kDegree = "\xC2\xB0";       // U+00B0
constexpr std::string_view kPlusMinus = "\xC2\xB1";    // U+00B1
constexpr std::string_view kDiameter = "\xC3\x98";     // U+00D8

// A dimension's text is written piece by piece into one buffer on the stack; every number is
// written straight into it and zeros and separators are mended in place at its end, so the
// returned string is the only allocation. Each helper below appends to the buffer; `start` marks
// where the piece it mends begins.
using Text = fmt::basic_memory_buffer<char, 256>;

void put(Text& out, std::string_view s) { out.append(s.data(), s.data() + s.size()); }

std::string to_string(const Text& text) { return std::string(text.data(), text.size()); }

// Closes the gap by moving the tail down. Source and target overlap, hence memmove; the erased
// range must lie within the buffer.
void erase(Text& out, std::size_t at, std::size_t count) {
  char* p = out.data();
  std::memmove(p + at, p + at + count, out.size() - at - count);
  out.resize(out.size() - count);
}

// Fixed and scientific notation are exact and locale-free; 400 bytes hold the largest double
// (309 digits) with the 16 decimals allowed at most.
void put_fixed(Text& out, double value, std::uint16_t decimals) {
  char digits[400];
  const auto r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, int{decimals});
  out.append(digits, r.ptr);
}

template <class Integer>
void put_integer(Text& out, Integer n) {
  // Enough for any 64-bit integer, which has at most 20 digits.
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, r.ptr);
}

// Writes the exponent without a plus sign or padding: 1500 with two decimals comes out of to_chars
// as 1.50e+03 and is written as 1.50e3.
void put_scientific(Text& out, double value, std::uint16_t decimals) {
  char digits[400];
  const auto r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, int{decimals});
  const std::string_view text(digits, static_cast<std::size_t>(r.ptr - digits));
  const auto e = text.find('e');
  // Infinity and NaN have no exponent and are passed on as they are.
  if (e == std::string_view::npos) {
    put(out, text);
    return;
  }
  int exponent = 0;
  // from_chars does not accept a leading plus sign, so it is stepped over; a minus is read as part
  // of the number.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
  put(out, text.substr(0, e + 1));
  put_integer(out, exponent);
}

void drop_trailing_zeros(Text& t, std::size_t start) {
  const std::string_view piece(t.data() + start, t.size() - start);
  // Without a decimal point the zeros are part of the whole number, as in 100, and must stay.
  if (piece.find('.') == std::string_view::npos) return;
  std::size_t end = t.size();
  while (end > start && t.data()[end - 1] == '0') --end;
  while (end > start && t.data()[end - 1] == '.') --end;
  t.resize(end);
  // If nothing but a sign is left, as from .000, a zero is put back so that a number remains.
  if (end == start || (end == start + 1 && t.data()[start] == '-')) t.push_back('0');
}

// Turns 0.5 into .5 and -0.5 into -.5. A bare 0 has no point and is kept.
void drop_leading_zero(Text& t, std::size_t start) {
  const std::string_view piece(t.data() + start, t.size() - start);
  if (piece.size() >= 3 && piece.starts_with("-0.")) {
    erase(t, start + 1, 1);
  } else if (piece.size() >= 2 && piece.starts_with("0.")) {
    erase(t, start, 1);
  }
}

// Linear zero flags use bit 8 for trailing and bit 4 for leading zeros; the angular flags below
// use bits 2 and 1 for the same two jobs.
void drop_linear_zeros(Text& t, std::size_t start, std::int16_t zero_flags) {
  if (zero_flags & 8) drop_trailing_zeros(t, start);
  if (zero_flags & 4) drop_leading_zero(t, start);
}

void drop_angular_zeros(Text& t, std::size_t start, std::int16_t zero_flags) {
  if (zero_flags & 2) drop_trailing_zeros(t, start);
  if (zero_flags & 1) drop_leading_zero(t, start);
}

void put_decimal_separator(Text& t, std::size_t start, std::int16_t separator) {
  // Zero, negative codes and 46, the full stop itself, leave the number as written.
  if (separator < 1 || separator == 46) return;
  // A signed 16-bit code of 1 to 32767 always names a character: it never reaches the surrogates,
  // whose would-be codes read as negative and leave the full stop.
  std::string code;
  zaruziru::utf8_append(code, static_cast<char32_t>(separator));
  const std::string_view piece(t.data() + start, t.size() - start);
  if (piece.find('.') == std::string_view::npos) return;
  // A one-byte character is swapped in place, so code 44 turns 2.5 into 2,5. A longer one makes
  // the text grow, so the piece is copied out and written again.
  if (code.size() == 1) {
    std::replace(t.data() + start, t.data() + t.size(), '.', code[0]);
    return;
  }
  Text old;
  put(old, piece);
  t.resize(start);
  for (const char c : std::string_view(old.data(), old.size())) {
    if (c == '.') {
      put(t, code);
    } else {
      t.push_back(c);
    }
  }
}

// Every "<>" of the pattern stands for the body; the body is written once and copied after.
template <class Body>
void put_replacing_marks(Text& out, std::string_view pattern, Body&& body) {
  // The pattern "<> (<>)" with a body of 25 gives 25 (25). A pattern without marks is copied whole
  // and the body never runs.
  std::size_t pos = 0;
  std::size_t first = std::string_view::npos, length = 0;
  while (true) {
    const std::size_t next = pattern.find("<>", pos);
    if (next == std::string_view::npos) break;
    put(out, pattern.substr(pos, next - pos));
    if (first == std::string_view::npos) {
      // Kept as an offset and not a pointer, because the buffer may move to other memory as it
      // grows.
      first = out.size();
      body(out);
      length = out.size() - first;
    } else {
      // The copied range lies in the same buffer, so room is made first; growing during the append
      // would pull the source away from under it.
      out.reserve(out.size() + length);
      out.append(out.data() + first, out.data() + first + length);
    }
    pos = next + 2;
  }
  put(out, pattern.substr(pos));
}

// A style's prefix/suffix pattern: with "<>" the body takes each mark's place, else it is a suffix.
template <class Body>
void put_with_pattern(Text& out, std::string_view pattern, Body&& body) {
  if (pattern.find("<>") != std::string_view::npos) {
    put_replacing_marks(out, pattern, body);
    return;
  }
  // The pattern " mm" around 25 gives 25 mm.
  body(out);
  put(out, pattern);
}

// Converting a double outside the integer's range is undefined in C++, so large values stop at the
// maximum, while negative values and NaN become 0.
std::uint64_t saturating_count(double x) {
  if (!(x > 0.0)) return 0;
  if (x >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(x);
}

// Halving is enough to reduce fully, because the denominator is a power of two: 24/64 becomes 3/8.
void put_reduced_fraction(Text& out, std::uint64_t numerator, std::uint64_t denominator) {
  while (numerator % 2 == 0 && denominator % 2 == 0 && numerator != 0) {
    numerator /= 2;
    denominator /= 2;
  }
  put_integer(out, numerator);
  out.push_back('/');
  put_integer(out, denominator);
}

// Writes feet, inches and fractions, or plain fractions for unit 5. The value 30.25 in sixteenths
// is 484 parts: 2 feet and 100 parts, which are 6 inches and 4/16, so 2'-6 1/4" or, for unit 5, 30
// 1/4.
void put_fraction_text(Text& out, double value, std::int16_t unit, std::int16_t fraction, std::int16_t zero_flags) {
  // Gives denominators from 16 to 1024, whatever precision the style asks for.
  const int k = std::clamp<int>(fraction, 2, 8) + 2;
  const std::uint64_t d = std::uint64_t{1} << k;
  // Rounding once, on the total number of parts, lets it carry: 11.99 in sixteenths is 192 parts,
  // exactly one foot, and not 11 inches and 16/16.
  const std::uint64_t n = saturating_count(std::round(static_cast<double>(d) * std::fabs(value)));
  // No minus sign for a value that rounds to zero.
  if (value < 0.0 && n != 0) out.push_back('-');
  if (unit == 5) {
    const std::uint64_t whole = n / d, num = n % d;
    if (num == 0) {
      put_integer(out, whole);
      return;
    }
    if (whole != 0) {
      put_integer(out, whole);
      out.push_back(' ');
    }
    put_reduced_fraction(out, num, d);
    return;
  }
  const std::uint64_t per_foot = 12 * d;
  const std::uint64_t feet = n / per_foot, r = n % per_foot;
  const std::uint64_t inches = r / d, num = r % d;
  // Zero inches are hidden for flag values 0 and 2, zero feet for 0 and 3. Six inches therefore
  // read 6" with 0 and 0'-6" with 1.
  const bool show_inches = num != 0 || inches != 0 || (zero_flags != 0 && zero_flags != 2);
  const bool show_feet = feet != 0 || (zero_flags != 0 && zero_flags != 3);
  if (show_feet) {
    put_integer(out, feet);
    out.push_back('\'');
  }
  if (show_feet && show_inches) out.push_back('-');
  if (show_inches) {
    put_integer(out, inches);
    if (num != 0) {
      out.push_back(' ');
      put_reduced_fraction(out, num, d);
    }
    out.push_back('"');
  }
  // With both parts hidden, a zero length would leave no text at all.
  if (!show_feet && !show_inches) put(out, "0\"");
}

void put_dimension_number(Text& out, double value, std::int16_t unit, std::uint16_t decimals, std::int16_t fraction,
                          std::int16_t zero_flags) {
  // Holds the digits within the fixed buffers of the helpers.
  decimals = std::min<std::uint16_t>(decimals, 16);
  switch (unit) {
    case 1:
      put_scientific(out, value, decimals);
      return;
    // Feet with decimal inches: 30.5 with two decimals is 2'-6.50".
    case 3: {
      if (value < 0.0) out.push_back('-');
      const double feet = std::trunc(std::fabs(value) / 12.0);
      const double inches = std::fabs(value) - feet * 12.0;
      put_fixed(out, feet, 0);
      put(out, "'-");
      put_fixed(out, inches, decimals);
      out.push_back('"');
      return;
    }
    case 4:
    case 5:
      put_fraction_text(out, value, unit, fraction, zero_flags);
      return;
    default:
      put_fixed(out, value, decimals);
  }
}

// Takes the value in degrees and converts it for radians and gradians. Without a style it writes
// degrees with two decimals.
void put_angular_text(Text& out, double value, const zaruziru::DimStyle* style) {
  const std::uint16_t p = style ? decimal_places(style->dimadec) : 2;
  const std::int16_t z = style ? style->dimazin : 0;
  const std::int16_t unit = style ? style->dimaunit : 0;
  const std::size_t start = out.size();
  if (unit == 3 || unit == 2) {
    put_fixed(out, unit == 3 ? value * 0.017453292519943295 : value / 0.9, p);
    // Zeros go before the unit letter is added, since the helper looks at the end of the buffer.
    drop_angular_zeros(out, start, z);
    out.push_back(unit == 3 ? 'r' : 'g');
    return;
  }
  // Degrees, minutes and seconds: each whole part is cut off and the rest multiplied by 60, so
  // only the seconds carry decimals.
  if (unit == 1) {
    if (value < 0.0) out.push_back('-');
    const double x = std::fabs(value);
    const double d = std::floor(x);
    const double m = std::floor((x - d) * 60.0);
    const double s = ((x - d) * 60.0 - m) * 60.0;
    put_fixed(out, d, 0);
    put(out, kDegree);
    put_fixed(out, m, 0);
    out.push_back('\'');
    put_fixed(out, s, p);
    out.push_back('"');
    if ((z & 4) != 0 && d == 0.0) {
      std::size_t first = start;
      while (first < out.size() && out.data()[first] == '0') ++first;
      erase(out, start, first - start);
      const std::string_view rest(out.data() + start, out.size() - start);
      if (const auto deg = rest.find(kDegree); deg != std::string_view::npos) erase(out, start + deg, kDegree.size());
    }
    return;
  }
  put_fixed(out, value, p);
  drop_angular_zeros(out, start, z);
  put(out, kDegree);
}

void put_tolerance_number(Text& out, double value, const zaruziru::DimStyle& style) {
  const std::size_t start = out.size();
  put_fixed(out, value, decimal_places(style.dimtdec));
  drop_linear_zeros(out, start, style.dimtzin);
}

// Scales the tolerance by the alternate factor, then mends zeros and separator: 0.1 with a factor
// of 25.4 is 2.54.
void put_alternate_tolerance(Text& out, double value, const zaruziru::DimStyle& style) {
  const std::size_t start = out.size();
  put_fixed(out, value * style.dimaltf, decimal_places(style.dimalttd));
  drop_linear_zeros(out, start, style.dimalttz);
  put_decimal_separator(out, start, style.dimdsep);
}

// A zero tolerance is not symmetric, so that no plus-minus sign is written in front of 0.
bool is_symmetric_tolerance(double tp, double tm) { return std::fabs(tp) > 1e-12 && std::fabs(tp - tm) < 1e-12; }
bool is_deviation_tolerance(double tp, double tm) { return std::fabs(tp) > 1e-12 || std::fabs(tm) > 1e-12; }

// Writes the tolerance part and says whether there is one.
bool put_tolerance_text(Text& out, double m, const zaruziru::DimStyle* style, bool angular) {
  // Writes nothing in the cases where it returns false; format_dimension_text relies on that.
  if (!style) return false;
  const double tp = style->dimtp, tm = style->dimtm;
  // Limits come before the tolerance switch here. A measurement of 10 with 0.2 up and 0.1 down
  // reads 10.2/9.9 when trailing zeros are dropped.
  if (style->dimlim) {
    put_tolerance_number(out, m + tp, *style);
    out.push_back('/');
    put_tolerance_number(out, m - tm, *style);
    return true;
  }
  if (!style->dimtol) return false;
  const std::string_view unit = angular ? kDegree : std::string_view();
  if (is_symmetric_tolerance(tp, tm)) {
    put(out, kPlusMinus);
    put_tolerance_number(out, tp, *style);
    put(out, unit);
    return true;
  }
  if (is_deviation_tolerance(tp, tm)) {
    // Both values are stored as amounts and the signs are written around them, giving for example
    // +0.2 / -0.1.
    out.push_back('+');
    put_tolerance_number(out, tp, *style);
    put(out, unit);
    put(out, " / -");
    put_tolerance_number(out, tm, *style);
    put(out, unit);
    return true;
  }
  return false;
}

void put_alternate_number(Text& out, double measurement, const zaruziru::DimStyle& style) {
  const double tp = style.dimtp, tm = style.dimtm;
  // Here limits apply only when the tolerance switch is off.
  if (!style.dimtol && style.dimlim) {
    put_alternate_tolerance(out, measurement + tp, style);
    out.push_back('/');
    put_alternate_tolerance(out, measurement - tm, style);
    return;
  }
  double alt = style.dimaltf * measurement;
  // Rounds to the nearest multiple; the check keeps an unset step from becoming a division by
  // zero.
  if (style.dimaltrnd > 1e-12) alt = std::round(alt / style.dimaltrnd) * style.dimaltrnd;
  const std::size_t start = out.size();
  put_dimension_number(out, alt, style.dimaltu, decimal_places(style.dimaltd), style.dimfrac, style.dimaltz);
  drop_linear_zeros(out, start, style.dimaltz);
  put_decimal_separator(out, start, style.dimdsep);
  if (!style.dimtol) return;
  if (is_symmetric_tolerance(tp, tm)) {
    put(out, kPlusMinus);
    put_alternate_tolerance(out, tp, style);
  } else if (is_deviation_tolerance(tp, tm)) {
    put(out, " +");
    put_alternate_tolerance(out, tp, style);
    put(out, " / -");
    put_alternate_tolerance(out, tm, style);
  }
}

void put_primary_text(Text& out, const zaruziru::Dimension& dimension, const zaruziru::DimStyle* style, double m,
                      bool angular) {
  if (angular) {
    put_angular_text(out, m, style);
    return;
  }
  double value = m;
  if (style) {
    // A scale factor of zero counts as 1, so it cannot turn every length into 0.
    value = m * (std::fabs(style->dimlfac) < 1e-12 ? 1.0 : style->dimlfac);
    // With a step of 0.25, a value of 10.3 becomes 10.25.
    if (style->dimrnd > 1e-12) value = std::round(value / style->dimrnd) * style->dimrnd;
  }
  // The mark is written before start is taken, so the zero rules see the number alone and still
  // find a leading 0.
  if (dimension.get_kind<zaruziru::RadiusDimension>() || dimension.get_kind<zaruziru::LargeRadialDimension>()) {
    out.push_back('R');
  } else if (dimension.get_kind<zaruziru::DiameterDimension>()) {
    put(out, kDiameter);
  }
  // Without a style the number is decimal with four places, trailing zeros dropped and a full
  // stop, so 25.4 is written 25.4.
  const std::int16_t unit = style ? style->dimlunit : 2;
  const std::uint16_t decimals = style ? decimal_places(style->dimdec) : 4;
  const std::int16_t fraction = style ? style->dimfrac : 0;
  const std::int16_t zin = style ? style->dimzin : 8;
  const std::int16_t separator = style ? style->dimdsep : 46;
  const std::size_t start = out.size();
  put_dimension_number(out, value, unit, decimals, fraction, zin);
  drop_linear_zeros(out, start, zin);
  put_decimal_separator(out, start, separator);
}

// The measured text: the primary text in its prefix/suffix pattern, then the alternate units.
void put_measured_text(Text& out, const zaruziru::Dimension& dimension, const zaruziru::DimStyle* style, double m,
                       bool angular) {
  const auto primary = [&](Text& o) { put_primary_text(o, dimension, style, m, angular); };
  if (style && !style->dimpost.empty()) {
    put_with_pattern(out, style->dimpost, primary);
  } else {
    primary(out);
  }
  // Angles have no alternate units. For lengths they follow in brackets, as in 2 [50.8] with a
  // factor of 25.4 and trailing zeros dropped.
  if (angular || !style || !style->dimalt) return;
  put(out, " [");
  const auto alternate = [&](Text& o) { put_alternate_number(o, m, *style); };
  if (!style->dimapost.empty()) {
    put_with_pattern(out, style->dimapost, alternate);
  } else {
    alternate(out);
  }
  out.push_back(']');
}

}  // namespace

// Keeps a negative style value from turning into a huge unsigned count.
std::uint16_t decimal_places(std::int16_t decimals) { return static_cast<std::uint16_t>(std::clamp<int>(decimals, 0, 16)); }

// An arc dimension is not among these, so its value is formatted as a length.
bool is_angular_dimension(const zaruziru::Dimension& d) {
  return d.get_kind<zaruziru::Angular2LineDimension>() || d.get_kind<zaruziru::Angular3PointDimension>();
}

// The tolerance part alone; no value means there is none to show, which is not the same as an
// empty string.
std::optional<std::string> dimension_tolerance_text(double m, const zaruziru::DimStyle* style, bool angular) {
  Text t;
  if (!put_tolerance_text(t, m, style, angular)) return std::nullopt;
  return to_string(t);
}

std::optional<std::string> format_dimension_text(const zaruziru::Dimension& dimension, const zaruziru::DimStyle* style) {
  const double m = dimension.measurement();
  const bool angular = is_angular_dimension(dimension);
  const auto measured = [&](Text& o) { put_measured_text(o, dimension, style, m, angular); };
  Text out;
  // A replacement text wins over the file's override (DXF 1); a blank replacement hides the text,
  // a blank override keeps the measurement.
  const auto& base = dimension.base();
  // In either text each "<>" is filled with the measured text, so a text without marks replaces
  // the measurement altogether.
  if (base.replacement_text) {
    if (convert::trim_text(*base.replacement_text).empty()) return std::nullopt;
    put_replacing_marks(out, text::drawn_text(*base.replacement_text), measured);
  } else if (!convert::trim_text(base.text).empty()) {
    put_replacing_marks(out, text::drawn_text(base.text), measured);
  } else {
    measured(out);
  }
  // The space is written on trial and taken back if no tolerance follows, which saves a second
  // buffer.
  out.push_back(' ');
  if (!put_tolerance_text(out, m, style, angular)) out.resize(out.size() - 1);
  return to_string(out);
}

}  // namespace vorn::entities
