#pragma once

#include <cstddef>
#include <string_view>

#include "zaruziru/io/code_page/legacy_text_encoder.hpp"
#include "zaruziru/io/dxf/writer/output_buffer.hpp"

namespace zaruziru {

// How line breaks and other control characters of a text value are written.
enum class TextEscapes : unsigned char {
  // CR LF, CR and LF each become "\P" (the MTEXT paragraph break); nothing else changes.
  Paragraph,
  // "^" becomes "^ ", CR LF "^M^J", CR "^M", LF "^J", TAB "^I" (ASCII DXF caret escapes).
  Caret,
  // The bytes as they are.
  None,
};

// Appends the value bytes of a text: the escapes chosen, and, when `legacy` is given, every
// character outside ASCII in the code page of a file before AC1021. A text that needs neither is
// copied in one piece.
void append_text_value(OutputBuffer& out, std::string_view text, LegacyTextEncoder* legacy, TextEscapes escapes);

// The end of the piece of `text` from `start` that holds at most `max_bytes` bytes and does not end
// inside a UTF-8 character (unless the piece would otherwise be empty).
std::size_t utf8_piece_end(std::string_view text, std::size_t start, std::size_t max_bytes);

}  // namespace zaruziru
