/*
 * Reads the locale environment variables in two ways. system_ui_languages yields parsed
 * identifiers and stops at the first non-empty variable after LANGUAGE, while
 * environment_locale_names yields the raw names and goes on through the three. Neither removes
 * duplicates.
 */
#include "i18n/system_languages.hpp"

#include <cstdlib>

namespace vorn::i18n {

std::optional<LanguageId> language_of_locale_name(std::string_view name) {
  // "de_AT.UTF-8@euro" becomes "de_AT.UTF-8" here and "de_AT" on the next line; without a match,
  // npos keeps the whole name.
  name = name.substr(0, name.find('@'));
  name = name.substr(0, name.find('.'));
  if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
  return parse_language_id(name);
}

std::vector<std::string> environment_locale_names() {
  std::vector<std::string> names;
  auto add = [&](std::string_view name) {
    if (!name.empty()) names.emplace_back(name);
  };
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view rest(list);
    for (std::size_t colon = rest.find(':'); colon != std::string_view::npos; colon = rest.find(':')) {
      add(rest.substr(0, colon));
      rest.remove_prefix(colon + 1);
    }
    add(rest);
  }
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(variable)) add(value);
  return names;
}

std::vector<LanguageId> system_ui_languages() {
  std::vector<LanguageId> languages;
  auto add = [&](std::string_view name) {
    if (std::optional<LanguageId> id = language_of_locale_name(name)) languages.push_back(std::move(*id));
  };
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view rest(list);
    while (true) {
      std::size_t colon = rest.find(':');
      add(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset. The break comes even if the name does not parse, so
    // LC_ALL=C hides LANG=de_DE.
    if (value && *value) {
      add(value);
      break;
    }
  }
  return languages;
}

}  // namespace vorn::i18n
