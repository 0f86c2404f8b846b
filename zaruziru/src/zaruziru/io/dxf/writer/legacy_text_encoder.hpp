#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "zaruziru/document/text_encoding.hpp"

namespace zaruziru {

// Texts of files before AC1021 are held in the drawing's code page ($DWGCODEPAGE): a character
// the code page has becomes its bytes there, any other one the escape "\U+XXXX" (hexadecimal, four
// digits; characters beyond U+FFFF as two escapes of their UTF-16 halves), which the readers of
// those versions turn back into the character.
class LegacyTextEncoder {
 public:
  static constexpr std::size_t kMaxBytes = 14;

  explicit LegacyTextEncoder(TextEncoding encoding);
  ~LegacyTextEncoder();
  LegacyTextEncoder(const LegacyTextEncoder&) = delete;
  LegacyTextEncoder& operator=(const LegacyTextEncoder&) = delete;

  // Writes the bytes of one character (not ASCII) at `out`, at most kMaxBytes; returns the count.
  std::size_t encode(char32_t c, char* out);

 private:
  struct Bytes {
    unsigned char count = 0;
    char bytes[kMaxBytes];
  };
  Bytes convert(char32_t c);

  struct Converter;
  std::unique_ptr<Converter> converter_;
  std::unordered_map<char32_t, Bytes> cache_;
};

}  // namespace zaruziru
