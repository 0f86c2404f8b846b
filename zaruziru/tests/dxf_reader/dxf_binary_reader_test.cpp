/*
 * Checks DxfBinaryReader on files built in memory: a sentinel, then pairs of a group code and a
 * value whose width depends on the code. Opening a file checks the sentinel and works out from the
 * first code whether codes take one byte or two. The pairs must then be read in order. The helpers
 * build the bytes and keep them alive, because the reader only views them. Most tests first read
 * and discard the SECTION pair that two_byte_file puts in front.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "zaruziru/io/dxf/reader/dxf_binary_reader.hpp"

namespace zaruziru {
namespace {

std::string sentinel() { return std::string(kBinaryDxfSentinel); }

// Takes ints so that values such as 0xFF can stand in the braces, where a list of char could
// reject them as narrowing.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Copies the double in the machine's own byte order, which matches the file format on a
// little-endian machine.
std::string double_bytes(double d) {
  std::string out(8, '\0');
  std::memcpy(out.data(), &d, 8);
  return out;
}

// Two-byte codes: a file that starts with code 0 as 00 00.
std::string two_byte_file(const std::string& body) { return sentinel() + bytes({0, 0}) + std::string("SECTION\0", 8) + body; }

// The reader views its bytes; tests keep them in a list that outlives the reader.
std::string_view keep(std::string data) {
  // Each string has its own allocation. If the vector held the strings directly, growing it could
  // move short ones, whose characters lie inside the string object, and leave earlier views
  // dangling.
  static std::vector<std::unique_ptr<std::string>> files;
  files.push_back(std::make_unique<std::string>(std::move(data)));
  return *files.back();
}

// Returns an empty pair when there is none, so the test reports the failure and continues without
// dereferencing nothing.
DxfPair read_one(DxfStreamReader& reader) {
  auto next = reader.read_pair();
  EXPECT_TRUE(next.has_value() && next->has_value());
  return next && *next ? std::move(**next) : DxfPair{};
}

TEST(DxfBinaryReader, RejectsBadSentinels) {
  // Too few bytes for a sentinel is an I/O error, whereas a full-length one with a wrong last byte
  // gets its own message.
  auto shortened = DxfBinaryReader::open("AutoCAD Binary DXF\r\n");
  ASSERT_FALSE(shortened.has_value());
  EXPECT_EQ(shortened.error().kind, CadErrorKind::Io);

  std::string wrong = "AutoCAD Binary DXF\r\n\x1A\x01" + bytes({0, 0});
  auto bad = DxfBinaryReader::open(wrong);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().text, "Invalid binary DXF sentinel");

  // A sentinel alone is not enough to open a file, because the code width is worked out from the
  // bytes after it.
  auto only_sentinel = DxfBinaryReader::open(sentinel());
  ASSERT_FALSE(only_sentinel.has_value());
  EXPECT_EQ(only_sentinel.error().kind, CadErrorKind::Io);
}

// The first code is 0. If the next byte is a letter, it already belongs to the value and codes
// take one byte; if it is another zero, codes take two.
TEST(DxfBinaryReader, DetectsCodeWidth) {
  auto one = DxfBinaryReader::open(keep(sentinel() + std::string("\0SECTION\0", 9)));
  ASSERT_TRUE(one.has_value());
  EXPECT_TRUE((*one)->one_byte_codes());
  auto two = DxfBinaryReader::open(keep(sentinel() + bytes({0, 0})));
  ASSERT_TRUE(two.has_value());
  EXPECT_FALSE((*two)->one_byte_codes());
}

TEST(DxfBinaryReader, ReadsOneByteCodesWithEscape) {
  // In a one-byte file 0xFF announces a two-byte code, low byte first: E8 03 is 0x03E8, or 1000.
  // The explicit lengths keep the zero bytes that end the strings.
  std::string file = sentinel() + std::string("\0SECTION\0", 9) + bytes({0xFF, 0xE8, 0x03}) + std::string("abc\0", 4);
  auto reader = DxfBinaryReader::open(file);
  ASSERT_TRUE(reader.has_value());
  EXPECT_EQ(read_one(**reader).value_text(), "SECTION");
  auto xdata = read_one(**reader);
  EXPECT_EQ(xdata.raw_code, 1000);
  EXPECT_EQ(xdata.value_text(), "abc");
  EXPECT_FALSE((*reader)->read_pair()->has_value());
}

TEST(DxfBinaryReader, ReadsValuesInTheirWidths) {
  // Codes and numbers are stored low byte first, so 0x18 0x01 is code 280 and 0x2C 0x01 is 300.
  // Code 290 takes a single byte, and a 310 chunk begins with its length. A wrong width for one
  // value would shift all pairs after it.
  std::string body = bytes({70, 0, 0xFF, 0xFF}) +               // Int16 -1
                     bytes({0x18, 1, 0x2C, 0x01}) +             // 280: 300 as two bytes
                     bytes({0x22, 1, 0x02}) +                   // 290: bool
                     bytes({40, 0}) + double_bytes(1.0) +       // double
                     bytes({40, 0}) + double_bytes(0.1) +       // shortest text
                     bytes({90, 0, 0x00, 0x00, 0x00, 0x80}) +   // Int32 min
                     bytes({0xA0, 0, 1, 0, 0, 0, 0, 0, 0, 0}) + // 160: Int64 1
                     bytes({0x36, 1, 3, 0x01, 0xAB, 0xFF}) +    // 310: chunk
                     bytes({0x36, 1, 0}) +                      // 310: empty chunk
                     bytes({5, 0}) + std::string("2F\0", 3);
  auto reader = DxfBinaryReader::open(keep(two_byte_file(body)));
  ASSERT_TRUE(reader.has_value());
  read_one(**reader);
  auto i16 = read_one(**reader);
  EXPECT_EQ(i16.value, DxfValue::of_integer(-1));
  EXPECT_EQ(i16.value_text(), "-1");
  auto byte = read_one(**reader);
  EXPECT_EQ(byte.value, DxfValue::of_integer(300));
  auto flag = read_one(**reader);
  // The stored byte is 2, yet the value is true and its text is normalised to "1".
  EXPECT_EQ(flag.value, DxfValue::of_bool(true));
  EXPECT_EQ(flag.value_text(), "1");
  auto one = read_one(**reader);
  EXPECT_EQ(one.value, DxfValue::of_double(1.0));
  // The text must lead back to the same double when it is parsed as an ASCII pair would be.
  EXPECT_EQ(DxfPair::from_text(40, one.text()).value, DxfValue::of_double(1.0));
  auto tenth = read_one(**reader);
  EXPECT_EQ(tenth.value_text(), "0.1");
  auto i32 = read_one(**reader);
  EXPECT_EQ(i32.value_text(), "-2147483648");
  auto i64 = read_one(**reader);
  EXPECT_EQ(i64.value, DxfValue::of_integer(1));
  auto chunk = read_one(**reader);
  // A chunk is offered only as hexadecimal text; its typed value stays empty.
  EXPECT_EQ(chunk.value_text(), "01ABFF");
  EXPECT_TRUE(chunk.value.is_none());
  EXPECT_EQ(read_one(**reader).value_text(), "");
  read_one(**reader);
  // The last pair, code 5, set the current handle. A binary file has no lines, so the location
  // gives none.
  auto loc = (*reader)->location();
  ASSERT_TRUE(loc.handle.has_value());
  EXPECT_EQ(loc.handle->value, 0x2Fu);
  EXPECT_FALSE(loc.line.has_value());
  EXPECT_FALSE((*reader)->read_pair()->has_value());
}

// Values without a decimal form still need a text, since value_text is also asked of such pairs.
TEST(DxfBinaryReader, SpecialDoublesHaveWordTexts) {
  std::string body = bytes({40, 0}) + double_bytes(std::numeric_limits<double>::quiet_NaN()) + bytes({40, 0}) +
                     double_bytes(-std::numeric_limits<double>::infinity());
  auto reader = DxfBinaryReader::open(keep(two_byte_file(body)));
  read_one(**reader);
  EXPECT_EQ(read_one(**reader).value_text(), "NaN");
  EXPECT_EQ(read_one(**reader).value_text(), "-inf");
}

TEST(DxfBinaryReader, EndsOfFile) {
  // Half a two-byte code: end of stream.
  auto half = DxfBinaryReader::open(keep(two_byte_file(bytes({40}))));
  read_one(**half);
  EXPECT_FALSE((*half)->read_pair()->has_value());
  // Inside a value: an I/O error.
  auto cut = DxfBinaryReader::open(keep(two_byte_file(bytes({40, 0, 1, 2}))));
  read_one(**cut);
  auto error = (*cut)->read_pair();
  ASSERT_FALSE(error.has_value());
  EXPECT_EQ(error.error().kind, CadErrorKind::Io);
  // Inside a string: the text so far.
  auto text = DxfBinaryReader::open(keep(two_byte_file(bytes({1, 0}) + "abc")));
  read_one(**text);
  EXPECT_EQ(read_one(**text).value_text(), "abc");
  // Inside an escaped code.
  auto escaped = DxfBinaryReader::open(keep(sentinel() + std::string("\0A\0", 3) + bytes({0xFF, 0xE8})));
  read_one(**escaped);
  EXPECT_FALSE((*escaped)->read_pair().has_value());
}

// A file before AC1021 holds its strings in its code page, as the ASCII form does: with the
// header's encoding they decode; without one, what is not UTF-8 becomes U+FFFD.
TEST(DxfBinaryReader, DecodesCodePageStringsWithTheEncodingAndReplacesInvalidUtf8WithoutOne) {
  // 0xE9 would start a three-byte UTF-8 sequence, but "x" cannot continue it, so the byte is
  // invalid. In Windows-1251 it is U+0439, which is D0 B9 in UTF-8. The second string already
  // holds those two bytes and must come out the same.
  const std::string_view file = keep(two_byte_file(bytes({1, 0}) + std::string("\xE9x\0", 3) + bytes({1, 0}) +
                                                   std::string("\xD0\xB9\0", 3)));
  auto plain = DxfBinaryReader::open(file);
  read_one(**plain);
  EXPECT_EQ(read_one(**plain).value_text(), "\uFFFDx");
  auto reader = DxfBinaryReader::open(file);
  (*reader)->set_encoding(TextEncoding::Windows1251);
  read_one(**reader);
  EXPECT_EQ(read_one(**reader).value_text(), "\xD0\xB9x");
  // Valid UTF-8 is never decoded again.
  EXPECT_EQ(read_one(**reader).value_text(), "\xD0\xB9");
}

TEST(DxfBinaryReader, DimstyleKeepsItsHandleAndResetStartsOver) {
  // In a DIMSTYLE record code 5 is not the record's handle, so the 2F must not appear in the
  // location.
  std::string body = bytes({0, 0}) + std::string("DIMSTYLE\0", 9) + bytes({5, 0}) + std::string("2F\0", 3);
  auto reader = DxfBinaryReader::open(keep(two_byte_file(body)));
  read_one(**reader);
  read_one(**reader);
  read_one(**reader);
  EXPECT_FALSE((*reader)->location().handle.has_value());
  ASSERT_TRUE((*reader)->reset().has_value());
  // A reset clears the location as well as the position, so no handle or offset from the first
  // pass remains.
  EXPECT_EQ((*reader)->location(), DxfReadLocation{});
  EXPECT_EQ(read_one(**reader).value_text(), "SECTION");
  // The offset is that of the pair's first byte, right behind the 22-byte sentinel.
  EXPECT_EQ((*reader)->location().byte_offset, 22u);
}

}  // namespace
}  // namespace zaruziru
