/*
 * Evaluates DIESEL text: plain characters are copied, and calls of the form $(name,args) are
 * replaced by their results. evaluate_diesel starts at depth 0; text finds a call and hands its
 * inside to call, which splits the arguments and evaluates them through text again, so the two
 * recurse into each other under one nesting limit. Most functions are then worked out in apply,
 * with the current date, login name and other variables coming from the provider and the drawing
 * times from the document header. An empty optional means failure and normally ends the whole
 * evaluation, while an empty string is a valid result.
 */
#include "zaruziru/fields/diesel.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/number_text.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/embedded/mtext_format/number_syntax.hpp"
#include "zaruziru/fields/field_format.hpp"
#include "zaruziru/fields/field_limits.hpp"

namespace zaruziru {

namespace {

// Indexed by month minus 1. The short forms in diesel_edtime are the first three letters of these
// names.
constexpr std::array<std::string_view, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                      "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

// Casting a double outside the 64-bit range is undefined, so the limits are tested first. The
// upper literal rounds to 2^63 as a double, which no longer fits, hence >= and not >.
std::int64_t saturating_int64(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// Removes the whole run of quotes at either end, not one matching pair; quotes inside the text
// stay.
std::string strip_quotes(std::string_view text) {
  while (!text.empty() && text.front() == '"') text.remove_prefix(1);
  while (!text.empty() && text.back() == '"') text.remove_suffix(1);
  return std::string(text);
}

// Splits at every comma outside parentheses; quotes do not protect a comma.
std::vector<std::string> split_arguments(std::string_view inner) {
  std::vector<std::string> out;
  int level = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    char c = inner[i];
    if (c == '(') {
      ++level;
    } else if (c == ')') {
      // A stray closing parenthesis takes the level below zero, and commas still split there.
      --level;
    } else if (c == ',' && level <= 0) {
      out.emplace_back(inner.substr(start, i - start));
      start = i + 1;
    }
  }
  // The tail is added even when it is empty, so the result has at least one element and call can
  // read raw[0].
  out.emplace_back(inner.substr(start));
  return out;
}

std::string unicode_lower(std::string_view text);

// Holds references only, so the document and the provider must outlive it.
class DieselEvaluator {
 public:
  DieselEvaluator(const Document& doc, const FieldValueProvider& provider) : doc_(doc), provider_(provider) {}

  // Results are appended without being scanned again, so a "$(" that a call produces stays literal
  // unless eval runs it. Depth grows by one for a nested call and once more for eval.
  std::optional<std::string> text(std::string_view text, int depth) {
    if (depth > kMaxDieselNesting) return std::nullopt;
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
      if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '(') {
        // Finds the parenthesis that closes this call by counting. Without one, end stays at the
        // text size and the call takes everything that is left.
        int count = 0;
        std::size_t j = i + 1;
        std::size_t end = text.size();
        for (; j < text.size(); ++j) {
          if (text[j] == '(') {
            ++count;
          } else if (text[j] == ')') {
            if (--count == 0) {
              end = j;
              break;
            }
          }
        }
        std::string_view inner = text.substr(i + 2, end - (i + 2));
        auto result = call(inner, depth + 1);
        if (!result) return std::nullopt;
        out += *result;
        // Tested after each call so that repeated calls cannot pile up output far beyond the
        // limit; the test after the loop covers the plain characters.
        if (out.size() > kMaxFieldTextBytes) return std::nullopt;
        i = end == text.size() ? end : end + 1;
      } else {
        out += text[i];
        ++i;
      }
    }
    if (out.size() > kMaxFieldTextBytes) return std::nullopt;
    return out;
  }

 private:
  std::optional<std::string> evaluate_argument(std::string_view arg, int depth) {
    return text(strip_quotes(arg), depth);
  }

  // The arguments are trimmed here and lose their quotes only in evaluate_argument, so spaces
  // inside quotes survive.
  std::optional<std::string> call(std::string_view inner, int depth) {
    if (depth > kMaxDieselNesting) return std::nullopt;
    std::vector<std::string> raw = split_arguments(inner);
    std::string name = unicode_lower(trim_unicode_whitespace(raw[0]));
    std::vector<std::string> args;
    for (std::size_t i = 1; i < raw.size(); ++i) args.emplace_back(trim_unicode_whitespace(raw[i]));

    // These three take their arguments unevaluated and evaluate only what they need, so a failing
    // branch that is not chosen does no harm.
    if (name == "if") return call_if(args, depth);
    if (name == "nth") return call_nth(args, depth);
    if (name == "index") return call_index(args, depth);

    std::vector<std::string> values;
    values.reserve(args.size());
    for (const auto& a : args) {
      auto v = evaluate_argument(a, depth);
      if (!v) return std::nullopt;
      values.push_back(std::move(*v));
    }
    return apply(name, values, depth);
  }

  // Gives no value both when the argument fails to evaluate and when its text does not parse as an
  // index.
  std::optional<std::uint64_t> evaluated_index(const std::string& arg, int depth) {
    auto v = evaluate_argument(arg, depth);
    if (!v) return std::nullopt;
    return parse_u64(trim_unicode_whitespace(*v));
  }

  // A condition that parses as a number is true unless it is zero, and NaN counts as true; other
  // text is true when it is not empty. A missing else branch gives an empty string, but a missing
  // then branch fails when it is needed.
  std::optional<std::string> call_if(const std::vector<std::string>& args, int depth) {
    if (args.empty()) return std::nullopt;
    auto condition = evaluate_argument(args[0], depth);
    if (!condition) return std::nullopt;
    std::string_view c = trim_unicode_whitespace(*condition);
    bool truth;
    if (auto real = parse_decimal_real(c))
      truth = std::isnan(*real) || *real != 0.0;
    else
      truth = !c.empty();
    if (truth) {
      if (args.size() < 2) return std::nullopt;
      return evaluate_argument(args[1], depth);
    }
    if (args.size() < 3) return std::string();
    return evaluate_argument(args[2], depth);
  }

  std::optional<std::string> call_nth(const std::vector<std::string>& args, int depth) {
    if (args.empty()) return std::nullopt;
    auto index = evaluated_index(args[0], depth);
    if (!index) return std::nullopt;
    // args holds the index and then the choices, so size - 1 is the number of choices, and the
    // check for no arguments keeps it from wrapping. Counting starts at 0: index 1 with choices a
    // and b gives b.
    if (*index >= args.size() - 1) return std::string();
    auto v = evaluate_argument(args[static_cast<std::size_t>(*index) + 1], depth);
    // Unlike in call_if, a choice that fails to evaluate becomes an empty string.
    return v ? std::move(*v) : std::string();
  }

  // Picks an item, counted from 0, out of a list that is split at commas after evaluation: index 1
  // of "a,b,c" drops "a," and returns "b". The loop ends when the commas run out, however large
  // the index is.
  std::optional<std::string> call_index(const std::vector<std::string>& args, int depth) {
    if (args.empty()) return std::nullopt;
    auto index = evaluated_index(args[0], depth);
    if (!index || args.size() < 2) return std::nullopt;
    auto list = evaluate_argument(args[1], depth);
    if (!list) return std::nullopt;
    std::string_view rest = *list;
    for (std::uint64_t i = 0;; ++i) {
      auto comma = rest.find(',');
      if (i == *index) return std::string(rest.substr(0, comma));
      if (comma == std::string_view::npos) return std::string();
      rest.remove_prefix(comma + 1);
    }
  }

  // Receives evaluated values. The lambdas read a missing argument as 0 or as empty text, so few
  // branches need to check the count.
  std::optional<std::string> apply(const std::string& name, const std::vector<std::string>& a, int depth) {
    const std::size_t n = a.size();
    auto real = [&a](std::size_t i) { return diesel_arg_real(a, i); };
    auto integer = [&a](std::size_t i) { return diesel_arg_integer(a, i); };
    auto arg = [&a](std::size_t i) -> std::string_view { return i < a.size() ? std::string_view(a[i]) : ""; };
    if (name == "+") {
      double s = 0.0;
      for (std::size_t i = 0; i < n; ++i) s += real(i);
      return format_number_text(s);
    }
    // A single argument comes back as it is, not negated.
    if (name == "-") {
      double s = real(0);
      for (std::size_t i = 1; i < n; ++i) s -= real(i);
      return format_number_text(s);
    }
    if (name == "*") {
      double p = 1.0;
      for (std::size_t i = 0; i < n; ++i) p *= real(i);
      return format_number_text(p);
    }
    if (name == "/") {
      double q = real(0);
      // Zero divisors are skipped: 12, 0, 4 gives 3.
      for (std::size_t i = 1; i < n; ++i)
        if (real(i) != 0.0) q /= real(i);
      return format_number_text(q);
    }
    if (name == "=") return diesel_truth_text(real(0) == real(1));
    if (name == "<") return diesel_truth_text(real(0) < real(1));
    if (name == ">") return diesel_truth_text(real(0) > real(1));
    if (name == "!=") return diesel_truth_text(real(0) != real(1));
    if (name == "<=") return diesel_truth_text(real(0) <= real(1));
    if (name == ">=") return diesel_truth_text(real(0) >= real(1));
    // Compares the text itself, so "1" and "1.0" differ here although = finds them equal.
    if (name == "eq") return diesel_truth_text(arg(0) == arg(1));
    if (name == "and") {
      // All bits set is the neutral start for &: 6 and 3 give 2, and no arguments give -1.
      std::int64_t v = -1;
      for (std::size_t i = 0; i < n; ++i) v &= integer(i);
      return std::to_string(v);
    }
    if (name == "or" || name == "xor") {
      std::int64_t v = 0;
      for (std::size_t i = 0; i < n; ++i) v = name == "or" ? (v | integer(i)) : (v ^ integer(i));
      return std::to_string(v);
    }
    if (name == "fix") return std::to_string(saturating_int64(std::trunc(real(0))));
    // The argument was already evaluated once; its result is now run as DIESEL text, one level
    // deeper so that the nesting limit still applies.
    if (name == "eval") return text(arg(0), depth + 1);
    if (name == "rtos") {
      // The precision is the third argument and stays 4 when it is absent or does not parse; one
      // above the limit fails the call.
      unsigned long long precision = 4;
      if (n > 2)
        if (auto p = parse_u64(arg(2))) precision = *p;
      if (precision > kMaxFieldPrecision) return std::nullopt;
      return format_fixed(real(0), static_cast<unsigned>(precision), false);
    }
    if (name == "angtos") {
      unsigned long long precision = 0;
      if (n > 2)
        if (auto p = parse_u64(arg(2))) precision = *p;
      if (precision > kMaxFieldPrecision) return std::nullopt;
      // Mode 3 leaves the angle in radians and marks it with r; otherwise it is converted to
      // degrees.
      if (integer(1) == 3) return format_fixed(real(0), static_cast<unsigned>(precision), false) + "r";
      return format_fixed(real(0) * 57.29577951308232, static_cast<unsigned>(precision), false);
    }
    if (name == "time") {
      // Seconds since the Unix epoch, whose Julian date is 2440587.5, so 2440588.5 gives 86400.
      // Rounding is needed because a double of this size cannot hold whole seconds exactly, and a
      // plain cut could fall one short.
      double seconds = std::round((provider_.current_julian_date() - 2440587.5) * 86400.0);
      return std::to_string(saturating_int64(seconds));
    }
    if (name == "upper") return unicode_upper(arg(0));
    if (name == "strlen") return std::to_string(utf8_char_count(arg(0)));
    if (name == "substr") return substr(a);
    if (name == "strfill") {
      std::int64_t count = integer(1);
      if (count < 1) return std::string();
      std::string_view piece = arg(0);
      // Dividing the limit instead of multiplying the count avoids overflow, and the test for an
      // empty piece avoids dividing by zero.
      if (!piece.empty() && static_cast<std::uint64_t>(count) > kMaxFieldTextBytes / piece.size()) return std::nullopt;
      std::string out;
      if (!piece.empty()) {
        out.reserve(piece.size() * static_cast<std::size_t>(count));
        for (std::int64_t i = 0; i < count; ++i) out += piece;
      }
      return out;
    }
    // A drawing must not be able to show the environment of whoever views it.
    if (name == "getenv") return std::nullopt;
    if (name == "edtime") return diesel_edtime(real(0), arg(1));
    if (name == "getvar") return getvar(arg(0));
    // An unknown name is not an error: its values are joined without a separator.
    std::string joined;
    for (const auto& v : a) joined += v;
    return joined;
  }

  // Positions count characters from 1, and a start of 0 is read as 1. For "abcdef", 2, 3 the start
  // becomes 1 and the end 4, which gives "bcd".
  static std::optional<std::string> substr(const std::vector<std::string>& a) {
    std::string_view s = a.empty() ? std::string_view() : std::string_view(a[0]);
    const std::size_t length = utf8_char_count(s);
    std::uint64_t start = 0;
    if (a.size() > 1)
      if (auto p = parse_u64(a[1])) start = *p == 0 ? 0 : *p - 1;
    std::uint64_t end = length;
    // The sum is unsigned and wraps for a huge length; a sum below start shows that, and the rest
    // of the text is taken.
    if (a.size() > 2)
      if (auto p = parse_u64(a[2])) end = start + *p < start ? length : std::min<std::uint64_t>(length, start + *p);
    if (end <= start || start >= length) return std::string();
    // Character counts become byte offsets here, so a multi-byte character is not cut in half.
    std::size_t from = utf8_prefix_bytes(s, static_cast<std::size_t>(start));
    std::size_t to = utf8_prefix_bytes(s, static_cast<std::size_t>(end));
    return std::string(s.substr(from, to - from));
  }

  std::optional<std::string> getvar(std::string_view name) {
    while (!name.empty() && name.front() == '*') name.remove_prefix(1);
    std::string lower = unicode_lower(name);
    if (lower == "date") return format_fixed(provider_.current_julian_date(), 6, false);
    if (lower == "cdate") {
      DateTimeParts p = julian_to_date_time(provider_.current_julian_date());
      // Zero padding keeps the fields at fixed widths: 9:05:00 gives ".090500" after the day.
      return fmt::format("{:04}{:02}{:02}.{:02}{:02}{:02}", p.year, p.month, p.day, p.hour, p.minute, p.second);
    }
    if (lower == "tdcreate" || lower == "tducreate") return format_fixed(doc_.header.tdcreate, 6, false);
    if (lower == "tdupdate" || lower == "tduupdate") return format_fixed(doc_.header.tdupdate, 6, false);
    if (lower == "loginname") return provider_.login_name();
    return provider_.system_variable(lower);
  }

  const Document& doc_;
  const FieldValueProvider& provider_;
};

// Full Unicode lower-casing in the root locale, never the process locale.
std::string unicode_lower(std::string_view text) {
  // In UTF-8 a byte below 0x80 is a whole ASCII character, so such text can skip ICU.
  bool ascii = true;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  if (ascii) return ascii_lower(text);
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  s.toLower(icu::Locale::getRoot());
  std::string out;
  s.toUTF8String(out);
  return out;
}

// pos must not exceed the size, or substr throws. Near the end substr returns a shorter piece,
// which simply does not match.
bool starts_with_at(std::string_view s, std::size_t pos, std::string_view token) {
  return s.substr(pos, token.size()) == token;
}

}  // namespace

// call_if reads these as numbers, so a comparison can serve directly as its condition.
std::string diesel_truth_text(bool flag) { return flag ? "1" : "0"; }

double diesel_arg_real(const std::vector<std::string>& args, std::size_t index) {
  if (index >= args.size()) return 0.0;
  return parse_decimal_real(trim_unicode_whitespace(args[index])).value_or(0.0);
}

std::int64_t diesel_arg_integer(const std::vector<std::string>& args, std::size_t index) {
  if (index >= args.size()) return 0;
  return parse_i64(trim_unicode_whitespace(args[index])).value_or(0);
}

std::string diesel_edtime(double julian_date, std::string_view picture) {
  const DateTimeParts p = julian_to_date_time(julian_date);
  std::int64_t weekday = julian_day_number(julian_date) % 7;
  // The remainder above can be negative for a negative day number; the added 7 keeps the result
  // within 0 to 6, a valid index into kWeekdays.
  weekday = (weekday + 4 + 7) % 7;
  // One marker anywhere in the picture switches all its hours to the 12-hour clock, even those
  // before it.
  const bool twelve_hour = picture.find("AM/PM") != std::string_view::npos ||
                           picture.find("am/pm") != std::string_view::npos ||
                           picture.find("A/P") != std::string_view::npos || picture.find("a/p") != std::string_view::npos;
  int hour = p.hour;
  if (twelve_hour) {
    hour %= 12;
    if (hour == 0) hour = 12;
  }
  // Must use p.hour, since hour may already be reduced: 0 and 12 both become 12.
  const bool morning = p.hour < 12;
  const std::string_view month = kMonths[static_cast<std::size_t>(std::clamp(p.month, 1, 12) - 1)];
  const std::string_view day_name = kWeekdays[static_cast<std::size_t>(weekday)];
  std::int64_t yy = p.year % 100;
  if (yy < 0) yy = -yy;

  struct Token {
    std::string_view text;
    std::string replacement;
  };
  // The first match wins, so longer tokens must come before their own prefixes. With MO ahead of
  // MONTH, "MONTH" would leave "NTH" behind; M and D therefore stand last.
  const Token tokens[] = {
      {"MONTH", std::string(month)},
      {"MON", std::string(month.substr(0, 3))},
      {"MO", fmt::format("{:02}", p.month)},
      {"DDDD", std::string(day_name)},
      {"DDD", std::string(day_name.substr(0, 3))},
      {"DD", fmt::format("{:02}", p.day)},
      {"YYYY", fmt::format("{:04}", p.year)},
      {"YY", fmt::format("{:02}", yy)},
      {"HH", fmt::format("{:02}", hour)},
      {"MM", fmt::format("{:02}", p.minute)},
      {"SS", fmt::format("{:02}", p.second)},
      {"AM/PM", morning ? "AM" : "PM"},
      {"am/pm", morning ? "am" : "pm"},
      {"A/P", morning ? "A" : "P"},
      {"a/p", morning ? "a" : "p"},
      {"M", std::to_string(p.month)},
      {"D", std::to_string(p.day)},
  };
  std::string out;
  std::size_t i = 0;
  while (i < picture.size()) {
    bool matched = false;
    for (const auto& t : tokens) {
      if (starts_with_at(picture, i, t.text)) {
        // Replacements go straight to the output and are not matched again, so the M of "March"
        // stays.
        out += t.replacement;
        i += t.text.size();
        matched = true;
        break;
      }
    }
    if (matched) continue;
    // A lone H gives the hour without padding; HH was already tried in the table.
    if (picture[i] == 'H')
      out += std::to_string(hour);
    else
      out += picture[i];
    ++i;
  }
  return out;
}

std::optional<std::string> evaluate_diesel(const Document& doc, std::string_view text,
                                           const FieldValueProvider& provider) {
  DieselEvaluator evaluator(doc, provider);
  return evaluator.text(text, 0);
}

}  // namespace zaruziru
