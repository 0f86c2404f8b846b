#include "scene/pick/name_order.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::pick {

std::string unicode_lower(std::string_view name) {
  if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return zaruziru::ascii_lower(name);
  // The root locale: the process locale (a Turkish one, say) must not change the order.
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  text.toLower(icu::Locale::getRoot());
  std::string out;
  text.toUTF8String(out);
  return out;
}

bool case_insensitive_less(std::string_view a, std::string_view b) {
  // std::string compares its bytes as unsigned char, which is UTF-8 code point order.
  return unicode_lower(a) < unicode_lower(b);
}

std::uint32_t name_number_key(std::string_view name) {
  constexpr std::uint32_t kNoNumber = std::numeric_limits<std::uint32_t>::max();
  // Non-ASCII characters have every byte at or above 0x80, so a byte scan never lands on a digit
  // inside a multi-byte character.
  const auto first = name.find_first_of("0123456789");
  if (first == std::string_view::npos) return kNoNumber;
  const std::string_view digits = name.substr(first);
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return kNoNumber;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || end != digits.data() + digits.size()) return kNoNumber;
  return value;
}

bool compare_names_by_number(std::string_view a, std::string_view b) {
  const std::uint32_t ka = name_number_key(a), kb = name_number_key(b);
  if (ka != kb) return ka < kb;
  return a < b;  // char_traits<char> compares bytes as unsigned
}

}  // namespace vorn::pick
