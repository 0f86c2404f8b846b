#pragma once

// The control codes of one line of text: the percent codes (%%c, %%d, %%p, %%%, %%nnn, %%u, %%o)
// and the decoration switches \L \l \O \o \K \k.

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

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

}  // namespace vorn::text
