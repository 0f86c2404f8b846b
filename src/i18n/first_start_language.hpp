#pragma once

// The panels' language of a first start, before the user has saved a choice of their own.

#include <optional>
#include <span>
#include <string>

namespace vorn::i18n {

// The first of the locale names (as environment_locale_names gives them) that names one of the
// built-in panel languages, as that table's code: "de_DE.UTF-8" gives "de", "pt_BR" gives "pt", and
// Chinese in traditional characters ("zh_TW", "zh_HK") "zh-TW". None when no name names one.
std::optional<std::string> first_start_panel_language(std::span<const std::string> locale_names);

}  // namespace vorn::i18n
