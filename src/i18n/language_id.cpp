#include "i18n/language_id.hpp"

#include <algorithm>

#include <unicode/uloc.h>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::i18n {

namespace {

bool all_of(std::string_view text, bool (*test)(char)) { return std::all_of(text.begin(), text.end(), test); }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return is_alpha(c) || is_digit(c); }

bool is_language(std::string_view s) { return (s.size() == 2 || s.size() == 3 || (s.size() >= 5 && s.size() <= 8)) && all_of(s, is_alpha); }
bool is_script(std::string_view s) { return s.size() == 4 && all_of(s, is_alpha); }
bool is_region(std::string_view s) { return (s.size() == 2 && all_of(s, is_alpha)) || (s.size() == 3 && all_of(s, is_digit)); }
bool is_variant(std::string_view s) {
  return ((s.size() >= 5 && s.size() <= 8) || (s.size() == 4 && is_digit(s[0]))) && all_of(s, is_alnum);
}

std::string title_case(std::string_view s) {
  std::string out = zaruziru::ascii_lower(s);
  if (!out.empty()) out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

}  // namespace

std::string LanguageId::text() const {
  std::string out = language.empty() ? "und" : language;
  for (const std::string* part : {&script, &region})
    if (!part->empty()) out += "-" + *part;
  for (const std::string& variant : variants) out += "-" + variant;
  return out;
}

std::optional<LanguageId> parse_language_id(std::string_view text) {
  std::vector<std::string_view> subtags;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find_first_of("-_", start);
    subtags.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  LanguageId id;
  std::size_t i = 0;
  if (!is_language(subtags[0])) return std::nullopt;
  id.language = zaruziru::ascii_lower(subtags[i++]);
  if (id.language == "und") id.language.clear();
  if (i < subtags.size() && is_script(subtags[i])) id.script = title_case(subtags[i++]);
  if (i < subtags.size() && is_region(subtags[i])) id.region = zaruziru::ascii_upper(subtags[i++]);
  for (; i < subtags.size(); ++i) {
    if (!is_variant(subtags[i])) return std::nullopt;
    id.variants.push_back(zaruziru::ascii_lower(subtags[i]));
  }
  return id;
}

LanguageId add_likely_subtags(const LanguageId& id) {
  std::string locale = id.language.empty() ? "und" : id.language;
  if (!id.script.empty()) locale += "_" + id.script;
  if (!id.region.empty()) locale += "_" + id.region;
  char buffer[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = uloc_addLikelySubtags(locale.c_str(), buffer, sizeof buffer, &status);
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0) return id;
  std::optional<LanguageId> likely = parse_language_id(std::string_view(buffer, static_cast<std::size_t>(length)));
  if (!likely) return id;
  likely->variants = id.variants;
  return *likely;
}

}  // namespace vorn::i18n
