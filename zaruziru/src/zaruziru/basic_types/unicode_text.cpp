/*
 * Walks, checks, trims and upper-cases UTF-8 text. Decoding goes through utf8_next, which takes
 * one character and moves the position past it, or past a single byte when the sequence is bad; so
 * the loops built on it always advance, and they count, cut and trim by the same idea of a
 * character. The ASCII helpers work on bytes or whole words and leave bytes from 0x80 up alone,
 * which lets unicode_upper use them as a shortcut before it turns to ICU.
 */
#include "zaruziru/basic_types/unicode_text.hpp"

#include <cstdint>
#include <cstring>

#include <unicode/unistr.h>
#include <unicode/locid.h>

namespace zaruziru {

namespace {

// Zero-width characters such as U+200B and U+FEFF are not in the set, so trimming leaves them in
// place.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Decodes the last character of the text; returns its first byte's position.
std::size_t utf8_last_start(std::string_view text) {
  // The text must not be empty: the subtraction would wrap around.
  std::size_t start = text.size() - 1;
  // At most three steps back, since a UTF-8 character has at most four bytes; a long run of stray
  // continuation bytes is not walked through.
  std::size_t limit = text.size() >= 4 ? text.size() - 4 : 0;
  while (start > limit && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return start;
}

}  // namespace

// Needs pos < text.size(), as the first byte is read unchecked.
char32_t utf8_next(std::string_view text, std::size_t& pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int length;
  char32_t c;
  // 0xC0 and 0xC1 could only start overlong forms of ASCII, so leaving them out here means the
  // overlong test below needs just the lengths 3 and 4.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    c = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    c = b0 & 0x07;
  } else {
    ++pos;
    return 0xFFFD;
  }
  if (pos + static_cast<std::size_t>(length) > text.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i < length; ++i) {
    unsigned char b = byte(pos + static_cast<std::size_t>(i));
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC, the
    // euro sign.
    c = (c << 6) | (b & 0x3F);
  }
  bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += static_cast<std::size_t>(length);
  return c;
}

void utf8_append(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool is_valid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    std::size_t before = pos;
    char32_t c = utf8_next(text, pos);
    // A U+FFFD really present in the text takes three bytes (EF BF BD), so only the one-byte step
    // tells a decoding failure from it.
    if (c == 0xFFFD && pos == before + 1) return false;
  }
  return true;
}

std::string_view trim_unicode_whitespace(std::string_view text) {
  while (!text.empty()) {
    std::size_t pos = 0;
    if (!is_white_space(utf8_next(text, pos))) break;
    text.remove_prefix(pos);
  }
  while (!text.empty()) {
    std::size_t start = utf8_last_start(text);
    std::size_t pos = start;
    char32_t c = utf8_next(text, pos);
    // The character decoded must reach exactly to the end; otherwise the text ends in broken
    // bytes, which are kept and stop the trimming.
    if (pos != text.size() || !is_white_space(c)) break;
    text.remove_suffix(text.size() - start);
  }
  return text;
}

std::size_t utf8_char_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    utf8_next(text, pos);
    ++count;
  }
  return count;
}

std::size_t utf8_prefix_bytes(std::string_view text, std::size_t chars) {
  std::size_t pos = 0;
  for (std::size_t n = 0; n < chars && pos < text.size(); ++n) utf8_next(text, pos);
  return pos;
}

bool is_ascii(std::string_view text) {
  // Eight bytes at a time: drawings are mostly ASCII, and texts are checked before every encoding.
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080u) return false;
  }
  // The rest four and two bytes a step: most names end within a word.
  if (i + 4 <= text.size()) {
    std::uint32_t word = 0;
    std::memcpy(&word, text.data() + i, 4);
    if (word & 0x80808080u) return false;
    i += 4;
  }
  if (i + 2 <= text.size()) {
    std::uint16_t word = 0;
    std::memcpy(&word, text.data() + i, 2);
    if (word & 0x8080u) return false;
    i += 2;
  }
  // At most one byte is left by now.
  return i == text.size() || static_cast<unsigned char>(text[i]) < 0x80;
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  ascii_upper_in_place(out);
  return out;
}

void ascii_upper_in_place(std::string& text) {
  std::size_t i = 0;
  // Eight ASCII bytes at a time: a byte of 'a' to 'z' gets its 0x80 bit set by the first sum and
  // not by the second, which marks the 0x20 to take off it. No sum carries into the next byte.
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080u) {
      // The sums below could carry out of a byte of 0x80 or more, so a word with such a byte goes
      // byte by byte.
      for (std::size_t k = i; k < i + 8; ++k)
        if (text[k] >= 'a' && text[k] <= 'z') text[k] = static_cast<char>(text[k] - 'a' + 'A');
      continue;
    }
    const std::uint64_t at_least_a = word + 0x1F1F1F1F1F1F1F1Fu;  // 0x80 - 'a' in each byte
    const std::uint64_t past_z = word + 0x0505050505050505u;      // 0x80 - ('z' + 1) in each byte
    // 'a' gives 0x61 + 0x1F = 0x80 and is marked; 'z' gives 0x7A + 0x05 = 0x7F and still counts;
    // '{' gives 0x80 in the second sum and drops out.
    const std::uint64_t lower = at_least_a & ~past_z & 0x8080808080808080u;
    // 0x80 >> 2 is 0x20, the distance between the cases: 'k' 0x6B becomes 'K' 0x4B.
    word -= lower >> 2;
    std::memcpy(text.data() + i, &word, 8);
  }
  if (i + 4 <= text.size()) {
    std::uint32_t word = 0;
    std::memcpy(&word, text.data() + i, 4);
    // With a non-ASCII byte among the four, i stays put and the loop below takes them one at a
    // time.
    if (!(word & 0x80808080u)) {
      const std::uint32_t lower = (word + 0x1F1F1F1Fu) & ~(word + 0x05050505u) & 0x80808080u;
      word -= lower >> 2;
      std::memcpy(text.data() + i, &word, 4);
      i += 4;
    }
  }
  for (; i < text.size(); ++i)
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

std::string unicode_upper(std::string_view text) {
  if (is_ascii(text)) return ascii_upper(text);
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // The root locale keeps the result the same on every machine: 'i' becomes 'I' even under a
  // Turkish locale.
  s.toUpper(icu::Locale::getRoot());
  std::string out;
  s.toUTF8String(out);
  return out;
}

}  // namespace zaruziru
