#pragma once

#include <string>
#include <string_view>

namespace zaruziru {

// A symbol name as a file may hold it: the name without control characters (U+0000 to U+001F,
// U+007F to U+009F) and without the characters " * , / : ; < = > ? \ ` |; may be empty.
std::string clean_symbol_name(std::string_view name);

// True when a block record name starts with "*Paper_Space" (the main paper space, "*Paper_Space0"
// and the others), letter case ignored.
bool has_paper_space_prefix(std::string_view name);
// True when it starts with "*Model_Space", letter case ignored.
bool has_model_space_prefix(std::string_view name);

}  // namespace zaruziru
