#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "zaruziru/basic_types/text_encoding.hpp"

namespace zaruziru {

// The document's default code-page name.
inline constexpr std::string_view kDefaultCodePageName = "ANSI_1252";

// Name of a DWG code-page number 1-44; empty for any other number.
std::string_view code_page_name(std::uint16_t number);

// Encoding of a code-page name in any letter case; nothing means the text needs no conversion (UTF-8).
// An empty or unknown name gives windows-1252.
std::optional<TextEncoding> encoding_for_code_page_name(std::string_view name);

// Encoding of a DWG code-page number; never "no conversion" (ASCII and UTF-8 give windows-1252).
TextEncoding encoding_for_code_page_number(std::uint16_t number);

// DWG code-page number of a name in any letter case; 30 (ANSI_1252) for empty or unknown names.
std::uint16_t code_page_from_name(std::string_view name);

// DWG code-page number to write for a name: `number_read` (the number the drawing was read with) while
// it still gives that name, otherwise the name's own number.
std::uint16_t code_page_number_to_write(std::string_view name, std::uint16_t number_read);

}  // namespace zaruziru
