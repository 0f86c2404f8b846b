#pragma once

// The read-back check of a written DXF file words its findings in Simplified Chinese. Shown to the
// user, each finding is put in the interface language through the language tables.

#include <string>
#include <string_view>

#include "i18n/ui_text.hpp"

namespace vorn::previewer {

// The finding in the interface language, or the error as it is when it is none of the check's.
std::string shown_save_error(const i18n::UiText& text, std::string_view error);

}  // namespace vorn::previewer
