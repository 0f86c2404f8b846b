/*
 * Compares the tokens decoded from short strings with the exact lists expected, covering percent
 * codes, backslash codes and UTF-8 input.
 */
#include <gtest/gtest.h>

#include "scene/text/text_codes.hpp"

namespace vorn::text {
namespace {

using namespace text_token;

struct CodeCase {
  std::string text;
  std::vector<TextToken> tokens;
};

// Three digits after the percent pair form a decimal character number, so "%%1234" gives 123 and
// then a plain '4'; fewer digits give a Placeholder. An unknown letter or a trailing pair gives no
// token. In "\\\\L", which is two backslashes and L, the first backslash stays a character and the
// second starts the underline code.
TEST(TextCodes, PercentAndBackslashCodes) {
  // Percent codes toggle a line in either letter case, while backslash codes use case for on and
  // off.
  const Decoration u_toggle{DecorationLine::Underline, DecorationAction::Toggle};
  const CodeCase cases[] = {
      {"a b", {Char{'a'}, Space{}, Char{'b'}}},
      {"%%c%%D%%p%%%", {Char{0x2300}, Char{0xB0}, Char{0xB1}, Char{'%'}}},
      {"%%176", {Char{0xB0}}},
      {"%%999", {Char{0x3E7}}},
      {"%%1234", {Char{123}, Char{'4'}}},
      {"%%1x", {Placeholder{}, Char{'x'}}},
      {"%%12", {Placeholder{}}},
      {"%%q", {}},
      {"ab%%", {Char{'a'}, Char{'b'}}},
      {"%a", {Char{'%'}, Char{'a'}}},
      {"%%uA%%U", {u_toggle, Char{'A'}, u_toggle}},
      {"%%o", {Decoration{DecorationLine::Overline, DecorationAction::Toggle}}},
      {"\\L\\l\\O\\o\\K\\k",
       {Decoration{DecorationLine::Underline, DecorationAction::On}, Decoration{DecorationLine::Underline, DecorationAction::Off},
        Decoration{DecorationLine::Overline, DecorationAction::On}, Decoration{DecorationLine::Overline, DecorationAction::Off},
        Decoration{DecorationLine::StrikeThrough, DecorationAction::On},
        Decoration{DecorationLine::StrikeThrough, DecorationAction::Off}}},
      {"\\\\L", {Char{'\\'}, Decoration{DecorationLine::Underline, DecorationAction::On}}},
      {"a\\", {Char{'a'}, Char{'\\'}}},
      {"\xE4\xB8\xAD", {Char{0x4E2D}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(decode_text_codes(c.text), c.tokens);
  }
}

}  // namespace
}  // namespace vorn::text
