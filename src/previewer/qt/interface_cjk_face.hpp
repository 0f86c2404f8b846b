#pragma once

// The face the interface's Chinese, Japanese and Korean texts take. Left to the toolkit's own
// fallback, one text took the Japanese face of the system's CJK collection and another the Korean
// one: Chinese shown in Japanese and Korean glyph forms, and two faces of the same 19 MB file, each
// mapped apart. The application font names the face of the interface language after its own
// family, so that every widget and overlay takes that one face.

#include <string_view>

namespace vorn::previewer {

// The CJK family for a Chinese, Japanese or Korean interface language code ("zh-CN", "ja", ...);
// empty for every other language, whose texts keep the toolkit's own fallback.
std::string_view cjk_family_for_language(std::string_view language);

// Makes the application font name the language's CJK family after its own family (or its own family
// alone for another language); nothing when it does already.
void use_cjk_family_of_language(std::string_view language);

}  // namespace vorn::previewer
