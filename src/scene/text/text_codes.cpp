/*
 * Splits one line of UTF-8 text into tokens in reading order. The text is first decoded to code
 * points, then walked once with an index: each step tries a percent code, then a backslash switch,
 * then a plain character, and moves the index past what it used. No decoration state is kept, so a
 * toggle is handed on unresolved.
 */
#include "scene/text/text_codes.hpp"

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::text {

namespace {

bool is_digit(std::uint32_t c) { return c >= '0' && c <= '9'; }

std::uint32_t ascii_lower(std::uint32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

}  // namespace

std::vector<TextToken> decode_text_codes(std::string_view text) {
  using namespace text_token;
  std::vector<TextToken> out;
  out.reserve(text.size());
  // Code points first, so that look-ahead counts characters.
  std::vector<std::uint32_t> cps;
  cps.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) cps.push_back(zaruziru::utf8_next(text, pos));

  const std::size_t n = cps.size();
  for (std::size_t i = 0; i < n;) {
    const std::uint32_t c = cps[i];
    if (c == '%' && i + 1 < n && cps[i + 1] == '%') {
      if (i + 2 >= n) break;  // "%%" at the very end is dropped
      const std::uint32_t code = cps[i + 2];
      if (is_digit(code)) {
        // Takes at most three digits, so "%%0651" gives character 65 and leaves the "1" as text.
        std::size_t digits = 1;
        while (digits < 3 && i + 2 + digits < n && is_digit(cps[i + 2 + digits])) ++digits;
        if (digits == 3) {
          // Three digits stay within 0 to 999: "%%176" gives 1 * 100 + 7 * 10 + 6 = 176, the
          // degree sign.
          const std::uint32_t value = (cps[i + 2] - '0') * 100 + (cps[i + 3] - '0') * 10 + (cps[i + 4] - '0');
          out.push_back(Char{value});
        } else {
          out.push_back(Placeholder{});
        }
        i += 2 + digits;
        continue;
      }
      switch (ascii_lower(code)) {
        case '%': out.push_back(Char{'%'}); break;
        case 'c': out.push_back(Char{0x2300}); break;
        case 'd': out.push_back(Char{0x00B0}); break;
        case 'p': out.push_back(Char{0x00B1}); break;
        case 'o': out.push_back(Decoration{DecorationLine::Overline, DecorationAction::Toggle}); break;
        case 'u': out.push_back(Decoration{DecorationLine::Underline, DecorationAction::Toggle}); break;
        default: break;  // an unknown code is dropped with its letter
      }
      i += 3;
      continue;
    }
    if (c == '\\' && i + 1 < n) {
      const std::uint32_t code = cps[i + 1];
      bool known = true;
      Decoration d;
      // Case matters here, unlike in the percent codes: a capital switches the line on, its small
      // letter off.
      switch (code) {
        case 'L': d = {DecorationLine::Underline, DecorationAction::On}; break;
        case 'l': d = {DecorationLine::Underline, DecorationAction::Off}; break;
        case 'O': d = {DecorationLine::Overline, DecorationAction::On}; break;
        case 'o': d = {DecorationLine::Overline, DecorationAction::Off}; break;
        case 'K': d = {DecorationLine::StrikeThrough, DecorationAction::On}; break;
        case 'k': d = {DecorationLine::StrikeThrough, DecorationAction::Off}; break;
        default: known = false; break;
      }
      if (known) {
        out.push_back(d);
        i += 2;
        continue;
      }
      // Only the backslash is consumed, so the next character is still read as a possible code:
      // "\%%c" gives a backslash and then the diameter sign.
      out.push_back(Char{'\\'});
      ++i;
      continue;
    }
    // A lone "%" and a backslash that ends the text also arrive here and stay ordinary characters.
    if (c == ' ')
      out.push_back(Space{});
    else
      out.push_back(Char{c});
    ++i;
  }
  return out;
}

}  // namespace vorn::text
