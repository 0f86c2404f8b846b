#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zaruziru {

// Text encodings of drawings, named after the labels of the WHATWG Encoding Standard.
enum class TextEncoding : std::uint8_t {
  Utf8,
  Utf16Le,
  Utf16Be,
  Windows874,
  Windows1250,
  Windows1251,
  Windows1252,
  Windows1253,
  Windows1254,
  Windows1255,
  Windows1256,
  Windows1257,
  Windows1258,
  Iso8859_2,
  Iso8859_3,
  Iso8859_4,
  Iso8859_5,
  Iso8859_6,
  Iso8859_7,
  Iso8859_8,
  Iso8859_10,
  Iso8859_13,
  Iso8859_14,
  Iso8859_15,
  Ibm866,
  Koi8R,
  Koi8U,
  Gbk,
  Big5,
  EucKr,
  ShiftJis,
};

// The WHATWG label, for example "windows-1252" or "Shift_JIS".
std::string_view encoding_label(TextEncoding encoding);

bool is_single_byte(TextEncoding encoding);

// Bytes to UTF-8 text; bytes that do not decode become U+FFFD. ASCII passes through unchanged.
std::string decode_text(std::string_view bytes, TextEncoding encoding);

// Like decode_text, but a UTF-8 or UTF-16 byte-order mark at the start overrides the encoding and is removed.
std::string decode_text_with_bom(std::string_view bytes, TextEncoding fallback);

// Texts of code-page files hold each character the code page lacks as an escape: "\U+XXXX" (exactly
// four hexadecimal digits, one UTF-16 unit; a character beyond U+FFFF as the escapes of its two
// halves) or "\M+nXXXX" (n from 1 to 5 names an East Asian code page, XXXX the character's two bytes
// there). Gives the text with every escape that names a character replaced by it; any other stays.
std::string decode_code_page_escapes(std::string_view text);
// True when decode_code_page_escapes would change the text.
bool holds_code_page_escape(std::string_view text);

// UTF-8 text to bytes. Characters the encoding lacks become decimal numeric character
// references ("&#8364;").
std::string encode_text(std::string_view text, TextEncoding encoding);

}  // namespace zaruziru
