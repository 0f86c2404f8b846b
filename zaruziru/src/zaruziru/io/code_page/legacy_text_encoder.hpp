#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "zaruziru/basic_types/text_encoding.hpp"

namespace zaruziru {

// Texts of files before AC1021 are held in the drawing's code page ($DWGCODEPAGE): a character
// the code page has becomes its bytes there, any other one the escape "\U+XXXX" (hexadecimal, four
// digits; characters beyond U+FFFF as two escapes of their UTF-16 halves), which the readers of
// those versions turn back into the character. Made for UTF-8 (the code pages "ASCII", "UTF-8" and
// "UNICODE", which name no conversion), it keeps ASCII and writes every other character as its
// escape, which reads right whatever code page another reader takes those names for.
class LegacyTextEncoder {
 public:
  static constexpr std::size_t kMaxBytes = 14;

  explicit LegacyTextEncoder(TextEncoding encoding);
  ~LegacyTextEncoder();
  LegacyTextEncoder(const LegacyTextEncoder&) = delete;
  LegacyTextEncoder& operator=(const LegacyTextEncoder&) = delete;

  // Writes the bytes of one character (not ASCII) at `out`, at most kMaxBytes; returns the count.
  std::size_t encode(char32_t c, char* out);
  // The bytes of a UTF-8 text, ending before the first character that would pass `max_bytes`;
  // `whole` tells whether the text fitted.
  std::string encode_up_to(std::string_view text, std::size_t max_bytes, bool& whole);

 private:
  struct Bytes {
    unsigned char count = 0;
    char bytes[kMaxBytes];
  };
  Bytes convert(char32_t c);

  struct Converter;
  TextEncoding encoding_;
  std::unique_ptr<Converter> converter_;
  std::unordered_map<char32_t, Bytes> cache_;
};

}  // namespace zaruziru
