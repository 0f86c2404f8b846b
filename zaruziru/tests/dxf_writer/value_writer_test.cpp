/*
 * Checks the number formatting and the stream writer of the DXF output by comparing exact bytes.
 * The number tests call the formatters directly on a stack buffer. The writer tests pass a small
 * lambda to `ascii`, `binary` or `stream_bytes`, which runs it on a new writer over a memory file,
 * flushes and returns what was written. The cases therefore share no writer state and can stand in
 * any order. The legacy code page tests go straight to `stream_bytes`, since `ascii` and `binary`
 * give no encoding.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "zaruziru/io/dxf/writer/number_text.hpp"
#include "writer_test_support.hpp"

namespace zaruziru {
namespace {

using writer_test::ascii;
using writer_test::binary;

// The string is built from the buffer and the formatter's return value, so no terminating null is
// needed.
std::string double_text(double v) {
  char buffer[dxf_number_text::kMaxNumberChars];
  return std::string(buffer, dxf_number_text::format_double(buffer, v));
}

// The text must match character for character. Inside the positional range the digits are the
// shortest that read back, so 0.1 gives "0.1". Outside it there are 17 significant digits and an
// exponent, so 1e-16 gives "9.9999999999999998e-17".
struct DoubleCase {
  double value;
  const char* text;
};

// The awkward values: decimal fractions that binary cannot hold, the edges of the positional
// range, integers beyond 2^53, signed zero, subnormals and the values that have no number.
const DoubleCase kDoubleCases[] = {
    {0.0, "0.0"},
    {-0.0, "-0.0"},
    {1.0, "1.0"},
    {-1.0, "-1.0"},
    {0.1, "0.1"},
    {100.0, "100.0"},
    {1.0 / 3.0, "0.3333333333333333"},
    {0.1 + 0.2, "0.30000000000000004"},
    {2.5e-7, "0.00000025"},
    {1e14, "100000000000000.0"},
    {999999999999999.9, "999999999999999.9"},
    {1e15, "1.0000000000000000e15"},
    {-2.5e20, "-2.5000000000000000e20"},
    {123456789012345678.0, "1.2345678901234568e17"},
    {1e-15, "0.000000000000001"},
    {1e-16, "9.9999999999999998e-17"},
    {1.5e300, "1.5000000000000001e300"},
    {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
    {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
    {std::numeric_limits<double>::denorm_min(), "4.9406564584124654e-324"},
    {-std::numeric_limits<double>::denorm_min(), "-4.9406564584124654e-324"},
    {std::numeric_limits<double>::quiet_NaN(), "0.0"},
    {-std::numeric_limits<double>::quiet_NaN(), "0.0"},
    {std::numeric_limits<double>::infinity(), "0.0"},
    {-std::numeric_limits<double>::infinity(), "0.0"},
};

TEST(DxfNumberText, DoublesOfTheAwkwardValueTable) {
  for (const auto& c : kDoubleCases) EXPECT_EQ(double_text(c.value), c.text) << "value " << c.value;
}

TEST(DxfNumberText, EveryFiniteTextReadsBackAsTheSameDouble) {
  for (const auto& c : kDoubleCases) {
    // NaN and the infinities are written as "0.0", so their text cannot lead back to them.
    if (!std::isfinite(c.value)) continue;
    const std::string text = double_text(c.value);
    double back = 0.0;
    ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), back).ec, std::errc{}) << text;
    // Texts in exponent form need only parse here; the bit comparison is for the positional range.
    // The test against 0.0 keeps both zeros in the comparison, although they are smaller than
    // 1e-15.
    if (std::abs(c.value) >= 1e15 || (c.value != 0.0 && std::abs(c.value) < 1e-15)) continue;
    // Comparing bits tells -0.0 from 0.0, which == would treat as equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(c.value)) << text;
  }
}

TEST(DxfNumberText, IntegersAndHandles) {
  char buffer[64];
  // The calls share one buffer, so each result is copied into a string before the next call
  // overwrites it. Six is a minimum width: 5 gets five leading spaces, -32768 fits exactly, and
  // the seven digits of 1234567 are written whole.
  auto aligned = [&](std::int64_t v) {
    return std::string(buffer, dxf_number_text::format_integer_aligned(buffer, v, 6));
  };
  EXPECT_EQ(aligned(5), "     5");
  EXPECT_EQ(aligned(-32768), "-32768");
  EXPECT_EQ(aligned(1234567), "1234567");
  // This value is above 2^53; a detour through double would end it in 680 instead of 678.
  EXPECT_EQ(std::string(buffer, dxf_number_text::format_integer(buffer, 123456789012345678)), "123456789012345678");
  EXPECT_EQ(std::string(buffer, dxf_number_text::format_hex(buffer, 0x1F)), "1F");
  // Zero still needs one digit, while UINT64_MAX below gives the longest result, 16 digits.
  EXPECT_EQ(std::string(buffer, dxf_number_text::format_hex(buffer, 0)), "0");
  EXPECT_EQ(std::string(buffer, dxf_number_text::format_hex(buffer, UINT64_MAX)), "FFFFFFFFFFFFFFFF");
}

// Group codes are right-aligned to three columns, and 1001 simply runs longer. The 16-bit, 32-bit
// and bool values are padded to six columns, but bytes, 64-bit values and handles are not. In
// plain strings "\r\n" becomes one "\P", not two. Escaped strings write a control character as a
// caret and the character 64 higher, so tab (9) becomes "^I", and a caret itself gains a space.
TEST(DxfTextWriter, GroupLinesAndValueLines) {
  struct Case {
    std::function<void(DxfStreamWriter&)> write;
    std::string bytes;
  };
  const Case cases[] = {
      {[](DxfStreamWriter& w) { w.write_string(0, "SECTION"); }, "  0\r\nSECTION\r\n"},
      {[](DxfStreamWriter& w) { w.write_i32(90, 5); }, " 90\r\n     5\r\n"},
      {[](DxfStreamWriter& w) { w.write_string(1001, "ACAD"); }, "1001\r\nACAD\r\n"},
      {[](DxfStreamWriter& w) { w.write_handle(5, Handle{0x1F}); }, "  5\r\n1F\r\n"},
      {[](DxfStreamWriter& w) { w.write_handle(5, Handle{}); }, "  5\r\n0\r\n"},
      {[](DxfStreamWriter& w) { w.write_byte(280, 1); }, "280\r\n1\r\n"},
      {[](DxfStreamWriter& w) { w.write_i16(70, 1); }, " 70\r\n     1\r\n"},
      {[](DxfStreamWriter& w) { w.write_bool(290, true); }, "290\r\n     1\r\n"},
      {[](DxfStreamWriter& w) { w.write_i64(160, 300); }, "160\r\n300\r\n"},
      {[](DxfStreamWriter& w) { w.write_double(10, 1.0); }, " 10\r\n1.0\r\n"},
      {[](DxfStreamWriter& w) { w.write_double(10, NAN); }, " 10\r\n0.0\r\n"},
      {[](DxfStreamWriter& w) { w.write_double(10, 1e15); }, " 10\r\n1.0000000000000000e15\r\n"},
      {[](DxfStreamWriter& w) { w.write_string(1, "A\r\nB\rC\nD"); }, "  1\r\nA\\PB\\PC\\PD\r\n"},
      {[](DxfStreamWriter& w) { w.write_string(1, "\r\n"); }, "  1\r\n\\P\r\n"},
      {[](DxfStreamWriter& w) { w.write_string(1, ""); }, "  1\r\n\r\n"},
      {[](DxfStreamWriter& w) { w.write_escaped_string(1, "a^b\tc\r\nd"); }, "  1\r\na^ b^Ic^M^Jd\r\n"},
      {[](DxfStreamWriter& w) { w.write_binary(310, std::vector<std::uint8_t>{0x01, 0xAB}); }, "310\r\n01AB\r\n"},
      {[](DxfStreamWriter& w) { w.write_color(62, Color::rgb(255, 0, 0)); }, " 62\r\n     1\r\n"},
      {[](DxfStreamWriter& w) { w.write_color(62, Color::none()); }, " 62\r\n   257\r\n"},
      {[](DxfStreamWriter& w) { w.write_point2(10, 1.5, -2.0); }, " 10\r\n1.5\r\n 20\r\n-2.0\r\n"},
      {[](DxfStreamWriter& w) { w.write_eof(); }, "  0\r\nEOF\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ascii(c.write), c.bytes);
}

TEST(DxfTextWriter, LongBinaryDataStaysOnOneLine) {
  std::vector<std::uint8_t> bytes(100, 0xEE);
  const std::string text = ascii([&](DxfStreamWriter& w) { w.write_binary(310, bytes); });
  // Each byte takes two hex digits, so 100 bytes make 200 characters in a single group.
  EXPECT_EQ(text, "310\r\n" + std::string(200, 'E') + "\r\n");
}

// A group code takes two bytes, low byte first: 290 is 0x0122, written 22 01. The code then
// decides the value's width: eight bytes for 10, one for 290, two for 280 and four for 1071, where
// -2 is sign-extended.
TEST(DxfBinaryWriter, ValuesTakeTheWidthOfTheirGroupCode) {
  using namespace std::string_literals;
  struct Case {
    std::function<void(DxfStreamWriter&)> write;
    // The expected bytes contain nulls, so the literals need the `s` suffix; a plain C string
    // would end at the first one. Some literals are split because a hex escape would otherwise
    // swallow a following character such as "0", "E" or "a".
    std::string bytes;
  };
  const Case cases[] = {
      {[](DxfStreamWriter& w) { w.write_double(10, 1.0); }, "\x0a\x00\x00\x00\x00\x00\x00\x00\xf0\x3f"s},
      {[](DxfStreamWriter& w) { w.write_bool(290, true); }, "\x22\x01\x01"s},
      {[](DxfStreamWriter& w) { w.write_byte(280, 3); }, "\x18\x01\x03\x00"s},
      {[](DxfStreamWriter& w) { w.write_handle(5, Handle{}); }, "\x05\x00" "0\x00"s},
      {[](DxfStreamWriter& w) { w.write_string(1, ""); }, "\x01\x00\x00"s},
      {[](DxfStreamWriter& w) { w.write_binary(310, std::vector<std::uint8_t>{0x01, 0xAB}); }, "\x36\x01\x02\x01\xab"s},
      // A 16-bit value under a 32-bit code is widened; a text under a number code is the number.
      {[](DxfStreamWriter& w) { w.write_i16(1071, -2); }, "\x2f\x04\xfe\xff\xff\xff"s},
      {[](DxfStreamWriter& w) { w.write_string(40, " 2.5"); }, "\x28\x00\x00\x00\x00\x00\x00\x00\x04\x40"s},
      {[](DxfStreamWriter& w) { w.write_string(70, "7"); }, "\x46\x00\x07\x00"s},
      {[](DxfStreamWriter& w) { w.write_eof(); }, "\x00\x00" "EOF\x00"s},
      // Binary strings keep carets and take "\P" for line breaks.
      {[](DxfStreamWriter& w) { w.write_escaped_string(1, "a^b"); }, "\x01\x00" "a^b\x00"s},
      {[](DxfStreamWriter& w) { w.write_string(1, "a\nb"); }, "\x01\x00" "a\\Pb\x00"s},
      // NaN stays NaN in binary form.
      {[](DxfStreamWriter& w) { w.write_double(40, std::bit_cast<double>(0x7FF8000000000001ull)); },
       "\x28\x00\x01\x00\x00\x00\x00\x00\xf8\x7f"s},
  };
  for (const auto& c : cases) EXPECT_EQ(binary(c.write), c.bytes);
}

TEST(DxfBinaryWriter, ChunksAreSplitNeverCutOrOverflowed) {
  std::vector<std::uint8_t> bytes(600);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  // One group of 600 bytes cannot carry its length in one byte: 255 + 255 + 90.
  const std::string whole = binary([&](DxfStreamWriter& w) { w.write_binary(310, bytes); });
  // Each of the three groups adds two code bytes and one length byte. This is an ASSERT because
  // the lines below index into the result.
  ASSERT_EQ(whole.size(), 600u + 3 * 3);
  // The length byte follows the code, at offset 2 of each group. The cast matters where char is
  // signed, as 0xFF would then compare as -1.
  EXPECT_EQ(static_cast<unsigned char>(whole[2]), 255);
  EXPECT_EQ(static_cast<unsigned char>(whole[3 + 255 + 2]), 255);
  // Two full groups take 2 * 258 = 516 bytes, so the third length is at offset 518.
  EXPECT_EQ(static_cast<unsigned char>(whole[2 * (3 + 255) + 2]), 90);
  // The chunk writer keeps to the 127-byte convention in both forms.
  const std::string chunks = binary([&](DxfStreamWriter& w) { w.write_binary_chunks(310, bytes); });
  // Four chunks of 127 bytes hold 508 and a fifth holds the other 92, each with three bytes of
  // code and length.
  EXPECT_EQ(chunks.size(), 600u + 5 * 3);
  const std::string text = ascii([&](DxfStreamWriter& w) { w.write_binary_chunks(310, bytes); });
  EXPECT_EQ(writer_test::ascii_pairs(text).size(), 5u);
}

// The writer takes UTF-8 and converts it when an encoding is set. Characters the code page lacks
// become "\U+" and four hex digits per UTF-16 unit, so U+1F600 needs two escapes, D83D and DE00.
TEST(DxfStreamWriter, TextsBeforeAc1021GoThroughTheCodePage) {
  auto legacy = [](std::string_view text, TextEncoding encoding) {
    return writer_test::stream_bytes(DxfOutputForm::Ascii, [&](DxfStreamWriter& w) { w.write_string(1, text); },
                                     encoding);
  };
  // "é" is 0xE9 in windows-1252; "中" is not there and is escaped; "€" is 0x80 in windows-1252.
  EXPECT_EQ(legacy("caf\xc3\xa9 \xe4\xb8\xad \xe2\x82\xac", TextEncoding::Windows1252),
            "  1\r\ncaf\xe9 \\U+4E2D \x80\r\n");
  // Cyrillic in windows-1251.
  EXPECT_EQ(legacy("\xd0\x96", TextEncoding::Windows1251), "  1\r\n\xc6\r\n");
  // Beyond U+FFFF: the two UTF-16 halves.
  EXPECT_EQ(legacy("\xf0\x9f\x98\x80", TextEncoding::Windows1252), "  1\r\n\\U+D83D\\U+DE00\r\n");
  // Without a code page (from AC1021 on) the UTF-8 bytes stand.
  EXPECT_EQ(ascii([](DxfStreamWriter& w) { w.write_string(1, "\xe4\xb8\xad"); }), "  1\r\n\xe4\xb8\xad\r\n");
}

}  // namespace
}  // namespace zaruziru
