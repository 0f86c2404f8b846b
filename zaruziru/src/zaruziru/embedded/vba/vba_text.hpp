#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/text_encoding.hpp"

namespace zaruziru {

// The encoding of a Windows code page as VBA projects and property sets use them: 866, 874, 932,
// 936, 949, 950, 1250-1258 (1252 included) and 65001; every other number is windows-1252.
TextEncoding vba_encoding_for_code_page(std::uint16_t code_page);

// Bytes to text; a byte-order mark overrides the code page and is dropped, malformed sequences
// become U+FFFD.
std::string decode_vba_text(std::span<const std::uint8_t> bytes, std::uint16_t code_page);
// Text to bytes; characters the code page lacks become decimal numeric character references.
std::vector<std::uint8_t> encode_vba_text(std::string_view text, std::uint16_t code_page);

}  // namespace zaruziru
