/*
 * Converts text between UTF-8 and the encodings of a drawing, and resolves the \U+ and \M+
 * escapes. ICU does the conversion through converters kept per thread, while single-byte encodings
 * are decoded from tables shared by all threads. UTF-8 and, outside UTF-16, pure ASCII are handled
 * without ICU. Callers get no error: when ICU cannot convert, decoding reads the bytes as UTF-8
 * and encoding returns its input unchanged.
 */
#include "zaruziru/basic_types/text_encoding.hpp"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

namespace {

// ShiftJis has to stay the last enumerator, because the tables and converter caches are sized from
// it.
constexpr std::size_t kEncodingCount = static_cast<std::size_t>(TextEncoding::ShiftJis) + 1;

// One row per TextEncoding, looked up by the enumerator's number, so the rows must stand in
// enumerator order. The two converter names are separate because reading may accept more than
// writing produces: GBK is read as GB18030 but written as GBK.
struct EncodingInfo {
  std::string_view label;
  const char* icu_decode;  // ICU converter used for decoding
  const char* icu_encode;  // ICU converter used for encoding
  // Sends decode_text to the byte table, which works only where each byte stands for a character
  // by itself.
  bool single_byte;
};

// Multi-byte decoders follow the WHATWG choices: GBK decodes as GB18030, EUC-KR as the Windows
// superset, Shift_JIS as Windows-31J, Big5 as Big5-HKSCS.
constexpr std::array<EncodingInfo, kEncodingCount> kEncodings = {{
    {"UTF-8", "UTF-8", "UTF-8", false},
    {"UTF-16LE", "UTF-16LE", "UTF-16LE", false},
    {"UTF-16BE", "UTF-16BE", "UTF-16BE", false},
    {"windows-874", "windows-874", "windows-874", true},
    {"windows-1250", "windows-1250", "windows-1250", true},
    {"windows-1251", "windows-1251", "windows-1251", true},
    {"windows-1252", "windows-1252", "windows-1252", true},
    {"windows-1253", "windows-1253", "windows-1253", true},
    {"windows-1254", "windows-1254", "windows-1254", true},
    {"windows-1255", "windows-1255", "windows-1255", true},
    {"windows-1256", "windows-1256", "windows-1256", true},
    {"windows-1257", "windows-1257", "windows-1257", true},
    {"windows-1258", "windows-1258", "windows-1258", true},
    {"ISO-8859-2", "ISO-8859-2", "ISO-8859-2", true},
    {"ISO-8859-3", "ISO-8859-3", "ISO-8859-3", true},
    {"ISO-8859-4", "ISO-8859-4", "ISO-8859-4", true},
    {"ISO-8859-5", "ISO-8859-5", "ISO-8859-5", true},
    {"ISO-8859-6", "ISO-8859-6", "ISO-8859-6", true},
    {"ISO-8859-7", "ISO-8859-7", "ISO-8859-7", true},
    {"ISO-8859-8", "ISO-8859-8", "ISO-8859-8", true},
    {"ISO-8859-10", "ISO-8859-10", "ISO-8859-10", true},
    {"ISO-8859-13", "ISO-8859-13", "ISO-8859-13", true},
    {"ISO-8859-14", "ISO-8859-14", "ISO-8859-14", true},
    {"ISO-8859-15", "ISO-8859-15", "ISO-8859-15", true},
    {"IBM866", "ibm-866", "ibm-866", true},
    {"KOI8-R", "KOI8-R", "KOI8-R", true},
    {"KOI8-U", "KOI8-U", "KOI8-U", true},
    {"GBK", "GB18030", "GBK", false},
    {"Big5", "Big5-HKSCS", "Big5-HKSCS", false},
    {"EUC-KR", "windows-949", "windows-949", false},
    {"Shift_JIS", "windows-31j", "windows-31j", false},
}};

const EncodingInfo& info(TextEncoding e) { return kEncodings[static_cast<std::size_t>(e)]; }

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Gives the converter called name, or fallback when ICU cannot open the first, or null when both
// fail. The caller owns the result.
UConverter* open_converter(const char* name, const char* fallback) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* c = ucnv_open(name, &status);
  if (U_FAILURE(status) || c == nullptr) {
    // ICU functions return at once when handed a failure code, so it is cleared before the second
    // try.
    status = U_ZERO_ERROR;
    c = ucnv_open(fallback, &status);
    if (U_FAILURE(status)) return nullptr;
  }
  return c;
}

// One converter per encoding and direction per thread: converters keep state and are not thread-safe.
struct ThreadConverters {
  std::array<ConverterPtr, kEncodingCount> decoders;
  std::array<ConverterPtr, kEncodingCount> encoders;
};

UConverter* decoder(TextEncoding e) {
  thread_local ThreadConverters converters;
  auto& slot = converters.decoders[static_cast<std::size_t>(e)];
  if (!slot) {
    // When nothing can be opened the slot stays empty, the caller gets null, and the next call
    // tries again.
    slot.reset(open_converter(info(e).icu_decode, "windows-1252"));
    if (slot) {
      UErrorCode status = U_ZERO_ERROR;
      // Malformed bytes become a substitution character instead of ending the conversion.
      ucnv_setToUCallBack(slot.get(), UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    }
  }
  // The converter outlives the call, so part of a character left over from an earlier text could
  // otherwise leak into this one.
  if (slot) ucnv_reset(slot.get());
  return slot.get();
}

UConverter* encoder(TextEncoding e) {
  thread_local ThreadConverters converters;
  auto& slot = converters.encoders[static_cast<std::size_t>(e)];
  if (!slot) {
    slot.reset(open_converter(info(e).icu_encode, "windows-1252"));
    if (slot) {
      UErrorCode status = U_ZERO_ERROR;
      // A character that the target encoding lacks is written as a decimal character reference:
      // U+4E2D in windows-1252 becomes &#20013;.
      ucnv_setFromUCallBack(slot.get(), UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_DEC, nullptr, nullptr,
                            &status);
    }
  }
  if (slot) ucnv_reset(slot.get());
  return slot.get();
}

// Byte-to-character tables of the single-byte encodings. A byte the converter does not map gives
// its own code point in 0x80-0x9F (the C1 controls, as the WHATWG indexes have them) and U+FFFD elsewhere.
using ByteTable = std::array<char32_t, 256>;

const ByteTable& single_byte_table(TextEncoding e) {
  static std::array<ByteTable, kEncodingCount> tables;
  static std::array<std::once_flag, kEncodingCount> once;
  auto index = static_cast<std::size_t>(e);
  // Each encoding has its own flag, so threads wanting the same table wait for one build and later
  // read it without a lock.
  std::call_once(once[index], [&] {
    ByteTable& table = tables[index];
    UErrorCode status = U_ZERO_ERROR;
    // A converter separate from the cached decoder, since that one substitutes and would hide
    // which bytes are unmapped.
    ConverterPtr c(open_converter(info(e).icu_decode, "windows-1252"));
    if (c) ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    for (int b = 0; b < 256; ++b) {
      char32_t mapped = 0xFFFD;
      if (b < 0x80) {
        mapped = static_cast<char32_t>(b);
      } else if (c) {
        char in = static_cast<char>(b);
        UChar out[4];
        status = U_ZERO_ERROR;
        ucnv_reset(c.get());
        int32_t n = ucnv_toUChars(c.get(), out, 4, &in, 1, &status);
        // Only a single unit counts as a mapping; U+FFFD and 0x1A are what converters put in place
        // of a byte they cannot map.
        if (U_SUCCESS(status) && n == 1 && out[0] != 0xFFFD && out[0] != 0x1A) mapped = out[0];
      }
      if (mapped == 0xFFFD && b >= 0x80 && b <= 0x9F) mapped = static_cast<char32_t>(b);
      table[b] = mapped;
    }
  });
  return tables[index];
}

std::string decode_utf8(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  // utf8_next takes pos by its current place and moves it on, so the loop needs no step of its
  // own.
  for (std::size_t pos = 0; pos < bytes.size();) utf8_append(out, utf8_next(bytes, pos));
  return out;
}

}  // namespace

std::string_view encoding_label(TextEncoding encoding) { return info(encoding).label; }

bool is_single_byte(TextEncoding encoding) { return info(encoding).single_byte; }

std::string decode_text(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) return decode_utf8(bytes);
  bool utf16 = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
  // UTF-16 is excluded because its bytes can all lie below 0x80: 41 00 is the one letter A in
  // little-endian order, not two characters.
  if (!utf16 && is_ascii(bytes)) return std::string(bytes);
  if (info(encoding).single_byte) {
    const ByteTable& table = single_byte_table(encoding);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) utf8_append(out, table[static_cast<unsigned char>(c)]);
    return out;
  }
  UConverter* c = decoder(encoding);
  if (!c) return decode_utf8(bytes);
  std::vector<UChar> units(bytes.size() * 2 + 4);
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(c, units.data(), static_cast<int32_t>(units.size()), bytes.data(),
                            static_cast<int32_t>(bytes.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    // On overflow ICU reports the full length needed in n, so the second run has room. The reset
    // drops the state of the run that was cut short.
    units.resize(static_cast<std::size_t>(n) + 1);
    status = U_ZERO_ERROR;
    ucnv_reset(c);
    n = ucnv_toUChars(c, units.data(), static_cast<int32_t>(units.size()), bytes.data(),
                      static_cast<int32_t>(bytes.size()), &status);
  }
  if (U_FAILURE(status)) return decode_utf8(bytes);
  std::string out;
  out.reserve(static_cast<std::size_t>(n) * 2);
  for (int32_t i = 0; i < n; ++i) {
    char32_t cp = units[static_cast<std::size_t>(i)];
    // Joins two surrogate halves into one character: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
    // 0x1F600. A half without its partner is passed on as it is.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n) {
      char32_t low = units[static_cast<std::size_t>(i) + 1];
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    utf8_append(out, cp);
  }
  return out;
}

std::string decode_text_with_bom(std::string_view bytes, TextEncoding fallback) {
  // A byte order mark outranks the fallback. It is cut off first, so that it does not show up as a
  // character at the start of the text.
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return decode_text(bytes.substr(3), TextEncoding::Utf8);
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") return decode_text(bytes.substr(2), TextEncoding::Utf16Le);
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") return decode_text(bytes.substr(2), TextEncoding::Utf16Be);
  return decode_text(bytes, fallback);
}

namespace {

// The value of the four hexadecimal digits at `at`, or -1.
int four_hex_digits(std::string_view text, std::size_t at) {
  // Callers have checked little more than the prefix, so a cut-off escape such as \U+00 is caught
  // here.
  if (at + 4 > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// The code pages of "\M+n": 1 Japanese, 2 traditional Chinese, 3 Korean (Wansung), 4 Korean
// (Johab, which no encoding here reads), 5 simplified Chinese.
std::optional<TextEncoding> multibyte_escape_encoding(char n) {
  switch (n) {
    case '1': return TextEncoding::ShiftJis;
    case '2': return TextEncoding::Big5;
    case '3': return TextEncoding::EucKr;
    case '5': return TextEncoding::Gbk;
    default: return std::nullopt;
  }
}

// The character of the escape at `at` (a backslash) and the escape's length, or none.
std::optional<std::pair<char32_t, std::size_t>> escaped_character(std::string_view text, std::size_t at) {
  // Both kinds of escape begin with a backslash, a letter and '+', so three characters must be
  // present before they are looked at.
  if (at + 3 > text.size() || text[at + 2] != '+') return std::nullopt;
  if (text[at + 1] == 'U' || text[at + 1] == 'u') {
    const int unit = four_hex_digits(text, at + 3);
    if (unit < 0) return std::nullopt;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A high half counts only with the escape of a low half right after it.
      const std::size_t next = at + 7;
      // The second escape needs seven characters of its own, directly after the first.
      if (next + 7 > text.size() || text[next] != '\\' || (text[next + 1] != 'U' && text[next + 1] != 'u') ||
          text[next + 2] != '+')
        return std::nullopt;
      const int low = four_hex_digits(text, next + 3);
      // This also refuses the -1 of unreadable digits.
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // Both escapes are used up together: \U+D83D\U+DE00 is 14 characters long and gives U+1F600.
      return std::pair{static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)), std::size_t{14}};
    }
    // A low half that comes first has no partner, so the escape stays as plain text.
    if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
    return std::pair{static_cast<char32_t>(unit), std::size_t{7}};
  }
  if (text[at + 1] == 'M' || text[at + 1] == 'm') {
    // The whole form is a backslash, the letter, '+', the code-page digit and four hexadecimal
    // digits.
    if (at + 8 > text.size()) return std::nullopt;
    const auto encoding = multibyte_escape_encoding(text[at + 3]);
    const int code = four_hex_digits(text, at + 4);
    // The lower bound refuses both the -1 of unreadable digits and codes whose first byte would be
    // zero.
    if (!encoding || code < 0x100) return std::nullopt;
    // The high byte goes first: \M+182A0 gives the bytes 82 A0, which Shift_JIS reads as U+3042.
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    const std::string decoded = decode_text(std::string_view(bytes, 2), *encoding);
    std::size_t pos = 0;
    // Moves pos past the first character only. Code 4142 decodes to "AB", so pos stops at 1 of 2
    // and the escape is refused.
    const char32_t c = utf8_next(decoded, pos);
    // Two bytes that are not one character of the code page name nothing.
    if (pos != decoded.size() || c == 0xFFFD) return std::nullopt;
    return std::pair{c, std::size_t{8}};
  }
  return std::nullopt;
}

}  // namespace

bool holds_code_page_escape(std::string_view text) {
  // Tries every backslash in turn, since one that starts no valid escape may be followed by one
  // that does. The test is the same as in decode_code_page_escapes, so true means that decoding
  // would replace something.
  for (std::size_t pos = text.find('\\'); pos != std::string_view::npos; pos = text.find('\\', pos + 1))
    if (escaped_character(text, pos)) return true;
  return false;
}

std::string decode_code_page_escapes(std::string_view text) {
  if (text.find('\\') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    if (text[pos] == '\\') {
      if (const auto escaped = escaped_character(text, pos)) {
        utf8_append(out, escaped->first);
        // Skips the whole escape, and the output is not scanned again: a backslash produced by
        // \U+005C cannot start a new escape.
        pos += escaped->second;
        continue;
      }
    }
    // Ordinary characters and backslashes that begin no valid escape are copied byte by byte, so
    // malformed escapes survive unchanged.
    out.push_back(text[pos++]);
  }
  return out;
}

std::string encode_text(std::string_view text, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) return std::string(text);
  bool utf16 = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
  // UTF-16 cannot take this way out, because it needs two bytes even for an ASCII character.
  if (!utf16 && is_ascii(text)) return std::string(text);
  std::vector<UChar> units;
  units.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t cp = utf8_next(text, pos);
    // Characters above U+FFFF are split into two surrogate halves: U+1F600 leaves 0xF600, which
    // gives D83D and DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units.push_back(static_cast<UChar>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<UChar>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<UChar>(cp));
    }
  }
  UConverter* c = encoder(encoding);
  if (!c) return std::string(text);
  // Eight bytes per unit hold the longest reference for one unit, such as &#65535;, with some to
  // spare.
  std::string out(units.size() * 8 + 16, '\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()), units.data(),
                              static_cast<int32_t>(units.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.resize(static_cast<std::size_t>(n) + 1);
    status = U_ZERO_ERROR;
    // The first run stopped partway, so the converter must start afresh before the whole text is
    // converted again.
    ucnv_reset(c);
    n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()), units.data(),
                        static_cast<int32_t>(units.size()), &status);
  }
  if (U_FAILURE(status)) return std::string(text);
  // The buffer was sized for the worst case; only the first n bytes are text.
  out.resize(static_cast<std::size_t>(n));
  return out;
}

}  // namespace zaruziru
