#pragma once

// Language identifiers (language, script, region, variants) as the localiser compares them, with the
// subtags in canonical case: language and variants lower, script title, region upper.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::i18n {

struct LanguageId {
  std::string language;  // empty for the undetermined language ("und")
  std::string script;
  std::string region;
  std::vector<std::string> variants;

  // The subtags joined with hyphens ("de-DE", "zh-Hant-TW"; "und" without a language).
  std::string text() const;

  bool operator==(const LanguageId&) const = default;
};

// Parses "de-DE", "zh_Hant_TW", "sr-Latn-RS-ijekavsk"; none when a subtag is malformed.
std::optional<LanguageId> parse_language_id(std::string_view text);

// The identifier with the likely script and region added from the CLDR data ("de-AT" becomes
// "de-Latn-AT", "de-Latn" becomes "de-Latn-DE"); the same identifier when nothing is known.
LanguageId add_likely_subtags(const LanguageId& id);

}  // namespace vorn::i18n
