#pragma once

// The control codes of one line of text: the percent codes (%%c, %%d, %%p, %%%, %%nnn, %%u, %%o)
// and the decoration switches \L \l \O \o \K \k.

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::text {

namespace text_token {

struct Char {
  std::uint32_t code_point = 0;
  bool operator==(const Char&) const = default;
};
struct Space {
  bool operator==(const Space&) const = default;
};
// A %% code with one or two digits: advances like a missing glyph, draws nothing.
struct Placeholder {
  bool operator==(const Placeholder&) const = default;
};

enum class DecorationLine : std::uint8_t { Underline = 0, Overline = 1, StrikeThrough = 2 };
enum class DecorationAction : std::uint8_t { On = 0, Off = 1, Toggle = 2 };

struct Decoration {
  DecorationLine line = DecorationLine::Underline;
  DecorationAction action = DecorationAction::On;
  bool operator==(const Decoration&) const = default;
};

}  // namespace text_token

using TextToken = std::variant<text_token::Char, text_token::Space, text_token::Placeholder, text_token::Decoration>;

std::vector<TextToken> decode_text_codes(std::string_view text);

// Calls `visit` with each token decode_text_codes gives, without building the list for a text that
// holds no code (every character then is a Char or a Space).
template <class Visit>
void for_each_text_token(std::string_view text, Visit&& visit) {
  if (text.find_first_of("%\\") == std::string_view::npos) {
    for (std::size_t pos = 0; pos < text.size();) {
      const std::uint32_t c = zaruziru::utf8_next(text, pos);
      if (c == ' ')
        visit(TextToken{text_token::Space{}});
      else
        visit(TextToken{text_token::Char{c}});
    }
    return;
  }
  for (const TextToken& token : decode_text_codes(text)) visit(token);
}

}  // namespace vorn::text
