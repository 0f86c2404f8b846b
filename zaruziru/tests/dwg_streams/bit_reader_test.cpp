/*
 * Packs known bits with BitPacker, reads them back through BitReader and checks the values, and in
 * many cases the position reached. The tests go from compressed numbers through handles, object
 * types, texts and colours to reads outside the data. Reads on one reader share a moving position,
 * so expectations must follow the order in which the fields were packed; one field read with the
 * wrong width spoils those after it. Past the end the reader supplies zero bits and sets ran_over
 * instead of failing.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "../support/bit_packer.hpp"
#include "zaruziru/entities/common_entity_data.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/bit_reader.hpp"

namespace zaruziru {
namespace {

using testing_support::BitPacker;

// The default AC1018 matters to tests that name no version: they get the text rules from before
// AC1021 and the colour rules from AC1018 on.
BitReader reader_of(const BitPacker& b, CadVersion v = CadVersion::AC1018) { return BitReader(b.bytes, v); }

TEST(BitReader, PrefixesWithoutValueBytes) {
  // BS prefix 3 gives 256; BL prefix 3 gives 0; BD prefix 1 gives 1.0 and prefix 3 gives 0.0.
  auto r = reader_of(BitPacker{}.bits(3, 2).bits(2, 2).bits(3, 2).bits(2, 2).bits(1, 2).bits(2, 2).bits(3, 2));
  EXPECT_EQ(r.read_bit_short(), 256);
  EXPECT_EQ(r.read_bit_short(), 0);
  EXPECT_EQ(r.read_bit_long(), 0u);
  EXPECT_EQ(r.read_bit_long(), 0u);
  EXPECT_EQ(r.read_bit_double(), 1.0);
  EXPECT_EQ(r.read_bit_double(), 0.0);
  EXPECT_EQ(r.read_bit_double(), 0.0);
  // Seven prefixes of two bits make 14, so none of these reads took any value bits.
  EXPECT_EQ(r.position(), 14);
  EXPECT_FALSE(r.ran_over());
}

TEST(BitReader, BitShortForms) {
  // Prefix 1 takes one byte, unsigned, so 200 stays 200 and does not become -56. Prefix 0 takes
  // two bytes, low byte first.
  auto r = reader_of(BitPacker{}.bits(3, 2).bits(2, 2).bits(1, 2).byte(200).bits(0, 2).le(0x1234, 2));
  EXPECT_EQ(r.read_bit_short(), 256);
  EXPECT_EQ(r.read_bit_short(), 0);
  EXPECT_EQ(r.read_bit_short(), 200);
  EXPECT_EQ(r.read_bit_short(), 0x1234);
}

TEST(BitReader, BitLongAndDoubleForms) {
  // Prefix 0 is the full form for both types: four bytes for the long, eight bytes of the IEEE
  // value for the double.
  auto r = reader_of(BitPacker{}.bits(3, 2).bits(0, 2).le(0xDEADBEEF, 4).bits(3, 2).bits(1, 2).bits(0, 2)
                         .le(std::bit_cast<std::uint64_t>(2.5), 8));
  EXPECT_EQ(r.read_bit_long(), 0u);
  EXPECT_EQ(r.read_bit_long(), 0xDEADBEEFu);
  EXPECT_EQ(r.read_bit_double(), 0.0);
  EXPECT_EQ(r.read_bit_double(), 1.0);
  EXPECT_EQ(r.read_bit_double(), 2.5);
}

TEST(BitReader, BitLongLong) {
  // Three bits give the number of value bytes, low byte first: count 3 with bytes 01 02 03 gives
  // 0x030201, and count 0 gives 0 with no bytes. The last value has seven bytes, the most that
  // three bits can announce.
  auto r = reader_of(BitPacker{}.bits(3, 3).le(0x030201, 3).bits(0, 3).bll(0x07060504030201ull));
  EXPECT_EQ(r.read_bit_long_long(), 0x030201u);
  EXPECT_EQ(r.read_bit_long_long(), 0u);
  EXPECT_EQ(r.read_bit_long_long(), 0x07060504030201ull);
}

TEST(BitReader, DefaultDouble) {
  const double d = 1.0;
  std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
  // The default 1.0 is 0x3FF0000000000000. Code 1 turns it into 0x3FF0000011223344 and code 2 into
  // 0x3FF0AABB55667788, while code 0 leaves it alone and code 3 replaces it with a full double.
  auto r = reader_of(
      BitPacker{}.bits(0, 2).bits(1, 2).le(0x11223344, 4).bits(2, 2).le(0xAABB, 2).le(0x55667788, 4).bits(3, 2).le(
          std::bit_cast<std::uint64_t>(-7.25), 8));
  EXPECT_EQ(r.read_default_double(d), d);
  // Code 1 keeps the top four bytes of the default and takes the four bytes read as bytes 0 to 3.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(r.read_default_double(d)), (bits & 0xFFFFFFFF00000000ull) | 0x11223344u);
  // Code 2: the first two bytes become bytes 4 and 5, the next four bytes 0 to 3.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(r.read_default_double(d)),
            (bits & 0xFFFF000000000000ull) | (0xAABBull << 32) | 0x55667788u);
  EXPECT_EQ(r.read_default_double(d), -7.25);
}

TEST(BitReader, EveryPrimitiveAtEveryBitOffset) {
  for (unsigned offset = 0; offset < 8; ++offset) {
    BitPacker b;
    // The filler of 0 to 7 bits moves the fields off the byte boundary, and set_position skips it.
    // Offset 0 covers the aligned case.
    b.bits(0x55, static_cast<int>(offset))
        .bs(0x1234)
        .bl(-2)
        .bd(-3.5)
        .byte(0x9C)
        .le(0xBEEF, 2)
        .le(0x01020304, 4)
        .rd(6.25)
        .handle(5, 0x0102030405ull)
        .tv("abc")
        .bits(2, 2);
    auto r = reader_of(b);
    r.set_position(offset);
    EXPECT_EQ(r.read_bit_short(), 0x1234) << offset;
    // -2 checks the signed reading of a long; as an unsigned value the same bits would be
    // 0xFFFFFFFE.
    EXPECT_EQ(r.read_bit_long_signed(), -2) << offset;
    EXPECT_EQ(r.read_bit_double(), -3.5) << offset;
    EXPECT_EQ(r.read_raw_char(), 0x9C) << offset;
    EXPECT_EQ(r.read_raw_short(), 0xBEEF) << offset;
    EXPECT_EQ(r.read_raw_long(), 0x01020304u) << offset;
    EXPECT_EQ(r.read_raw_double(), 6.25) << offset;
    auto h = r.read_handle_reference();
    EXPECT_EQ(h.handle.value, 0x0102030405ull) << offset;
    EXPECT_EQ(h.code, 5) << offset;
    EXPECT_EQ(r.read_text(), "abc") << offset;
    // Two bits packed after the text show that the text read stopped exactly at its end.
    EXPECT_EQ(r.read_2bits(), 2) << offset;
    // Equal to the number of bits packed, so no primitive took too many or too few at this offset.
    EXPECT_EQ(r.position(), static_cast<std::int64_t>(b.count)) << offset;
    EXPECT_FALSE(r.ran_over()) << offset;
  }
}

TEST(BitReader, UnalignedBytes) {
  auto r = reader_of(BitPacker{}.bit(true).byte(0xA5).le(0x0102, 2));
  EXPECT_TRUE(r.read_bit());
  EXPECT_EQ(r.read_raw_char(), 0xA5);
  EXPECT_EQ(r.read_raw_short(), 0x0102);
  // One bit, one byte and one short: 1 + 8 + 16 = 25.
  EXPECT_EQ(r.position(), 25);
}

TEST(BitReader, ByteRunsAtAnOffsetEndWithZeros) {
  // Three bytes after one bit: the run of five takes the 23 bits left and zeros after them.
  auto r = reader_of(BitPacker{}.bit(false).byte(0x81).byte(0x42).bits(0x7F, 7));
  r.read_bit();
  // Filled with 9 so that the zeros at the end prove the reader wrote them.
  std::uint8_t out[5] = {9, 9, 9, 9, 9};
  r.read_bytes(out);
  EXPECT_EQ(out[0], 0x81);
  EXPECT_EQ(out[1], 0x42);
  // The seven bits of 0x7F are the last in the data; a zero fills the missing low bit and gives
  // 0xFE.
  EXPECT_EQ(out[2], 0xFE);
  EXPECT_EQ(out[3], 0);
  EXPECT_EQ(out[4], 0);
  EXPECT_TRUE(r.ran_over());
  // The position moves by the whole request, 1 + 40 = 41, although the data holds only 24 bits.
  EXPECT_EQ(r.position(), 41);
}

// The first byte holds the code in its high nibble and the number of value bytes in its low one;
// the value has its high byte first, so 52 01 02 is code 5 with handle 0x102. Codes 6, 8, 10 and
// 12 count from the base handle and are reported as code 0, because the result is already
// absolute.
TEST(BitReader, HandleReferences) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::uint64_t base;
    std::uint64_t handle;
    std::uint8_t code;
    // Shows how much was consumed. Codes 7, 9, 11 and 13 to 15 give handle 0 and take only the
    // first byte, whatever length they state. A stated length of 15 takes 8 + 8 * 8 = 72 bits and
    // leaves the ninth value byte unread.
    std::int64_t bits_read;
  };
  const Case cases[] = {
      {{0x51, 0x2A}, 0, 0x2A, 5, 16},
      {{0x60, 0x99}, 0x100, 0x101, 0, 8},   // 6: base + 1, whatever the length nibble
      {{0x80}, 0x100, 0xFF, 0, 8},          // 8: base - 1
      {{0x61, 0x99}, 0x100, 0x101, 0, 8},   // a length nibble reads no value bytes for 6
      {{0xA1, 0x10}, 0x100, 0x110, 0, 16},  // 10: base + value
      {{0xC1, 0x10}, 0x100, 0xF0, 0, 16},   // 12: base - value
      {{0x80}, 0, 0xFFFFFFFFFFFFFFFFull, 0, 8},  // wraps modulo 2^64
      {{0x70, 0x55}, 0x100, 0, 0, 8},
      {{0x91, 0x55}, 0x100, 0, 0, 8},
      {{0xB1, 0x55}, 0x100, 0, 0, 8},
      {{0xD1, 0x55}, 0x100, 0, 0, 8},
      {{0xE1, 0x55}, 0x100, 0, 0, 8},
      {{0xF1, 0x55}, 0x100, 0, 0, 8},
      {{0x11, 0x07}, 0x100, 7, 0, 16},  // 1: absolute, reported as code 0
      {{0x40}, 0, 0, 4, 8},
      {{0x30}, 0x100, 0, 3, 8},
      {{0x52, 0x01, 0x02}, 0, 0x102, 5, 24},
      {{0x2F, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, 0x0102030405060708ull, 2, 72},  // a length above 8 reads 8
  };
  for (const auto& c : cases) {
    BitReader r(c.bytes, CadVersion::AC1018);
    // The base is passed in all cases; those with codes 2 to 5 show that it does not affect them.
    auto ref = r.read_handle_reference(Handle{c.base});
    EXPECT_EQ(ref.handle.value, c.handle) << int(c.bytes[0]);
    EXPECT_EQ(ref.code, c.code) << int(c.bytes[0]);
    EXPECT_EQ(r.position(), c.bits_read) << int(c.bytes[0]);
  }
}

TEST(BitReader, ObjectTypeByVersion) {
  struct Case {
    CadVersion version;
    BitPacker bits;
    std::uint16_t type;
  };
  // From AC1024 a two-bit code picks the form: 0 a plain byte, 1 a byte plus 0x1F0 (0x02 gives
  // 0x1F2), 2 and 3 a short. Earlier versions use an ordinary bit short, where prefix 1 is a plain
  // byte and nothing is added: 0x13 stays 0x13.
  const Case cases[] = {
      {CadVersion::AC1024, BitPacker{}.bits(1, 2).byte(0x02), 0x1F2},
      {CadVersion::AC1024, BitPacker{}.bits(0, 2).byte(0x13), 0x13},
      {CadVersion::AC1032, BitPacker{}.bits(2, 2).le(0x0234, 2), 0x234},
      {CadVersion::AC1032, BitPacker{}.bits(3, 2).le(0x0301, 2), 0x301},
      {CadVersion::AC1015, BitPacker{}.bits(1, 2).byte(0x13), 0x13},
      {CadVersion::AC1021, BitPacker{}.bits(0, 2).le(0x01F4, 2), 0x1F4},
  };
  for (const auto& c : cases) EXPECT_EQ(reader_of(c.bits, c.version).read_object_type(), c.type);
}

TEST(BitReader, ExtrusionAndThickness) {
  // From AC1015 one set bit stands for the usual direction (0, 0, 1) and another for thickness 0,
  // so two bits hold both.
  auto r = reader_of(BitPacker{}.bit(true).bit(true), CadVersion::AC1015);
  EXPECT_EQ(r.read_extrusion(), (Vector3{0, 0, 1}));
  EXPECT_EQ(r.read_thickness(), 0.0);
  // AC1014 has no such bits: the direction is three bit doubles, here the prefixes for 0.0, 0.0
  // and 1.0.
  auto old = reader_of(BitPacker{}.bits(2, 2).bits(2, 2).bits(1, 2).bd(2.0), CadVersion::AC1014);
  EXPECT_EQ(old.read_extrusion(), (Vector3{0, 0, 1}));
  EXPECT_EQ(old.read_thickness(), 2.0);  // a full BD before AC1015
}

// Texts of code-page files hold the characters the code page lacks as escapes; the read gives the
// characters back, and leaves an escape that names none as it is.
TEST(BitReader, TextsBeforeAc1021DecodeTheCodePageEscapes) {
  struct Case {
    std::string_view stored;
    TextEncoding encoding;
    std::string_view text;
  };
  // A \U+ escape takes exactly four hex digits, so \U+00410 is "A" followed by "0". Surrogates
  // must come as a pair; half of one stays as written. A \M+ escape takes a digit that selects the
  // code page and then four hex digits of a double-byte character; with too few digits, or with a
  // code that gives no such character, it stays too. A backslash before an escape does not protect
  // it.
  const Case cases[] = {
      {"\\U+6D01\\U+5177", TextEncoding::Windows1252, "\u6D01\u5177"},
      {"a\\U+00e9b", TextEncoding::Windows1252, "a\u00E9b"},
      {"\\u+0041", TextEncoding::Windows1252, "A"},
      {"\\U+D83D\\U+DE00!", TextEncoding::Windows1252, "\U0001F600!"},
      {"\\U+D83D!", TextEncoding::Windows1252, "\\U+D83D!"},
      {"\\U+DE00", TextEncoding::Windows1252, "\\U+DE00"},
      {"\\U+12G4", TextEncoding::Windows1252, "\\U+12G4"},
      {"x\\U+123", TextEncoding::Windows1252, "x\\U+123"},
      {"\\U+00410", TextEncoding::Windows1252, "A0"},
      {"\\\\U+0041", TextEncoding::Windows1252, "\\A"},
      {"\\M+18140", TextEncoding::Windows1252, "\u3000"},
      {"\\M+5C4E3\\M+5C4E3", TextEncoding::Windows1252, "\u4F60\u4F60"},
      {"\\M+2A440", TextEncoding::Windows1252, "\u4E00"},
      {"\\M+4B0A1", TextEncoding::Windows1252, "\\M+4B0A1"},
      {"\\M+10041", TextEncoding::Windows1252, "\\M+10041"},
      {"\\M+1814", TextEncoding::Windows1252, "\\M+1814"},
      {"caf\xE9\\U+20AC", TextEncoding::Windows1252, "caf\u00E9\u20AC"},
      {"\xC4\xE3\\U+00E9", TextEncoding::Gbk, "\u4F60\u00E9"},
  };
  for (const Case& c : cases) {
    auto r = BitReader(BitPacker{}.tv(c.stored).bytes, CadVersion::AC1015, c.encoding);
    EXPECT_EQ(r.read_text(), c.text) << c.stored;
    // A second reader is needed because the first has moved on. It checks that reading with the
    // escapes kept and decoding them later gives the same text as read_text.
    auto kept = BitReader(BitPacker{}.tv(c.stored).bytes, CadVersion::AC1015, c.encoding);
    EXPECT_EQ(decode_code_page_escapes(kept.read_text_with_escapes()), c.text) << c.stored;
  }
}

TEST(BitReader, TextsBeforeAc1021) {
  // A text that is nothing but a UTF-8 byte order mark is empty; the mark itself is not returned.
  auto bom = reader_of(BitPacker{}.bits(1, 2).byte(3).byte(0xEF).byte(0xBB).byte(0xBF));
  EXPECT_EQ(bom.read_text(), "");
  // A NUL is dropped and does not end the text: the "b" after it is kept.
  auto nul = reader_of(BitPacker{}.bits(1, 2).byte(3).byte('a').byte(0).byte('b'));
  EXPECT_EQ(nul.read_text(), "ab");
  auto latin = reader_of(BitPacker{}.bits(1, 2).byte(1).byte(0xE9));
  EXPECT_EQ(latin.read_text(), "\u00E9");
  // The length is signed, so 0xFFFF is -1 and gives an empty text instead of 65535 bytes.
  auto negative = reader_of(BitPacker{}.bits(0, 2).le(0xFFFF, 2));
  EXPECT_EQ(negative.read_text(), "");
  // A byte order mark at the start outranks the code page: FF FE makes the rest UTF-16 with the
  // low byte first, and EF BB BF makes it UTF-8. The explicit size 6 is needed because the literal
  // contains NULs.
  auto utf16 = reader_of(BitPacker{}.tv(std::string_view("\xFF\xFEh\0i\0", 6)));
  EXPECT_EQ(utf16.read_text(), "hi");
  auto utf8 = reader_of(BitPacker{}.tv("\xEF\xBB\xBF\xC3\xA9"));
  EXPECT_EQ(utf8.read_text(), "\u00E9");
  // Without a mark the encoding given to the reader decides: C4 E0 are two Cyrillic letters in
  // Windows-1251.
  BitReader cyrillic(BitPacker{}.tv("\xC4\xE0").bytes, CadVersion::AC1015, TextEncoding::Windows1251);
  EXPECT_EQ(cyrillic.read_text(), "\u0414\u0430");
}

TEST(BitReader, TextsFromAc1021WithoutStringStream) {
  // From AC1021 the length counts 16-bit units, not bytes. No string stream was located, so the
  // text comes from the reader's own position.
  auto r = reader_of(BitPacker{}.bits(1, 2).byte(2).le('h', 2).le('i', 2), CadVersion::AC1021);
  EXPECT_EQ(r.read_text(), "hi");
  // UTF-16 "HI": length 2 as a BS, then the units.
  auto hi = reader_of(BitPacker{}.tu(std::string_view("H\0I", 3)), CadVersion::AC1024);
  EXPECT_EQ(hi.read_text(), "HI");  // the NUL in the middle is dropped
}

// ASCII units convert four at a time: texts of every length around the step, and a unit that is
// not ASCII (above 0x7F in either byte, a surrogate pair, a NUL) at places inside and across steps.
TEST(BitReader, TextsFromAc1021ConvertEveryUnitAroundTheAsciiSteps) {
  struct Case {
    std::u16string units;
    std::string utf8;
  };
  // U+0100 has a zero low byte, so looking at that byte alone would take it for ASCII. A lone
  // surrogate at the end becomes U+FFFD, in UTF-8 EF BF BD. The case with NULs gives its size, 8,
  // since the literal would otherwise end at the first one.
  const std::vector<Case> cases = {
      {u"abc", "abc"},
      {u"abcd", "abcd"},
      {u"abcde", "abcde"},
      {u"abcdefghi", "abcdefghi"},
      {u"\x7F\x7F\x7F\x7F", "\x7F\x7F\x7F\x7F"},
      {u"ab\u00E9defgh", "ab\xC3\xA9" "defgh"},
      {u"abc\u0080efgh", "abc\xC2\x80" "efgh"},
      {u"abcd\u0100xyz", "abcd\xC4\x80xyz"},
      {u"abcdefg\u4E2D", "abcdefg\xE4\xB8\xAD"},
      {u"abc\U0001F600defg", "abc\xF0\x9F\x98\x80" "defg"},
      {u"abcdefg\xD83D", "abcdefg\xEF\xBF\xBD"},
      {std::u16string(u"ab\0\0cdef", 8), "abcdef"},
  };
  for (const Case& c : cases) {
    BitPacker b;
    // The length goes out as a single byte, which holds only for texts of up to 255 units.
    b.bits(1, 2).byte(static_cast<std::uint8_t>(c.units.size()));
    for (char16_t unit : c.units) b.le(unit, 2);
    auto r = reader_of(b, CadVersion::AC1021);
    EXPECT_EQ(r.read_text(), c.utf8) << c.utf8;
  }
}

TEST(BitReader, LocatesStringStream) {
  // Data: a text "ok" in the string stream at bit 0, then the 16-bit size word and the flag bit.
  BitPacker b;
  b.bits(1, 2).byte(2).le('o', 2).le('k', 2);  // 42 bits of string data
  std::size_t size_bits = b.count;
  // The size word stands between the string data and the flag: data in bits 0 to 41, the size 42
  // in bits 42 to 57, the flag at bit 58.
  b.le(size_bits, 2);
  auto flag = static_cast<std::int64_t>(b.count);
  b.bit(true);
  BitReader r(b.bytes, CadVersion::AC1021);
  // Located backwards from the flag: 58 - 16 is the end of the strings, and 42 bits before that is
  // bit 0.
  EXPECT_EQ(r.locate_string_stream(flag), 0);
  EXPECT_EQ(r.string_end(), flag - 16);
  r.set_position(0);
  EXPECT_EQ(r.read_text(), "ok");
  EXPECT_EQ(r.string_cursor(), 42);
  EXPECT_EQ(r.position(), 0);  // the reader's own position is left alone
  EXPECT_FALSE(r.ran_over());
}

TEST(BitReader, StringStreamSizeOverTwoWords) {
  // First word 0x8001 and the word before it 0x0002 give 0x10001; the start lies before bit 0.
  BitPacker b;
  // The high bit of the word next to the flag says that a second word precedes it. The size is
  // (0x0002 << 15) + 1 = 0x10001 bits, far more than the record holds.
  b.le(0x0002, 2).le(0x8001, 2).bit(true);
  BitReader r(b.bytes, CadVersion::AC1021);
  std::int64_t start = r.locate_string_stream(32);
  EXPECT_EQ(r.string_end(), 0);
  EXPECT_EQ(start, -0x10001);
  EXPECT_EQ(r.string_cursor(), -0x10001);
  // Reading from a start before the data gives an empty text, and doing so again gives the same.
  EXPECT_EQ(r.read_text(), "");
  EXPECT_EQ(r.read_text(), "");
}

TEST(BitReader, LongStringStreamSizeCombinesBothWords) {
  // A string stream of 0x8003 bits: first word 0x8003 (low 15 bits 3), the word before it 1.
  const std::int64_t size = 0x8003;
  // A size in two words puts 32 bits between the end of the strings and the flag.
  const std::int64_t flag = size + 32;
  BitPacker b;
  b.tu("x");
  while (b.count < static_cast<std::uint32_t>(size)) b.bit(false);
  // The words combine as (1 << 15) + 3 = 0x8003, so the stream starts at bit 0, where "x" was
  // packed.
  b.le(0x0001, 2).le(0x8003, 2).bit(true);
  BitReader r(b.bytes, CadVersion::AC1024);
  EXPECT_EQ(r.locate_string_stream(flag), 0);
  EXPECT_EQ(r.string_end(), size);
  EXPECT_EQ(r.read_text(), "x");
}

TEST(BitReader, MissingStringStream) {
  BitPacker b;
  b.bits(1, 2).byte(1).le('x', 2).bit(false);
  BitReader r(b.bytes, CadVersion::AC1021);
  // The flag at bit 2 + 8 + 16 = 26 is clear, so the record has no strings and the call returns
  // the flag's own position.
  EXPECT_EQ(r.locate_string_stream(26), 26);
  EXPECT_TRUE(r.has_no_string_stream());
  EXPECT_EQ(r.string_cursor(), -1);
  EXPECT_EQ(r.string_end(), 26);
  // The "x" packed at bit 0 is not returned: once a stream is known to be missing, texts are empty
  // and do not fall back to the data as they do when none was looked for.
  EXPECT_EQ(r.read_text(), "");
  EXPECT_EQ(r.read_text(), "");
}

TEST(BitReader, Colours) {
  auto cmc_old = reader_of(BitPacker{}.bits(1, 2).byte(5), CadVersion::AC1015);
  EXPECT_EQ(cmc_old.read_cmc_color(cmc_old), Color::index(5));
  auto cmc_off = reader_of(BitPacker{}.bits(0, 2).le(static_cast<std::uint16_t>(-300), 2), CadVersion::AC1014);
  EXPECT_EQ(cmc_off.read_cmc_color(cmc_off), Color::index(255));  // a layer that is off, clamped
  // From AC1018 a CMC is a short, a long whose top byte gives the colour method, and a byte of
  // name flags. Top byte 0xC8 means no colour.
  auto cmc = reader_of(BitPacker{}.bits(2, 2).bits(0, 2).le(0xC8000000u, 4).byte(0));
  EXPECT_EQ(cmc.read_cmc_color(cmc), Color::none());
  // The bit 0x8000 of an entity colour announces a long. The same 0xC8000000 that means no colour
  // in a CMC is plain black here.
  auto enc_true = reader_of(BitPacker{}.bits(0, 2).le(0x8000, 2).bits(0, 2).le(0xC8000000u, 4));
  EXPECT_EQ(enc_true.read_entity_color().color, Color::rgb(0, 0, 0));
  auto tc = reader_of(BitPacker{}.bits(2, 2).bits(0, 2).le(0xC8000000u, 4).byte(0));
  EXPECT_EQ(tc.read_true_color(tc), Color::none());
  // The bit 0x4000 announces a colour handle and is not part of the index: 0x4003 is index 3.
  auto enc_index = reader_of(BitPacker{}.bits(0, 2).le(0x4003, 2));
  auto ei = enc_index.read_entity_color();
  EXPECT_EQ(ei.color, Color::index(3));
  EXPECT_TRUE(ei.has_color_handle);
  // Top byte 0xC1 means that the low byte is a colour index, even though the value came in the
  // long.
  auto enc_aci = reader_of(BitPacker{}.bits(0, 2).le(0x8000, 2).bits(0, 2).le(0xC1000005u, 4));
  EXPECT_EQ(enc_aci.read_entity_color().color, Color::index(5));
  auto cmc_names = reader_of(BitPacker{}.bits(2, 2).bits(0, 2).le(0xC2010203u, 4).byte(3).tv("n").tv("b").bs(7));
  EXPECT_EQ(cmc_names.read_named_cmc_color(cmc_names), (NamedColor{Color::rgb(1, 2, 3), "n", "b"}));
  EXPECT_EQ(cmc_names.read_bit_short(), 7);  // both names were read from this reader
}

// From AC1021 the names of a colour stand in the record's string stream, with its other texts: the
// data stream goes on right after the flags. Before AC1018 a CMC is a colour number alone.
TEST(BitReader, CmcColourReadsItsNamesFromTheTextSource) {
  // Bit 1 announces the first name and bit 2 the second. With flags 2 the first text of the source
  // goes to the second name, because only one text is read.
  struct Case {
    std::uint8_t flags;
    NamedColor expected;
  };
  const Case cases[] = {{0, {Color::rgb(1, 2, 3), "", ""}},
                        {1, {Color::rgb(1, 2, 3), "RAL 1004", ""}},
                        {2, {Color::rgb(1, 2, 3), "", "RAL 1004"}},
                        {3, {Color::rgb(1, 2, 3), "RAL 1004", "RAL CLASSIC"}}};
  for (const Case& c : cases) {
    for (CadVersion v : {CadVersion::AC1021, CadVersion::AC1032}) {
      auto data = reader_of(BitPacker{}.bits(2, 2).bits(0, 2).le(0xC2010203u, 4).byte(c.flags).bs(7), v);
      auto texts = reader_of(BitPacker{}.tu("RAL 1004").tu("RAL CLASSIC").tu("after"), v);
      EXPECT_EQ(data.read_named_cmc_color(texts), c.expected) << int(c.flags);
      EXPECT_EQ(data.read_bit_short(), 7) << int(c.flags);
      // With both names read, the next text must be the third one, so exactly two were taken.
      if (c.flags == 3) EXPECT_EQ(texts.read_text(), "after");
    }
  }
  auto index = reader_of(BitPacker{}.bits(1, 2).byte(5).bs(7), CadVersion::AC1015);
  auto texts = reader_of(BitPacker{}.tv("unread"), CadVersion::AC1015);
  EXPECT_EQ(index.read_named_cmc_color(texts), (NamedColor{Color::index(5), "", ""}));
  // The text source has not moved: a CMC of this version takes no names from it.
  EXPECT_EQ(texts.read_text(), "unread");
}

TEST(BitReader, EntityColourIndexes) {
  struct Case {
    std::uint16_t word;
    Color color;
  };
  // Index 256 is by layer, 257 no colour and 0 by block; the two cases above 257, 258 and 4095,
  // fall back to index 7. In 0x4000 only the handle bit is set, so its index is 0.
  const Case cases[] = {{0x0100, Color::by_layer()}, {0x0101, Color::none()}, {0x00FF, Color::index(255)},
                        {0x0102, Color::index(7)},   {0x4000, Color::by_block()}, {0x0FFF, Color::index(7)}};
  for (const auto& c : cases) {
    auto r = reader_of(BitPacker{}.bits(0, 2).le(c.word, 2));
    EXPECT_EQ(r.read_entity_color().color, c.color) << c.word;
  }
}

TEST(BitReader, EntityTransparency) {
  struct Case {
    std::uint32_t value;
    std::uint8_t transparency;
    std::uint8_t kind;
  };
  // Only top bytes 2 and 3 carry a transparency: 255 minus the low byte. Top byte 1 is by block,
  // any other by layer.
  const Case cases[] = {{0x020000FFu, 0, transparency_kind::kByValue},  {0x02000000u, 255, transparency_kind::kByValue},
                        {0x03000040u, 0xBF, transparency_kind::kByValue}, {0x01000040u, 0, transparency_kind::kByBlock},
                        {0x01000000u, 0, transparency_kind::kByBlock},    {0x04000040u, 0, transparency_kind::kByLayer},
                        {0x00000040u, 0, transparency_kind::kByLayer},    {0x00000000u, 0, transparency_kind::kByLayer}};
  for (const auto& c : cases) {
    // 0xA000 joins 0x8000, a colour long follows, with 0x2000, a transparency long follows, in
    // that order. For the value 0x03000040 the result is 255 - 64 = 191, or 0xBF.
    auto r = reader_of(BitPacker{}.bits(0, 2).le(0xA000, 2).bits(0, 2).le(0x00FF8000u, 4).bits(0, 2).le(c.value, 4));
    auto ec = r.read_entity_color();
    EXPECT_EQ(ec.color, Color::rgb(255, 128, 0));
    EXPECT_EQ(ec.transparency, c.transparency) << std::hex << c.value;
    EXPECT_EQ(ec.transparency_kind, c.kind) << std::hex << c.value;
    // 0x4000 is not set in 0xA000, so no handle is announced.
    EXPECT_FALSE(ec.has_color_handle);
  }
}

TEST(BitReader, TrueColourReadsItsNamesFromTheTextSource) {
  // BS 0, BL 0xC8000000, flags 3, then two texts in the text source.
  auto data = reader_of(BitPacker{}.bits(2, 2).bits(0, 2).le(0xC8000000u, 4).byte(3));
  auto texts = reader_of(BitPacker{}.bits(1, 2).byte(1).byte('a').bits(1, 2).byte(1).byte('b').bits(1, 2).byte(1).byte('c'));
  EXPECT_EQ(data.read_true_color(texts), Color::none());
  // The names were taken although the colour is none; left unread, they would be returned here in
  // place of "c".
  EXPECT_EQ(texts.read_text(), "c");
  auto rgb = reader_of(BitPacker{}.bits(2, 2).bits(0, 2).le(0x00102030u, 4).byte(0));
  // Top byte 0 is read as red, green and blue as well, just like 0xC2.
  EXPECT_EQ(rgb.read_true_color(rgb), Color::rgb(0x10, 0x20, 0x30));
}

TEST(BitReader, ReadsPastTheEndAsZeros) {
  BitReader r(std::vector<std::uint8_t>{0xFF}, CadVersion::AC1018);
  r.read_raw_char();
  // Taking the last bit is not an overrun; only the next read is.
  EXPECT_FALSE(r.ran_over());
  EXPECT_FALSE(r.read_bit());
  EXPECT_TRUE(r.ran_over());
  // Zero bits decode as the full form with value 0, so the result is 0 and not 256.
  EXPECT_EQ(r.read_bit_short(), 0);
  EXPECT_EQ(r.read_bit_long(), 0u);
  EXPECT_EQ(r.read_bit_long_long(), 0u);
  EXPECT_EQ(r.read_raw_double(), 0.0);
  EXPECT_EQ(r.read_bit_double(), 0.0);
  EXPECT_EQ(r.read_thickness(), 0.0);
  // Zeros are code 0, which returns the default passed in.
  EXPECT_EQ(r.read_default_double(3.0), 3.0);
  // A zero bit selects the long form, whose three doubles are then 0, so the usual direction (0,
  // 0, 1) is not what comes back.
  EXPECT_EQ(r.read_extrusion(), (Vector3{0, 0, 0}));
  EXPECT_EQ(r.read_object_type(), 0);
  EXPECT_EQ(r.read_text(), "");
  EXPECT_EQ(r.read_handle_reference().handle.value, 0u);
  // The same zeros mean different colours: a zero long is black in a CMC from AC1018, while index
  // 0 is by block in an entity colour and in the AC1014 form at the end of this test.
  EXPECT_EQ(r.read_cmc_color(r), Color::rgb(0, 0, 0));
  EXPECT_EQ(r.read_entity_color().color, Color::by_block());
  // A count far beyond the data gives an empty vector rather than a billion zeros.
  EXPECT_TRUE(r.read_byte_vector(1'000'000'000).empty());
  r.set_position(1'000'000);
  EXPECT_EQ(r.read_raw_long(), 0u);
  BitReader old(std::vector<std::uint8_t>{}, CadVersion::AC1014);
  EXPECT_EQ(old.read_cmc_color(old), Color::by_block());
}

TEST(BitReader, PositionsOutsideTheDataReadZerosAndCountAsOverrun) {
  BitReader r(std::vector<std::uint8_t>{0xFF, 0xFF}, CadVersion::AC1018);
  r.set_position(-5);
  EXPECT_FALSE(r.ran_over());  // moving is not reading
  // Three of these eight bits lie on real data that is all ones, yet the result is 0: a read that
  // starts before the data does not mix in what it overlaps.
  EXPECT_EQ(r.read_raw_char(), 0);
  EXPECT_TRUE(r.ran_over());
  BitReader end(std::vector<std::uint8_t>{0xFF, 0xFF}, CadVersion::AC1018);
  // Bit 16 is the end of the two bytes, a valid place to stand with nothing left to read.
  end.set_position(16);
  EXPECT_EQ(end.bits_left(), 0u);
  EXPECT_FALSE(end.ran_over());
  end.read_bit();
  EXPECT_TRUE(end.ran_over());
  EXPECT_EQ(end.position(), 17);  // the position keeps counting
}

TEST(BitReader, WindowOverPartOfTheBytes) {
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3, 4, 5});
  // The window starts at byte 1 and is two bytes long, so it holds 2 and 3. The 4 and 5 behind it
  // must not show up in the long.
  BitReader r(bytes, 1, 2, CadVersion::AC1018);
  EXPECT_EQ(r.length(), 2u);
  EXPECT_EQ(r.read_raw_long(), 0x0302u);  // the bytes after the window read as zeros
  EXPECT_TRUE(r.ran_over());
  // A window longer than the buffer is cut to what is there, and one that starts beyond it is
  // empty.
  BitReader clipped(bytes, 4, 100, CadVersion::AC1018);
  EXPECT_EQ(clipped.length(), 1u);
  BitReader beyond(bytes, 9, 3, CadVersion::AC1018);
  EXPECT_EQ(beyond.length(), 0u);
}

TEST(BitReader, BoundedCounts) {
  BitReader r(std::vector<std::uint8_t>(10, 0), CadVersion::AC1018);  // 80 bits
  // The arguments are the claimed count, a cap, and the fewest bits an item can take. Negative
  // counts become 0.
  EXPECT_EQ(r.bounded_count(-5, 100, 8), 0u);
  EXPECT_EQ(r.bounded_count(0, 100, 8), 0u);
  EXPECT_EQ(r.bounded_count(7, 100, 8), 7u);
  // Hitting the cap is not an overrun; asking for more than the remaining bits can hold is, as the
  // 80 / 8 = 10 items below show.
  EXPECT_EQ(r.bounded_count(7, 5, 8), 5u);
  EXPECT_FALSE(r.ran_over());
  EXPECT_EQ(r.bounded_count(50'000'000, 100'000, 8), 10u);  // what 80 bits can hold
  EXPECT_TRUE(r.ran_over());
  // With a size of 0 the data sets no limit, so only the cap applies.
  EXPECT_EQ(r.bounded_count(3, 100, 0), 3u);
}

}  // namespace
}  // namespace zaruziru
