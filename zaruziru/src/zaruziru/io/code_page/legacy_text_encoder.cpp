/*
 * Turns UTF-8 text into code page bytes with ICU converters, using escapes for what the code page
 * lacks. encode_up_to copies ASCII directly and sends other characters through encode, which calls
 * convert once for each distinct character and remembers the answer. Both the converter and the
 * cache change during use, so an encoder must not serve two threads at once.
 */
#include "zaruziru/io/code_page/legacy_text_encoder.hpp"

#include <cstring>

#include <unicode/ucnv.h>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

struct LegacyTextEncoder::Converter {
  UConverter* handle = nullptr;
  ~Converter() {
    if (handle) ucnv_close(handle);
  }
};

namespace {

UConverter* open_strict(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* c = ucnv_open(name, &status);
  if (U_FAILURE(status) || !c) return nullptr;
  // Characters the code page lacks are reported, never replaced by a look-alike or a substitute.
  ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  // Turns off one-way fallback mappings, whose bytes would read back as a different character.
  ucnv_setFallback(c, false);
  return c;
}

// Writes exactly 7 bytes and no terminator, highest digit first: 0x20AC becomes "\U+20AC".
std::size_t put_escape(char* out, unsigned unit) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::memcpy(out, "\\U+", 3);
  for (int i = 0; i < 4; ++i) out[3 + i] = kDigits[(unit >> (12 - 4 * i)) & 15];
  return 7;
}

}  // namespace

LegacyTextEncoder::LegacyTextEncoder(TextEncoding encoding) : encoding_(encoding) {}

LegacyTextEncoder::~LegacyTextEncoder() = default;

LegacyTextEncoder::Bytes LegacyTextEncoder::convert(char32_t c) {
  UChar units[2];
  int32_t unit_count = 1;
  // Beyond U+FFFF two UTF-16 units are needed: U+1F600 becomes D83D and DE00. Their two escapes
  // take 14 bytes, which is what kMaxBytes has to hold.
  if (c >= 0x10000 && c <= 0x10FFFF) {
    units[0] = static_cast<UChar>(0xD800 + ((c - 0x10000) >> 10));
    units[1] = static_cast<UChar>(0xDC00 + ((c - 0x10000) & 0x3FF));
    unit_count = 2;
  } else {
    units[0] = static_cast<UChar>(c > 0xFFFF ? 0xFFFD : c);
  }
  // The converter is opened at the first character beyond ASCII: most texts have none.
  if (!converter_) {
    converter_ = std::make_unique<Converter>();
    converter_->handle =
        open_strict(encoding_ == TextEncoding::Utf8 ? "US-ASCII" : std::string(encoding_label(encoding_)).c_str());
    // If this fails as well, the handle stays null and every character is written as an escape.
    // The Converter object exists by then, so opening is not tried again for each character.
    if (!converter_->handle) converter_->handle = open_strict("windows-1252");
  }
  Bytes result;
  if (converter_->handle) {
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter_->handle);
    const int32_t n = ucnv_fromUChars(converter_->handle, result.bytes, static_cast<int32_t>(kMaxBytes), units,
                                      unit_count, &status);
    // A lone NUL or SUB byte is the converter's way of saying it has no mapping.
    if (U_SUCCESS(status) && n > 0 && !(n == 1 && (result.bytes[0] == 0 || result.bytes[0] == 0x1A))) {
      result.count = static_cast<unsigned char>(n);
      return result;
    }
  }
  std::size_t count = 0;
  for (int32_t i = 0; i < unit_count; ++i) count += put_escape(result.bytes + count, units[i]);
  result.count = static_cast<unsigned char>(count);
  return result;
}

std::size_t LegacyTextEncoder::encode(char32_t c, char* out) {
  auto it = cache_.find(c);
  if (it == cache_.end()) it = cache_.emplace(c, convert(c)).first;
  std::memcpy(out, it->second.bytes, it->second.count);
  return it->second.count;
}

std::string LegacyTextEncoder::encode_up_to(std::string_view text, std::size_t max_bytes, bool& whole) {
  std::string out;
  out.reserve(text.size());
  char piece[kMaxBytes];
  whole = true;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    std::size_t n = 1;
    if (byte < 0x80) {
      piece[0] = static_cast<char>(byte);
      ++pos;
    } else {
      n = encode(utf8_next(text, pos), piece);
    }
    // Checked on the whole piece, so neither a multi-byte character nor an escape is cut. With a
    // limit of 10, five ASCII letters and a 7-byte escape give the five letters and `whole` false.
    if (out.size() + n > max_bytes) {
      whole = false;
      break;
    }
    out.append(piece, n);
  }
  return out;
}

}  // namespace zaruziru
