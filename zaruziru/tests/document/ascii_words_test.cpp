// The ASCII checks and upper-casing that go a word at a time give what a byte at a time gives, for
// every length and every place of the byte that decides.
#include <gtest/gtest.h>

#include <string>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {
namespace {

bool ascii_bytewise(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string upper_bytewise(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

TEST(AsciiWords, EveryLengthAndPlaceOfAByteGivesWhatABytewiseWalkGives) {
  // Every byte value at every place of texts of up to 40 bytes, the other bytes letters and signs
  // about 'a' and 'z'.
  const std::string around = "`az{@AZ[0 ~\x7F";
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string base(length, ' ');
    for (std::size_t i = 0; i < length; ++i) base[i] = around[(i * 5 + length) % around.size()];
    EXPECT_EQ(is_ascii(base), ascii_bytewise(base)) << length;
    std::string upper = base;
    ascii_upper_in_place(upper);
    EXPECT_EQ(upper, upper_bytewise(base)) << length;
    for (std::size_t at = 0; at < length; ++at) {
      for (int value = 0; value < 256; ++value) {
        std::string text = base;
        text[at] = static_cast<char>(value);
        ASSERT_EQ(is_ascii(text), ascii_bytewise(text)) << length << " " << at << " " << value;
        std::string up = text;
        ascii_upper_in_place(up);
        ASSERT_EQ(up, upper_bytewise(text)) << length << " " << at << " " << value;
      }
    }
  }
}

}  // namespace
}  // namespace zaruziru
