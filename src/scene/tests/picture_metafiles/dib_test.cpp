// Packed bitmaps: where their pixels start (header, colour table, masks) and what they decode to.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "scene/model/gdi/dib.hpp"

namespace vorn::scene::gdi {
namespace {

void put(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v, int size) {
  for (int i = 0; i < size; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// An information header of `header_size` bytes with the fields the offset depends on, followed by
// `tail` more bytes.
std::vector<std::uint8_t> info_dib(std::uint32_t header_size, std::uint16_t bits, std::uint32_t used, std::uint32_t compression,
                                   std::size_t tail) {
  std::vector<std::uint8_t> b(header_size + tail, 0);
  put(b, 0, header_size, 4);
  put(b, 4, 2, 4);   // width
  put(b, 8, 2, 4);   // height
  put(b, 12, 1, 2);  // planes
  put(b, 14, bits, 2);
  put(b, 16, compression, 4);
  put(b, 32, used, 4);
  return b;
}

TEST(Dib, PixelsStartAfterTheHeaderTableAndMasks) {
  struct OffsetCase {
    std::uint32_t header;
    std::uint16_t bits;
    std::uint32_t used, compression;
    std::uint64_t offset;
  };
  constexpr OffsetCase kCases[] = {
      {40, 8, 0, 0, 40 + 1024},   {40, 8, 16, 0, 40 + 64},  {40, 8, 300, 0, 40 + 1024}, {40, 24, 0, 0, 40},
      {40, 24, 2, 0, 40 + 8},     {40, 32, 0, 3, 40 + 12},  {108, 32, 0, 3, 108},       {40, 1, 0, 0, 40 + 8},
  };
  for (const OffsetCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.header << " " << c.bits << " " << c.used);
    EXPECT_EQ(dib_pixel_offset(info_dib(c.header, c.bits, c.used, c.compression, 2048)), c.offset);
  }
  // A 1-bit core header: a 6-byte table.
  std::vector<std::uint8_t> core(12 + 6 + 8, 0);
  put(core, 0, 12, 4);
  put(core, 4, 2, 2);
  put(core, 6, 2, 2);
  put(core, 8, 1, 2);
  put(core, 10, 1, 2);
  EXPECT_EQ(dib_pixel_offset(core), 18u);
}

TEST(Dib, ShortOrOverlongHeadersGiveNoPicture) {
  std::vector<std::uint8_t> dib = info_dib(40, 8, 0, 0, 100);  // stops inside its colour table
  EXPECT_FALSE(dib_pixel_offset(dib));
  EXPECT_FALSE(decode_dib(dib));
  std::vector<std::uint8_t> overlong = info_dib(40, 24, 0, 0, 0);
  put(overlong, 0, 400, 4);
  EXPECT_FALSE(decode_dib(overlong));
  EXPECT_FALSE(decode_dib(std::vector<std::uint8_t>(11, 0)));
  // A colour count of 2^32 - 1 on a 32-bit picture cannot wrap the offset.
  EXPECT_FALSE(dib_pixel_offset(info_dib(40, 32, 0xFFFFFFFFu, 0, 16)));
}

TEST(Dib, DecodesBottomUpRowsThroughTheColourTable) {
  // 2 × 2, 8 bits, two colours used: bottom row index 0, top row index 1.
  std::vector<std::uint8_t> dib = info_dib(40, 8, 2, 0, 8 + 8);
  const std::uint8_t table[] = {0, 0, 255, 0, 255, 0, 0, 0};  // red, blue (B, G, R, 0)
  std::copy(std::begin(table), std::end(table), dib.begin() + 40);
  dib[48] = 0;
  dib[49] = 0;
  dib[52] = 1;
  dib[53] = 1;
  const auto r = decode_dib(dib);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->width, 2u);
  const std::vector<std::uint8_t> expected{0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  EXPECT_EQ(r->pixels, expected);
  // The same bitmap with header and bits apart.
  const auto parts = decode_dib_parts(std::span(dib).first(48), std::span(dib).subspan(48));
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->pixels, expected);
}

// Run-length codes with jumps along a row and to a later row, and a row no code reaches: each row
// read alone gives what a pass over all the codes writes.
TEST(Dib, RunLengthJumpsWithinAndAcrossRows) {
  std::vector<std::uint8_t> dib = info_dib(40, 8, 2, 1, 8);
  put(dib, 4, 4, 4);  // 4 × 4
  put(dib, 8, 4, 4);
  const std::uint8_t table[] = {255, 0, 0, 0, 0, 0, 255, 0};  // blue, red
  std::copy(std::begin(table), std::end(table), dib.begin() + 40);
  const std::uint8_t codes[] = {2, 1, 0, 2, 1, 1, 1, 1, 0, 0, 0, 2, 1, 0, 1, 1, 0, 1};
  dib.insert(dib.end(), std::begin(codes), std::end(codes));
  const auto r = decode_dib(dib);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->height, 4u);
  const char* const rows[] = {"BBBB", "BRBB", "BBBR", "RRBB"};  // top row first
  std::vector<std::uint8_t> expected;
  for (const char* row : rows)
    for (const char* c = row; *c; ++c) {
      if (*c == 'R') expected.insert(expected.end(), {255, 0, 0, 255});
      else expected.insert(expected.end(), {0, 0, 255, 255});
    }
  EXPECT_EQ(r->pixels, expected);
}

// A header of 10533 x 5888 pixels at RLE8 with four bytes of codes, as a metafile record gives it
// (header and bits apart): refused at every split, each well under the time of filling the picture.
TEST(Dib, RunLengthHeadersClaimingMillionsOfPixelsFromAFewBytesGiveNoPicture) {
  const std::filesystem::path file =
      std::filesystem::path(VORN_TESTDATA_DIR) / "fuzz" / "picture_dib" / "rle8-28-bytes-claims-62m-pixels.bin";
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(bytes.size(), 28u);
  const std::span<const std::uint8_t> all(bytes);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(decode_dib(all));
  for (std::size_t cut = 12; cut <= all.size(); ++cut) EXPECT_FALSE(decode_dib_parts(all.first(cut), all.subspan(cut))) << cut;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

}  // namespace
}  // namespace vorn::scene::gdi
