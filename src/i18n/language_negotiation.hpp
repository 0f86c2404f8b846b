#pragma once

// Choosing the UI languages: the requested languages matched against the available ones by the
// filtering strategy of locale matching, with likely subtags, and the default appended.

#include <span>
#include <vector>

#include "i18n/language_id.hpp"

namespace vorn::i18n {

// The selected languages, first choice first; never empty (the default is always there).
std::vector<LanguageId> negotiate_languages(std::span<const LanguageId> requested,
                                            std::span<const LanguageId> available, const LanguageId& default_language);

}  // namespace vorn::i18n
