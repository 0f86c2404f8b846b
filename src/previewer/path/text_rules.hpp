#pragma once

// Texts the path and circuit tools write: handles as lower-case hexadecimal, counts in decimal.
// (Comparing and trimming stored names uses the document library's ascii_iequals, ascii_upper and
// trim_unicode_whitespace.)

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zaruziru/basic_types/handle.hpp"

namespace vorn::previewer::path {

// A handle as lower-case hexadecimal digits without prefix or leading zeros (0x2A gives "2a").
std::string handle_text(zaruziru::Handle handle);
// A handle written in hexadecimal: trimmed, an optional leading plus sign, digits of either case,
// within 64 bits; anything else gives none.
std::optional<zaruziru::Handle> parse_handle_text(std::string_view text);
// A count in decimal, for the status texts' arguments.
std::string decimal_text(std::uint64_t value);

}  // namespace vorn::previewer::path
