/*
 * Turns a dimension's measurement into display text in a fixed sequence: scale and round the
 * number, format it by unit, drop zeros, swap the decimal separator, then add the kind's prefix,
 * the style's template and the alternate value. Text supplied by the drawing may then replace or
 * wrap that result, and the tolerance is appended last. Zero suppression looks for a full stop, so
 * it has to run before the separator is swapped. The functions share no state; each takes its
 * settings from the style passed in, and a missing style falls back to built-in defaults.
 */
#include "entities/dimension/dimension_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "document/unicode_text.hpp"
#include "scene/convert/text_compare.hpp"

namespace vorn::entities {

namespace {

constexpr std::string_view kDegree = "\xC2\xB0";       // U+00B0
constexpr std::string_view kPlusMinus = "\xC2\xB1";    // U+00B1
constexpr std::string_view kDiameter = "\xC3\x98";     // U+00D8

std::string fixed(double value, std::uint16_t decimals) { return fmt::format("{:.{}f}", value, decimals); }

// The search resumes after each match, so inserted text is never searched again, even if it
// contains the pattern. The pattern must not be empty: an empty one would match at the same
// position forever.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t next = text.find(from, pos);
    if (next == std::string_view::npos) break;
    out.append(text.substr(pos, next - pos));
    out.append(to);
    pos = next + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

// Rewrites the exponent without its plus sign and padding zeros: 12345 with two decimals is first
// "1.23e+04" and becomes "1.23e4". Infinity and NaN have no exponent and come back as formatted.
std::string scientific(double value, std::uint16_t decimals) {
  const std::string text = fmt::format("{:.{}e}", value, decimals);
  const auto e = text.find('e');
  if (e == std::string::npos) return text;
  int exponent = 0;
  // from_chars does not accept a leading plus, so it is stepped over; a minus is left for it to
  // read.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
  return text.substr(0, e) + "e" + std::to_string(exponent);
}

// Converting a double outside the target's range is undefined, so large values stop at the
// maximum. The negated test also sends NaN to 0.
std::uint64_t saturating_count(double x) {
  if (!(x > 0.0)) return 0;
  if (x >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(x);
}

// Halving is enough to reduce fully because the denominator is a power of two: 8/16 ends as 1/2. A
// zero numerator would stay even, so the loop excludes it.
std::string reduced_fraction(std::uint64_t numerator, std::uint64_t denominator) {
  while (numerator % 2 == 0 && denominator % 2 == 0 && numerator != 0) {
    numerator /= 2;
    denominator /= 2;
  }
  return std::to_string(numerator) + "/" + std::to_string(denominator);
}

// Counts the value in whole fractions of an inch and splits that integer, so rounding carries into
// inches and feet by itself. With fraction 0 the denominator is 16, and 30.5 becomes 488
// sixteenths: unit 5 gives 30 1/2, any other unit gives 2'-6 1/2".
std::string fraction_text(double value, std::int16_t unit, std::int16_t fraction, std::int16_t zero_flags) {
  // The clamp keeps the exponent between 4 and 10, so the denominator runs from 16 to 1024.
  const int k = std::clamp<int>(fraction, 2, 8) + 2;
  const std::uint64_t d = std::uint64_t{1} << k;
  const std::uint64_t n = saturating_count(std::round(static_cast<double>(d) * std::fabs(value)));
  // A negative value that rounds to zero loses its sign, so no "-0" appears.
  const std::string sign = value < 0.0 && n != 0 ? "-" : "";
  if (unit == 5) {
    const std::uint64_t whole = n / d, num = n % d;
    if (num == 0) return sign + std::to_string(whole);
    const std::string f = reduced_fraction(num, d);
    return whole != 0 ? sign + std::to_string(whole) + " " + f : sign + f;
  }
  const std::uint64_t per_foot = 12 * d;
  const std::uint64_t feet = n / per_foot, r = n % per_foot;
  const std::uint64_t inches = r / d, num = r % d;
  const std::optional<std::string> f = num != 0 ? std::optional(reduced_fraction(num, d)) : std::nullopt;
  // The flags are compared as a whole value here and for the feet below: 0 drops both zero parts,
  // 1 keeps both, 2 keeps only zero feet and 3 only zero inches. A fraction forces the inches to
  // show, even as 0.
  const bool show_inches = f || inches != 0 || (zero_flags != 0 && zero_flags != 2);
  std::string feet_text;
  if (feet != 0) {
    feet_text = std::to_string(feet) + "'";
  } else if (zero_flags != 0 && zero_flags != 3) {
    feet_text = "0'";
  }
  std::string inches_text;
  if (show_inches) inches_text = std::to_string(inches) + (f ? " " + *f : std::string()) + "\"";
  std::string body;
  if (!feet_text.empty() && !inches_text.empty()) {
    body = feet_text + "-" + inches_text;
  } else if (!feet_text.empty()) {
    body = feet_text;
  } else if (!inches_text.empty()) {
    body = inches_text;
  } else {
    // Reached when both parts are zero and suppressed; the text must still show something.
    body = "0\"";
  }
  return sign + body;
}

}  // namespace

std::string angular_dimension_text(double value, const zaruziru::DimStyle* style) {
  const std::uint16_t p = style ? decimal_places(style->dimadec) : 2;
  const std::int16_t z = style ? style->dimazin : 0;
  const std::int16_t unit = style ? style->dimaunit : 0;
  if (unit == 3) return suppress_angular_zeros(fixed(value * 0.017453292519943295, p), z) + "r";
  if (unit == 2) return suppress_angular_zeros(fixed(value / 0.9, p), z) + "g";
  if (unit == 1) {
    const std::string sign = value < 0.0 ? "-" : "";
    const double x = std::fabs(value);
    const double d = std::floor(x);
    const double m = std::floor((x - d) * 60.0);
    const double s = ((x - d) * 60.0 - m) * 60.0;
    std::string text = sign + fixed(d, 0) + std::string(kDegree) + fixed(m, 0) + "'" + fixed(s, p) + "\"";
    if ((z & 4) != 0 && d == 0.0) {
      std::size_t first = 0;
      while (first < text.size() && text[first] == '0') ++first;
      text.erase(0, first);
      if (const auto deg = text.find(kDegree); deg != std::string::npos) text.erase(deg, kDegree.size());
    }
    return text;
  }
  return suppress_angular_zeros(fixed(value, p), z) + std::string(kDegree);
}

namespace {

// A template holding "<>" wraps the text at that spot; one without it is simply a suffix, so "mm"
// turns 12.5 into "12.5mm".
std::string apply_template(const std::string& post, const std::string& text) {
  if (post.empty()) return text;
  if (post.find("<>") != std::string::npos) return replace_all(post, "<>", text);
  return text + post;
}

std::string tolerance_number(double value, const zaruziru::DimStyle& style) {
  return suppress_linear_zeros(fixed(value, decimal_places(style.dimtdec)), style.dimtzin);
}

std::string alternate_text(double measurement, const zaruziru::DimStyle& style) {
  double alt = style.dimaltf * measurement;
  // Rounds to the nearest multiple of the alternate step; a step of zero would divide by zero and
  // therefore means no rounding.
  if (style.dimaltrnd > 1e-12) alt = std::round(alt / style.dimaltrnd) * style.dimaltrnd;
  std::string a = format_dimension_number(alt, style.dimaltu, decimal_places(style.dimaltd), style.dimfrac, style.dimaltz);
  a = apply_decimal_separator(suppress_linear_zeros(std::move(a), style.dimaltz), style.dimdsep);
  const double tp = style.dimtp, tm = style.dimtm;
  if (style.dimtol) {
    if (std::fabs(tp) > 1e-12 && std::fabs(tp - tm) < 1e-12) {
      a += std::string(kPlusMinus) + format_alternate_tolerance(tp, style);
    } else if (std::fabs(tp) > 1e-12 || std::fabs(tm) > 1e-12) {
      a += " +" + format_alternate_tolerance(tp, style) + " / -" + format_alternate_tolerance(tm, style);
    }
  } else if (style.dimlim) {
    // Limits replace the alternate value rather than follow it. The sums stay in primary units
    // because format_alternate_tolerance applies dimaltf itself.
    a = format_alternate_tolerance(measurement + tp, style) + "/" + format_alternate_tolerance(measurement - tm, style);
  }
  return apply_template(style.dimapost, a);
}

}  // namespace

std::uint16_t decimal_places(std::int16_t decimals) { return static_cast<std::uint16_t>(std::clamp<int>(decimals, 0, 16)); }

bool is_angular_dimension(const zaruziru::Dimension& d) {
  return d.get_kind<zaruziru::Angular2LineDimension>() || d.get_kind<zaruziru::Angular3PointDimension>();
}

// Text without a full stop is returned untouched, so the zeros of "100" survive. "12.500" becomes
// "12.5" and "10.000" becomes "10".
std::string suppress_trailing_zeros(std::string text) {
  if (text.find('.') == std::string::npos) return text;
  while (!text.empty() && text.back() == '0') text.pop_back();
  while (!text.empty() && text.back() == '.') text.pop_back();
  // Input such as ".00" is stripped to nothing, so one zero is put back.
  if (text.empty() || text == "-") text += "0";
  return text;
}

std::string suppress_leading_zero(std::string text) {
  if (text.size() >= 3 && text.starts_with("-0.")) return "-" + text.substr(2);
  if (text.size() >= 2 && text.starts_with("0.")) return text.substr(1);
  return text;
}

// Bit 8 drops trailing zeros and bit 4 the leading one; with both, "0.500" becomes ".5". Angles
// use other bits for the same two steps, so the two functions are not interchangeable.
std::string suppress_linear_zeros(std::string text, std::int16_t zero_flags) {
  if (zero_flags & 8) text = suppress_trailing_zeros(std::move(text));
  if (zero_flags & 4) text = suppress_leading_zero(std::move(text));
  return text;
}

std::string suppress_angular_zeros(std::string text, std::int16_t zero_flags) {
  if (zero_flags & 2) text = suppress_trailing_zeros(std::move(text));
  if (zero_flags & 1) text = suppress_leading_zero(std::move(text));
  return text;
}

// Codes below 1 and 46, the full stop itself, leave the text as it is.
std::string apply_decimal_separator(std::string text, std::int16_t separator) {
  if (separator < 1 || separator == 46) return text;
  std::string replacement;
  // A signed 16-bit code of 1 to 32767 always names a character: it never reaches the surrogates,
  // whose would-be codes read as negative and leave the full stop.
  zaruziru::utf8_append(replacement, static_cast<char32_t>(separator));
  return replace_all(text, ".", replacement);
}

std::string format_dimension_number(double value, std::int16_t unit, std::uint16_t decimals, std::int16_t fraction,
                                    std::int16_t zero_flags) {
  decimals = std::min<std::uint16_t>(decimals, 16);
  switch (unit) {
    case 1:
      return scientific(value, decimals);
    // Feet and decimal inches, with the value taken as inches: 30.5 at two decimals gives
    // 2'-6.50".
    case 3: {
      const std::string sign = value < 0.0 ? "-" : "";
      const double feet = std::trunc(std::fabs(value) / 12.0);
      const double inches = std::fabs(value) - feet * 12.0;
      return sign + fixed(feet, 0) + "'-" + fixed(inches, decimals) + "\"";
    }
    case 4:
    case 5:
      return fraction_text(value, unit, fraction, zero_flags);
    default:
      return fixed(value, decimals);
  }
}

// Limits win over deviations when both are switched on. Equal deviations collapse to one
// plus-minus figure, while 0.1 and 0.05 at two decimals give "+0.10 / -0.05". Two zero deviations
// give no text.
std::optional<std::string> dimension_tolerance_text(double m, const zaruziru::DimStyle* style, bool angular) {
  if (!style) return std::nullopt;
  if (style->dimlim) return tolerance_number(m + style->dimtp, *style) + "/" + tolerance_number(m - style->dimtm, *style);
  if (!style->dimtol) return std::nullopt;
  const std::string unit = angular ? std::string(kDegree) : std::string();
  const double tp = style->dimtp, tm = style->dimtm;
  if (std::fabs(tp) > 1e-12 && std::fabs(tp - tm) < 1e-12) {
    return std::string(kPlusMinus) + tolerance_number(tp, *style) + unit;
  }
  if (std::fabs(tp) > 1e-12 || std::fabs(tm) > 1e-12) {
    return "+" + tolerance_number(tp, *style) + unit + " / -" + tolerance_number(tm, *style) + unit;
  }
  return std::nullopt;
}

std::string format_alternate_tolerance(double value, const zaruziru::DimStyle& style) {
  std::string text = suppress_linear_zeros(fixed(value * style.dimaltf, decimal_places(style.dimalttd)), style.dimalttz);
  return apply_decimal_separator(std::move(text), style.dimdsep);
}

std::optional<std::string> format_dimension_text(const zaruziru::Dimension& dimension, const zaruziru::DimStyle* style) {
  const double m = dimension.measurement();
  const bool angular = is_angular_dimension(dimension);
  std::string t;
  if (angular) {
    t = angular_dimension_text(m, style);
  } else {
    double value = m;
    if (style) {
      // A scale factor of zero counts as 1, so an unset factor does not turn the measurement into
      // 0.
      value = m * (std::fabs(style->dimlfac) < 1e-12 ? 1.0 : style->dimlfac);
      // With a rounding step of 0.25, 3.3 is 13.2 steps, rounds to 13 and shows as 3.25.
      if (style->dimrnd > 1e-12) value = std::round(value / style->dimrnd) * style->dimrnd;
    }
    const std::int16_t unit = style ? style->dimlunit : 2;
    const std::uint16_t decimals = style ? decimal_places(style->dimdec) : 4;
    const std::int16_t fraction = style ? style->dimfrac : 0;
    // The defaults without a style are decimal units, four places and trailing zeros dropped, so
    // 12.5 reads "12.5" and not "12.5000".
    const std::int16_t zin = style ? style->dimzin : 8;
    const std::int16_t separator = style ? style->dimdsep : 46;
    t = apply_decimal_separator(suppress_linear_zeros(format_dimension_number(value, unit, decimals, fraction, zin), zin),
                                separator);
    if (dimension.get_kind<zaruziru::RadiusDimension>() || dimension.get_kind<zaruziru::LargeRadialDimension>()) {
      t = "R" + t;
    } else if (dimension.get_kind<zaruziru::DiameterDimension>()) {
      t = std::string(kDiameter) + t;
    }
  }
  // Built here but appended only at the end, so it follows an override text too, even one that
  // leaves out the "<>" placeholder.
  const std::optional<std::string> tolerance = dimension_tolerance_text(m, style, angular);
  if (style) t = apply_template(style->dimpost, t);
  if (!angular && style && style->dimalt) t += " [" + alternate_text(m, *style) + "]";

  // A replacement text wins over the file's override (DXF 1); a blank replacement hides the text,
  // a blank override keeps the measurement.
  const auto& base = dimension.base();
  if (base.replacement_text) {
    if (convert::trim_text(*base.replacement_text).empty()) return std::nullopt;
    t = replace_all(*base.replacement_text, "<>", t);
  } else if (!convert::trim_text(base.text).empty()) {
    // The placeholder stands for the finished text with prefix, template and alternate value: "<>
    // TYP" may give "R12.5 TYP".
    t = replace_all(base.text, "<>", t);
  }
  if (tolerance) t += " " + *tolerance;
  return t;
}

}  // namespace vorn::entities
