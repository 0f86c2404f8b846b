#pragma once

// The text store of the product panels: one table of texts per language, looked up by dotted key.
// Ten tables are built in; JSON files in the three "Languages" folders add languages and replace
// single texts. Lookups fall back to English and then to the key itself, so they never fail, and
// prompts that name keys are rewritten with the labels of the user's keyboard shortcuts.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "i18n/ui_text_directories.hpp"
#include "i18n/ui_text_table.hpp"
#include "vorn_core/keyboard/keyboard_shortcuts.hpp"

namespace vorn::i18n {

inline constexpr std::string_view language_config_name = "language.config";
inline constexpr std::string_view default_panel_language = "zh-CN";

// The code that a requested code selects among `codes` (in code order): the code itself when it is
// one of them, else the first that is its language part in any letter case or begins with that part
// and a hyphen ("en-US" and "EN" select "en", "zh" selects "zh-CN").
template <class Codes>
std::optional<std::string> find_language_code(const Codes& codes, std::string_view requested) {
  for (std::string_view code : codes)
    if (code == requested) return std::string(code);
  const std::string_view language = requested.substr(0, requested.find_first_of("-_"));
  for (std::string_view code : codes)
    if (zaruziru::ascii_iequals(code, language) ||
        (code.starts_with(language) && code.substr(language.size()).starts_with('-')))
      return std::string(code);
  return std::nullopt;
}

// A "language.config" that counts: its last-write time and its trimmed text.
struct LanguageConfigCandidate {
  std::filesystem::file_time_type written;
  std::string code;
};

// The best of `best` and the candidates of `dirs`: the latest write wins, the later folder on a tie.
std::optional<LanguageConfigCandidate> find_language_config(std::span<const std::filesystem::path> dirs,
                                                            std::optional<LanguageConfigCandidate> best);

struct UiText {
  // Every loaded language by code (codes compared byte for byte, so "EN" and "en" differ).
  std::map<std::string, UiTextTable, std::less<>> tables;
  std::string current_language;
  UiTextTable fallback;  // the "en" table as loaded
  std::filesystem::path program_languages_dir;
  std::filesystem::path user_languages_dir;
  std::optional<keyboard::KeyboardShortcuts> shortcuts;

  // Builds the store from the built-in tables and the folders; the language comes from the user's
  // "language.config", else from the newer one of the build's and the program's folders (the
  // default an installer set), else from the settings' language.
  static UiText load(std::string_view settings_language);
  static UiText load(std::string_view settings_language, const UiTextDirectories& dirs);
  // The built-in tables alone, in the language of the code (English when none matches): for the
  // program's output that no user's settings change, such as the analysis report's notes.
  static UiText built_in(std::string_view language);

  std::string get(std::string_view key) const;

  // The text with each "{name}" of the pairs replaced by its value, pair after pair.
  std::string format(std::string_view key, std::span<const std::pair<std::string_view, std::string_view>> arguments) const;

  // Switches to the table that matches the code and writes the matched code to "language.config"
  // in the user's folder (a failure to write is ignored). False, and nothing changed, when no
  // table matches.
  bool set_language(std::string_view requested);

  void set_shortcuts(const keyboard::KeyboardShortcuts& bindings);

  // The exact code, else the first code (in code order) of the same language part.
  std::optional<std::string> find_language(std::string_view requested) const;
};

}  // namespace vorn::i18n
