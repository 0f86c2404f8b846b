/*
 * Walks the text once from left to right, either copying a whole UTF-8 character or consuming a
 * backslash code. Codes that take an argument are tried first and skipped up to their semicolon; a
 * code that lacks the expected form drops to the switch at the bottom of the loop. That switch
 * handles the codes without an argument and writes unknown ones back with their backslash, so
 * unrecognised input stays visible in the result.
 */
#include "previewer/path/mtext_plain_text.hpp"

#include <algorithm>

namespace vorn::previewer::path {
namespace {

// Bytes of the UTF-8 character led by this byte (1 for a stray continuation byte).
std::size_t char_length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_argument_code(char c) {
  switch (lower(c)) {
    case 'a': case 'c': case 'f': case 'h': case 'q': case 't': case 'w': return true;
    default: return false;
  }
}

bool is_stack_separator(char c) { return c == '#' || c == '^' || c == '\\'; }

// Position of the ';' that closes an argument starting after `code`, when at least one character
// lies between; npos otherwise.
std::size_t argument_end(std::string_view text, std::size_t code) {
  // The search runs to the next semicolon anywhere in the text. For "\H2.5;A" it stops at index 5
  // and reading resumes at "A"; for "\H;" nothing lies between, so the code is kept as literal
  // text.
  const std::size_t semicolon = text.find(';', code + 1);
  if (semicolon == std::string_view::npos || semicolon == code + 1) return std::string_view::npos;
  return semicolon;
}

}  // namespace

std::string mtext_plain_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '{' || c == '}') {
      ++i;
      continue;
    }
    if (c != '\\') {
      // A multi-byte character cut off by the end of the text yields just the bytes left, so i
      // never passes text.size().
      const std::size_t length = std::min(char_length(static_cast<unsigned char>(c)), text.size() - i);
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    if (i + 1 >= text.size()) {
      out.push_back('\\');
      break;
    }
    const std::size_t y = i + 1;
    const char code = text[y];
    if (is_argument_code(code)) {
      if (const std::size_t end = argument_end(text, y); end != std::string_view::npos) {
        i = end + 1;
        continue;
      }
    } else if ((code == 'p' || code == 'P') && y + 1 < text.size() &&
               (lower(text[y + 1]) == 't' || lower(text[y + 1]) == 'i')) {
      if (const std::size_t end = argument_end(text, y + 1); end != std::string_view::npos) {
        i = end + 1;
        continue;
      }
    } else if (code == 's' || code == 'S') {
      const std::size_t end = text.find(';', y + 1);
      if (end != std::string_view::npos) {
        const std::string_view run = text.substr(y + 1, end - y - 1);
        std::size_t separator = std::string_view::npos;
        for (std::size_t k = 0; k < run.size(); ++k)
          if (is_stack_separator(run[k])) {
            separator = k;
            break;
          }
        // Text must precede the separator, and the first separator is the one dropped: "\S3#4;"
        // gives "34". A run without one falls through and is written out literally.
        if (separator != std::string_view::npos && separator > 0) {
          out.append(run.substr(0, separator));
          out.append(run.substr(separator + 1));
          i = end + 1;
          continue;
        }
      }
    }
    // Also reached by argument codes whose form did not match above. Thus "p" gives a line feed
    // unless a "t" or "i" argument was recognised after it.
    switch (code) {
      case 'L': case 'O': case 'l': case 'o': case '~': break;
      case 'P': case 'p': out.push_back('\n'); break;
      case '\\': out.push_back('\\'); break;
      default: {
        const std::size_t length = std::min(char_length(static_cast<unsigned char>(code)), text.size() - y);
        out.push_back('\\');
        out.append(text.substr(y, length));
        // The whole character after the backslash is already written, so this continues the outer
        // loop past the one-byte advance below.
        i = y + length;
        continue;
      }
    }
    i = y + 1;
  }
  return out;
}

}  // namespace vorn::previewer::path
