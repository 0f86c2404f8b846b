/*
 * Copies a text value in runs: bytes that need no change pile up until one needs an escape or
 * another encoding, then the pending run goes out, the replacement follows, and a new run starts
 * after the bytes consumed. A second function chooses where a long text can be cut between UTF-8
 * characters.
 */
#include "zaruziru/io/dxf/writer/text_value.hpp"

#include <algorithm>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

namespace {

bool needs_work(unsigned char b, bool legacy, TextEscapes escapes) {
  if (b >= 0x80) return legacy;
  switch (escapes) {
    case TextEscapes::Paragraph: return b == '\r' || b == '\n';
    case TextEscapes::Caret: return b == '\r' || b == '\n' || b == '\t' || b == '^';
    case TextEscapes::None: return false;
  }
  return false;
}

}  // namespace

std::size_t utf8_piece_end(std::string_view text, std::size_t start, std::size_t max_bytes) {
  const std::size_t end = std::min(text.size(), start + max_bytes);
  if (end == text.size()) return end;
  // With "aé" (3 bytes) and a limit of 2, the end falls on a continuation byte and moves back to
  // 1, so the piece is "a".
  std::size_t back = end;
  while (back > start && (static_cast<unsigned char>(text[back]) & 0xC0) == 0x80) --back;
  return back > start ? back : end;
}

void append_text_value(OutputBuffer& out, std::string_view text, LegacyTextEncoder* legacy, TextEscapes escapes) {
  const bool recode = legacy != nullptr;
  std::size_t run = 0;  // start of the bytes not yet appended
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    // Printable ASCII other than the caret never needs anything: the common case, tested first.
    if ((b - 0x20u < 0x60u && b != '^') || !needs_work(b, recode, escapes)) {
      ++i;
      continue;
    }
    out.append(text.data() + run, i - run);
    // Such a byte gets here only when `legacy` is set, so the pointer can be used.
    if (b >= 0x80) {
      std::size_t pos = i;
      const char32_t c = utf8_next(text, pos);
      char* at = out.room(LegacyTextEncoder::kMaxBytes);
      out.commit_to(at + legacy->encode(c, at));
      i = pos;
    } else {
      // CR LF counts as one break: one escape, two bytes consumed.
      const bool crlf = b == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
      if (escapes == TextEscapes::Paragraph) {
        out.append("\\P", 2);
      } else if (b == '^') {
        out.append("^ ", 2);
      } else if (b == '\t') {
        out.append("^I", 2);
      } else if (crlf) {
        out.append("^M^J", 4);
      } else {
        out.append(b == '\r' ? "^M" : "^J", 2);
      }
      i += crlf ? 2 : 1;
    }
    run = i;
  }
  out.append(text.data() + run, text.size() - run);
}

}  // namespace zaruziru
