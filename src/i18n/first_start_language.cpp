#include "i18n/first_start_language.hpp"

#include <vector>

#include "i18n/panel_tables.hpp"
#include "i18n/system_languages.hpp"
#include "i18n/ui_text.hpp"

namespace vorn::i18n {

std::optional<std::string> first_start_panel_language(std::span<const std::string> locale_names) {
  std::vector<std::string_view> codes;
  for (const BuiltInPanelTable& table : built_in_panel_tables()) codes.push_back(table.code);
  for (const std::string& name : locale_names) {
    const std::optional<LanguageId> id = language_of_locale_name(name);
    if (!id || id->language.empty()) continue;
    std::string requested = id->text();
    // Chinese picks its table by script: the script the name gives, or the one its region writes.
    if (id->language == "zh") requested = add_likely_subtags(*id).script == "Hant" ? "zh-TW" : "zh-CN";
    if (std::optional<std::string> code = find_language_code(codes, requested)) return code;
  }
  return std::nullopt;
}

}  // namespace vorn::i18n
