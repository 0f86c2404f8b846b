#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zaruziru {

// Small helpers over UTF-8 text. None of them consults the process locale.

// Removes characters with the Unicode White_Space property from both ends.
std::string_view trim_unicode_whitespace(std::string_view text);

// Number of characters (Unicode scalar values); an invalid byte counts as one character.
std::size_t utf8_char_count(std::string_view text);

// Byte length of the first `chars` characters of the text (the whole text when it is shorter).
std::size_t utf8_prefix_bytes(std::string_view text, std::size_t chars);

// Decodes one character at `pos` and advances it; an invalid sequence gives U+FFFD and advances one byte.
char32_t utf8_next(std::string_view text, std::size_t& pos);

// Appends a character as UTF-8 (surrogates and values above U+10FFFF become U+FFFD).
void utf8_append(std::string& out, char32_t c);

// True when the bytes are valid UTF-8.
bool is_valid_utf8(std::string_view text);

// True when every byte is below 0x80.
bool is_ascii(std::string_view text);

// ASCII case folding: only A-Z / a-z change.
std::string ascii_upper(std::string_view text);
void ascii_upper_in_place(std::string& text);
std::string ascii_lower(std::string_view text);
bool ascii_iequals(std::string_view a, std::string_view b);

// Full Unicode upper-casing in the root locale (one character may become several, as "ß" to "SS").
std::string unicode_upper(std::string_view text);

}  // namespace zaruziru
