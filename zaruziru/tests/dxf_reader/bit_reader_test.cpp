/*
 * Checks BitReader against streams packed by hand, bit by bit. Bits appends fields most
 * significant bit first and hands its bytes to a BitReader for a chosen CadVersion, which decides
 * how types, texts, colours and extrusions are laid out. Reads move one shared position forward,
 * so the calls in a test must follow the order in which the fields were packed. From AC1021 on,
 * texts may come from a separate string stream with its own cursor.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "io/dwg/stream/bit_reader.hpp"

namespace zaruziru {
namespace {

// Packs bits most significant first, for building test streams.
struct Bits {
  std::vector<std::uint8_t> bytes;
  std::size_t count = 0;

  // A new zero byte is added at each multiple of eight, so unused low bits of the last byte stay
  // 0. After bit(true), byte(0xA5) straddles two bytes and gives 0xD2 0x80.
  Bits& bit(bool b) {
    if (count % 8 == 0) bytes.push_back(0);
    if (b) bytes.back() |= static_cast<std::uint8_t>(0x80 >> (count % 8));
    ++count;
    return *this;
  }
  Bits& bits(std::uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) bit((value >> i) & 1);
    return *this;
  }
  Bits& byte(std::uint8_t b) { return bits(b, 8); }
  // Whole bytes go low byte first although the bits inside each byte go high bit first: le(0x1234,
  // 2) packs 0x34, then 0x12.
  Bits& le(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  BitReader reader(CadVersion v = CadVersion::AC1018) const { return BitReader(bytes, v); }
};

// The two selector bits pick the form: 3 means 256 and 2 means 0 with no further data, 1 takes one
// unsigned byte (200 stays positive), and 0 takes two bytes, low byte first.
TEST(BitReader, BitShortForms) {
  auto r = Bits{}.bits(3, 2).bits(2, 2).bits(1, 2).byte(200).bits(0, 2).le(0x1234, 2).reader();
  EXPECT_EQ(r.read_bit_short(), 256);
  EXPECT_EQ(r.read_bit_short(), 0);
  EXPECT_EQ(r.read_bit_short(), 200);
  EXPECT_EQ(r.read_bit_short(), 0x1234);
}

// The selectors do not mean the same for each type. Here 3 gives 0 for a long and 0.0 for a
// double, 1 gives the double 1.0, and 0 announces the full four or eight bytes.
TEST(BitReader, BitLongAndDoubleForms) {
  auto r = Bits{}.bits(3, 2).bits(0, 2).le(0xDEADBEEF, 4).bits(3, 2).bits(1, 2).bits(0, 2)
               .le(std::bit_cast<std::uint64_t>(2.5), 8).reader();
  EXPECT_EQ(r.read_bit_long(), 0u);
  EXPECT_EQ(r.read_bit_long(), 0xDEADBEEFu);
  EXPECT_EQ(r.read_bit_double(), 0.0);
  EXPECT_EQ(r.read_bit_double(), 1.0);
  EXPECT_EQ(r.read_bit_double(), 2.5);
}

// Three bits give the number of bytes that follow, low byte first: 3 with 01 02 03 is 0x030201,
// and a count of 0 is the value 0 with no bytes read.
TEST(BitReader, BitLongLong) {
  auto r = Bits{}.bits(3, 3).le(0x030201, 3).bits(0, 3).reader();
  EXPECT_EQ(r.read_bit_long_long(), 0x030201u);
  EXPECT_EQ(r.read_bit_long_long(), 0u);
}

// Selector 0 keeps the default, 1 replaces its low four bytes, and 2 replaces bits 32 to 47 first
// and then the low four bytes. With 1.0, which is 0x3FF0000000000000, the last two reads give
// 0x3FF0000011223344 and 0x3FF0AABB55667788.
TEST(BitReader, DefaultDouble) {
  const double d = 1.0;
  std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
  auto r = Bits{}.bits(0, 2).bits(1, 2).le(0x11223344, 4).bits(2, 2).le(0xAABB, 2).le(0x55667788, 4).reader();
  EXPECT_EQ(r.read_default_double(d), d);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(r.read_default_double(d)), (bits & 0xFFFFFFFF00000000ull) | 0x11223344u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(r.read_default_double(d)),
            (bits & 0xFFFF000000000000ull) | (0xAABBull << 32) | 0x55667788u);
}

TEST(BitReader, UnalignedBytes) {
  auto r = Bits{}.bit(true).byte(0xA5).le(0x0102, 2).reader();
  EXPECT_TRUE(r.read_bit());
  EXPECT_EQ(r.read_raw_char(), 0xA5);
  EXPECT_EQ(r.read_raw_short(), 0x0102);
  // One bit, eight bits and sixteen bits add up to 25: raw reads do not skip to a byte boundary.
  EXPECT_EQ(r.position(), 25);
}

TEST(BitReader, HandleReferences) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::uint64_t base;
    std::uint64_t handle;
    std::uint8_t code;
  };
  // The high half of the first byte is the code and the low half counts the value bytes, which
  // come high byte first: 0x52 0x01 0x02 is code 5, handle 0x102. Codes 6 and 8 step the base by
  // one up or down, and A and C add or subtract the value: 0x100 - 0x10 = 0xF0. The reference then
  // reports code 0, as it does for codes 1 and 7.
  const Case cases[] = {
      {{0x51, 0x2A}, 0, 0x2A, 5},   {{0x60}, 0x100, 0x101, 0}, {{0x80}, 0x100, 0xFF, 0},
      {{0xA1, 0x10}, 0x100, 0x110, 0}, {{0xC1, 0x10}, 0x100, 0xF0, 0}, {{0x70, 0x55}, 0x100, 0, 0},
      {{0x11, 0x07}, 0, 7, 0},      {{0x40}, 0, 0, 4},          {{0x52, 0x01, 0x02}, 0, 0x102, 5},
  };
  for (const auto& c : cases) {
    BitReader r(c.bytes, CadVersion::AC1018);
    auto ref = r.read_handle_reference(Handle{c.base});
    EXPECT_EQ(ref.handle.value, c.handle);
    EXPECT_EQ(ref.code, c.code);
  }
  BitReader r(std::vector<std::uint8_t>{0x70, 0x55}, CadVersion::AC1018);
  r.read_handle_reference();
  EXPECT_EQ(r.position(), 8);  // code 7 reads no value bytes
}

// For AC1024 selector 1 adds 0x1F0 to the byte, so 0x02 becomes 0x1F2. For AC1015 the same bits
// are a plain bit short, and 0x13 is returned as it is.
TEST(BitReader, ObjectTypeByVersion) {
  auto r = Bits{}.bits(1, 2).byte(0x02).reader(CadVersion::AC1024);
  EXPECT_EQ(r.read_object_type(), 0x1F2);
  auto old = Bits{}.bits(1, 2).byte(0x13).reader(CadVersion::AC1015);
  EXPECT_EQ(old.read_object_type(), 0x13);
}

// In AC1015 one set bit stands for the default extrusion, and another for zero thickness. AC1014
// has no such bit and stores three bit doubles, here 0, 0 and 1.
TEST(BitReader, ExtrusionAndThickness) {
  auto r = Bits{}.bit(true).bit(true).reader(CadVersion::AC1015);
  EXPECT_EQ(r.read_extrusion(), (Vector3{0, 0, 1}));
  EXPECT_EQ(r.read_thickness(), 0.0);
  auto old = Bits{}.bits(2, 2).bits(2, 2).bits(1, 2).reader(CadVersion::AC1014);
  EXPECT_EQ(old.read_extrusion(), (Vector3{0, 0, 1}));
}

// The length is a bit short that counts bytes. A byte order mark and embedded zero bytes are
// dropped from the result, 0xE9 is decoded through the code page, and a negative length (0xFFFF is
// -1) gives an empty text.
TEST(BitReader, TextsBeforeAc1021) {
  auto bom = Bits{}.bits(1, 2).byte(3).byte(0xEF).byte(0xBB).byte(0xBF).reader(CadVersion::AC1018);
  EXPECT_EQ(bom.read_text(), "");
  auto nul = Bits{}.bits(1, 2).byte(3).byte('a').byte(0).byte('b').reader(CadVersion::AC1018);
  EXPECT_EQ(nul.read_text(), "ab");
  auto latin = Bits{}.bits(1, 2).byte(1).byte(0xE9).reader(CadVersion::AC1018);
  EXPECT_EQ(latin.read_text(), "\u00E9");
  auto negative = Bits{}.bits(0, 2).le(0xFFFF, 2).reader(CadVersion::AC1018);
  EXPECT_EQ(negative.read_text(), "");
}

// Here the length counts 16-bit units, so 2 covers four bytes. Until a string stream has been
// located, the text is read at the main position.
TEST(BitReader, TextsFromAc1021WithoutStringStream) {
  auto r = Bits{}.bits(1, 2).byte(2).le('h', 2).le('i', 2).reader(CadVersion::AC1021);
  EXPECT_EQ(r.read_text(), "hi");
}

TEST(BitReader, LocatesStringStream) {
  // Data: a text "ok" in the string stream at bit 0, then the 16-bit size word and the flag bit.
  Bits b;
  b.bits(1, 2).byte(2).le('o', 2).le('k', 2);  // 42 bits of string data
  std::size_t size_bits = b.count;
  b.le(size_bits, 2);
  std::int64_t flag = static_cast<std::int64_t>(b.count);
  b.bit(true);
  BitReader r(b.bytes, CadVersion::AC1021);
  // The flag is at bit 58 and the size word in bits 42 to 57. The stream ends where that word
  // begins, and 42 - 42 puts its start at bit 0.
  EXPECT_EQ(r.locate_string_stream(flag), 0);
  EXPECT_EQ(r.string_end(), flag - 16);
  r.set_position(0);
  EXPECT_EQ(r.read_text(), "ok");
  EXPECT_EQ(r.string_cursor(), 42);
  EXPECT_EQ(r.position(), 0);  // the reader's own position is left alone
}

TEST(BitReader, StringStreamSizeOverTwoWords) {
  // First word 0x8001 and the word before it 0x0002 give 0x10001; the start lies before bit 0.
  Bits b;
  // The top bit of the word next to the flag says that another word precedes it. The low 15 bits
  // give 1 and the earlier word supplies the bits above them: 2 << 15 is 0x10000. Both words are
  // taken off the end, hence an end of 0. A start before the data makes texts empty instead of
  // failing.
  b.le(0x0002, 2).le(0x8001, 2).bit(true);
  BitReader r(b.bytes, CadVersion::AC1021);
  std::int64_t start = r.locate_string_stream(32);
  EXPECT_EQ(r.string_end(), 0);
  EXPECT_EQ(start, -0x10001);
  EXPECT_EQ(r.read_text(), "");
}

// A clear flag bit means that the object has no strings. The flag's own position comes back, and
// later text reads return nothing, even though the main data here would decode as "x".
TEST(BitReader, MissingStringStream) {
  Bits b;
  b.bits(1, 2).byte(1).le('x', 2).bit(false);
  BitReader r(b.bytes, CadVersion::AC1021);
  EXPECT_EQ(r.locate_string_stream(26), 26);
  EXPECT_TRUE(r.has_no_string_stream());
  EXPECT_EQ(r.string_cursor(), -1);
  EXPECT_EQ(r.read_text(), "");
  EXPECT_FALSE(r.read_string_stream_bit());
}

TEST(BitReader, Colours) {
  auto cmc_old = Bits{}.bits(1, 2).byte(5).reader(CadVersion::AC1015);
  EXPECT_EQ(cmc_old.read_cmc_color(), Color::index(5));
  // The same long, 0xC8000000, means no colour here but plain black in an entity colour, where the
  // top byte plays no part.
  auto cmc = Bits{}.bits(2, 2).bits(0, 2).le(0xC8000000u, 4).byte(0).reader(CadVersion::AC1018);
  EXPECT_EQ(cmc.read_cmc_color(), Color::none());
  auto enc_true = Bits{}.bits(0, 2).le(0x8000, 2).bits(0, 2).le(0xC8000000u, 4).reader(CadVersion::AC1018);
  EXPECT_EQ(enc_true.read_entity_color().color, Color::rgb(0, 0, 0));
  // The high bits of the first short announce what follows: 0x8000 an RGB long, 0x2000 a
  // transparency long, 0x4000 a colour handle. 0xA000 sets the first two, so two longs are read.
  // In 0x4003 the low bits remain as index 3.
  auto enc_alpha = Bits{}.bits(0, 2).le(0xA000, 2).bits(0, 2).le(0x00FF8000u, 4).bits(0, 2).le(0x020000FFu, 4)
                       .reader(CadVersion::AC1018);
  auto ec = enc_alpha.read_entity_color();
  EXPECT_EQ(ec.color, Color::rgb(255, 128, 0));
  EXPECT_EQ(ec.transparency, 0);
  auto enc_index = Bits{}.bits(0, 2).le(0x4003, 2).reader(CadVersion::AC1018);
  auto ei = enc_index.read_entity_color();
  EXPECT_EQ(ei.color, Color::index(3));
  EXPECT_TRUE(ei.has_color_handle);
}

TEST(BitReader, TrueColourReadsItsNamesFromTheTextSource) {
  // BS 0, BL 0xC8000000, flags 3, then two texts in the text source.
  auto data = Bits{}.bits(2, 2).bits(0, 2).le(0xC8000000u, 4).byte(3).reader(CadVersion::AC1018);
  auto texts = Bits{}.bits(1, 2).byte(1).byte('a').bits(1, 2).byte(1).byte('b').bits(1, 2).byte(1).byte('c')
                   .reader(CadVersion::AC1018);
  // Flags 3 takes exactly two texts, which leaves "c" as the next one. With flags 0 no text is
  // read, so the data reader can also serve as the text source.
  EXPECT_EQ(data.read_true_color(texts), Color::none());
  EXPECT_EQ(texts.read_text(), "c");
  auto rgb = Bits{}.bits(2, 2).bits(0, 2).le(0x00102030u, 4).byte(0).reader(CadVersion::AC1018);
  EXPECT_EQ(rgb.read_true_color(rgb), Color::rgb(0x10, 0x20, 0x30));
}

// Since missing bits read as 0, each type falls into its selector 0 form. The default double
// therefore survives, while the extrusion becomes three zero doubles and not the usual (0, 0, 1).
// A huge byte count gives an empty vector, and a position far beyond the data may be set.
TEST(BitReader, ReadsPastTheEndAsZeros) {
  BitReader r(std::vector<std::uint8_t>{0xFF}, CadVersion::AC1018);
  r.read_raw_char();
  EXPECT_FALSE(r.read_bit());
  EXPECT_EQ(r.read_bit_short(), 0);
  EXPECT_EQ(r.read_bit_long(), 0u);
  EXPECT_EQ(r.read_raw_double(), 0.0);
  EXPECT_EQ(r.read_default_double(3.0), 3.0);
  EXPECT_EQ(r.read_extrusion(), (Vector3{0, 0, 0}));
  EXPECT_EQ(r.read_text(), "");
  EXPECT_EQ(r.read_handle_reference().handle.value, 0u);
  EXPECT_EQ(r.read_cmc_color(), Color::rgb(0, 0, 0));
  EXPECT_EQ(r.read_entity_color().color, Color::by_block());
  EXPECT_TRUE(r.read_byte_vector(1'000'000'000).empty());
  r.set_position(1'000'000);
  EXPECT_EQ(r.read_raw_long(), 0u);
}

}  // namespace
}  // namespace zaruziru
