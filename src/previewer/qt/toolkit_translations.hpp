#pragma once

// The toolkit's own texts (the file dialogs' "Look in:" and "File name:", the message boxes' Yes,
// No and Cancel) in the interface language. They come from the toolkit's translation catalogues
// (Debian's qt6-translations-l10n); the toolkit has none for Tibetan, whose file dialog texts come
// from a table of the program's own. Where a catalogue is missing (the package is not installed)
// the standard buttons take the panels' own texts of the language, and the rest stays in the
// toolkit's English.

#include <string_view>

#include "i18n/ui_text.hpp"

namespace vorn::previewer {

// The toolkit's locale name of an interface language ("de", "pt_BR", "zh_CN"); empty for English,
// whose texts are the toolkit's own.
std::string toolkit_locale_of_language(std::string_view language);

// Installs the translations of the current language of `texts` into the application, replacing those
// of an earlier language; nothing when they are installed already.
void use_toolkit_translations_of_language(const i18n::UiText& texts);

}  // namespace vorn::previewer
