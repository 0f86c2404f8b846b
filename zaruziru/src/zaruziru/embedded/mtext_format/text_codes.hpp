#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/embedded/mtext_format/mtext_types.hpp"

namespace zaruziru {

// Reads the percent control codes of single-line TEXT, ATTRIB and ATTDEF strings (%%u, %%o,
// %%c, %%d, %%p, %%nnn) into paragraphs of runs; underline and overline become run flags.
std::vector<MTextParagraph> parse_text_codes(std::string_view text);

// The same string as MTEXT text, with underline and overline as \L...\l and \O...\o.
std::string text_codes_to_mtext(std::string_view text);

}  // namespace zaruziru
