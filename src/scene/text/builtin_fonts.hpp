#pragma once

// The built-in stroke fonts: 25 LFF fonts of the installed stroke-font package, read and parsed on
// first use, and two of the tree's own (the linetype shapes and the tolerance symbols), under
// their row names, their header names and the aliases of common CAD font names.

#include <string>
#include <string_view>
#include <unordered_map>

#include "scene/text/lff_font.hpp"

namespace vorn::text {

// Where the stroke-font package installs its LFF files.
inline constexpr std::string_view kLffFontFolder = "/usr/share/librecad/fonts";

// Keys in ASCII upper case; the fonts live as long as the process.
using BuiltinFontTable = std::unordered_map<std::string, const LffFont*>;

// The table, built on the first call (all rows read and parsed then).
const BuiltinFontTable& builtin_font_table();

// The font of a name: the trimmed, upper-cased name, else that name without its last extension,
// else STANDARD, else UNICODE, else the embedded plain font STICK. Always gives a font.
const LffFont& builtin_lff_font(std::string_view name);

// True when the name, or the name without its last extension, is a key of the table; no fallback.
bool is_builtin_font_name(std::string_view name);

// The stroke fonts the tree carries itself; the last one stands in for every font when the
// installed stroke fonts are missing.
std::string_view embedded_ltypeshp_lff();
std::string_view embedded_gdt_lff();
std::string_view embedded_stick_lff();

}  // namespace vorn::text
