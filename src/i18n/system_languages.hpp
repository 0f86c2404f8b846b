#pragma once

// The desktop's preferred UI languages: the colon list of LANGUAGE, then the first of LC_ALL,
// LC_MESSAGES and LANG that is set. POSIX names such as "de_AT.UTF-8@euro" read as de-AT; "C",
// "POSIX" and names that do not parse are skipped.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/language_id.hpp"

namespace vorn::i18n {

std::vector<LanguageId> system_ui_languages();

// One POSIX locale name as a language identifier.
std::optional<LanguageId> language_of_locale_name(std::string_view name);

// The locale names the environment gives, in the order a first start asks them for its language:
// each entry of the colon list LANGUAGE, then LC_ALL, LC_MESSAGES and LANG; empty ones left out.
std::vector<std::string> environment_locale_names();

}  // namespace vorn::i18n
