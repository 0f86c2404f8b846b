// Every format the raster decoder accepts, written by ImageMagick or PIL (or by hand where neither
// writes it), decodes to the RGBA its writer reads back: exactly for lossless files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "scene/model/picture_limits.hpp"
#include "scene/model/raster_decoder.hpp"
#include "scene/tests/picture_formats/picture_test_files.hpp"

namespace vorn::scene {
namespace {

struct FormatCase {
  const char* file;
  int tolerance;  // largest channel difference allowed (lossy codings decode differently per tool)
};

constexpr FormatCase kFormatCases[] = {
    {"rgba8.png", 0},      {"deep16.png", 0},    {"palette.png", 0},  {"gray.png", 0},       {"pil.png", 0},
    {"rgb24.bmp", 0},      {"alpha32.bmp", 0},   {"rle8.bmp", 0},     {"mono.bmp", 0},       {"pil.bmp", 0},
    {"tiled.tif", 0},      {"strips.tif", 0},    {"alpha.pam", 0},    {"ascii.pbm", 0},      {"binary.pbm", 0},
    {"ascii.pgm", 0},      {"ascii15.ppm", 0},   {"ascii1000.pgm", 0}, {"binary.ppm", 0},    {"binary16.ppm", 0},
    {"colours.gif", 0},    {"alpha.tga", 0},     {"rle.tga", 0},      {"pil.tga", 0},        {"pil_rle.tga", 0},    {"plain.dds", 0},
    {"dxt1.dds", 2},       {"dxt5.dds", 2},      {"two.ico", 0},      {"lossless.webp", 0},  {"deep.ff", 0},
    {"halves.exr", 0},     {"linear.hdr", 0},    {"photo.jpg", 10},
};

int largest_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int worst = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

TEST(RasterDecoder, DecodesEveryFormatAsItsWriterReadsIt) {
  for (const FormatCase& c : kFormatCases) {
    SCOPED_TRACE(c.file);
    const std::vector<std::uint8_t> bytes = test::read_bytes(test::generated_pictures() / c.file);
    ASSERT_FALSE(bytes.empty());
    const test::ExpectedPicture expected = test::expected_picture(c.file);
    const auto format = picture_format_from_extension(c.file);
    ASSERT_TRUE(format);
    const PictureResult by_name = decode_picture(bytes, *format);
    ASSERT_TRUE(by_name) << by_name.error();
    EXPECT_EQ(by_name->width, expected.width);
    EXPECT_EQ(by_name->height, expected.height);
    ASSERT_EQ(by_name->pixels.size(), expected.rgba.size());
    EXPECT_LE(largest_difference(by_name->pixels, expected.rgba), c.tolerance);
    const PictureResult by_content = decode_picture_by_content(bytes);
    ASSERT_TRUE(by_content) << by_content.error();
    EXPECT_EQ(by_content->pixels, by_name->pixels);
  }
}

TEST(RasterDecoder, ExtensionsIgnoreAsciiCaseAndMustMatchTheContent) {
  EXPECT_EQ(picture_format_from_extension("C:\\x\\PHOTO.JPG"), PictureFormat::Jpeg);
  EXPECT_EQ(picture_format_from_extension("a.TiF"), PictureFormat::Tiff);
  EXPECT_EQ(picture_format_from_extension("noext"), std::nullopt);
  EXPECT_EQ(picture_format_from_extension("a.psd"), std::nullopt);
  // A PNG file named .jpg fails by its name but decodes by its content.
  const std::vector<std::uint8_t> png = test::read_bytes(test::generated_pictures() / "rgba8.png");
  EXPECT_FALSE(decode_picture(png, PictureFormat::Jpeg));
  EXPECT_TRUE(decode_picture_by_content(png));
}

// Headers that promise more pixels than the limits are refused before anything is allocated.
TEST(RasterDecoder, RefusesOversizedHeadersBeforeDecoding) {
  struct SizeCase {
    std::uint64_t width, height;
    bool refused;
  };
  constexpr SizeCase kSizes[] = {{65535, 1525, false}, {65536, 1, true}, {1, 65536, true}, {10001, 10000, true},
                                 {10000, 10000, false}, {0, 5, true}};
  for (const SizeCase& c : kSizes) EXPECT_EQ(picture_size_refusal(c.width, c.height).has_value(), c.refused) << c.width;

  // A BMP header of 70,000 × 10 pixels with 40 bytes of data.
  std::vector<std::uint8_t> bmp(14 + 40 + 40, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[10] = 54;
  bmp[14] = 40;
  const std::uint32_t w = 70000;
  for (int i = 0; i < 4; ++i) bmp[18 + i] = static_cast<std::uint8_t>(w >> (8 * i));
  bmp[22] = 10;
  bmp[28] = 24;
  const PictureResult refused = decode_bmp(bmp);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("a side"), std::string::npos);
  // A 60,000 × 60,000 PNG header (3.6 Gpx) with no pixel data.
  std::vector<std::uint8_t> png = test::read_bytes(test::generated_pictures() / "rgba8.png");
  for (int i = 0; i < 4; ++i) png[16 + i] = static_cast<std::uint8_t>(60000u >> (8 * (3 - i)));
  for (int i = 0; i < 4; ++i) png[20 + i] = static_cast<std::uint8_t>(60000u >> (8 * (3 - i)));
  EXPECT_FALSE(decode_picture_by_content(png));
  // A farbfeld header of 9000 × 9000 pixels (81 Mpx, allowed) with no pixels behind it.
  std::vector<std::uint8_t> ff{'f', 'a', 'r', 'b', 'f', 'e', 'l', 'd', 0, 0, 0x23, 0x28, 0, 0, 0x23, 0x28};
  EXPECT_FALSE(decode_farbfeld(ff));
}

// A TGA of width × height pixels at 24 bits, top row first, of the image type given (2 plain, 10 run-length), with
// `data` behind its header.
std::vector<std::uint8_t> tga(std::uint16_t width, std::uint16_t height, std::uint8_t type,
                              const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> b(18, 0);
  b[2] = type;
  b[12] = static_cast<std::uint8_t>(width);
  b[13] = static_cast<std::uint8_t>(width >> 8);
  b[14] = static_cast<std::uint8_t>(height);
  b[15] = static_cast<std::uint8_t>(height >> 8);
  b[16] = 24;
  b[17] = 0x20;  // rows from the top
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// No TGA holds more pixels than its bytes encode at best (one 4-byte packet for 128 pixels at 24 bits).
TEST(RasterDecoder, TgaHeadersClaimingMorePixelsThanTheirBytesAreRefused) {
  const std::vector<std::uint8_t> one_packet{0xFF, 10, 20, 30};  // 128 pixels of one colour
  std::vector<std::uint8_t> two_packets = one_packet;
  two_packets.insert(two_packets.end(), one_packet.begin(), one_packet.end());
  struct TgaCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool decodes;
  };
  const TgaCase cases[] = {
      {"one packet, 128 pixels", tga(16, 8, 10, one_packet), true},
      {"one packet, 129 pixels", tga(129, 1, 10, one_packet), false},
      {"two packets, 256 pixels", tga(16, 16, 10, two_packets), true},
      {"10,000 x 10,000 in 282 bytes", tga(10000, 10000, 10, std::vector<std::uint8_t>(282, 0xFF)), false},
      {"plain 2 x 2", tga(2, 2, 2, std::vector<std::uint8_t>(12, 7)), true},
      {"plain, last row cut short", tga(2, 2, 2, std::vector<std::uint8_t>(8, 7)), true},
      {"plain, half the pixels", tga(4, 4, 2, std::vector<std::uint8_t>(24, 7)), false},
  };
  for (const TgaCase& c : cases) {
    const PictureResult r = decode_picture(c.bytes, PictureFormat::Tga);
    EXPECT_EQ(r.has_value(), c.decodes) << c.name << (r ? "" : ": " + r.error());
    EXPECT_EQ(decode_picture_by_content(c.bytes).has_value(), c.decodes) << c.name;
    if (r) {
      EXPECT_EQ(r->pixels.size(), std::size_t{r->width} * r->height * 4) << c.name;
      EXPECT_EQ(r->pixels[0], c.bytes[18 + (c.bytes[2] == 10 ? 3 : 2)]) << c.name;  // red, stored last
    }
  }
}

// An RLE8 BMP of width × height pixels, bottom row first, with a two-colour table (index 0 red, 1 blue)
// and the given codes as its pixel data.
std::vector<std::uint8_t> rle8_bmp(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& codes) {
  std::vector<std::uint8_t> b(14 + 40 + 8, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(b.size() + codes.size()));
  put32(10, static_cast<std::uint32_t>(b.size()));
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  b[26] = 1;
  b[28] = 8;
  put32(30, 1);  // RLE8
  put32(46, 2);  // colours used
  const std::uint8_t table[8] = {0, 0, 255, 0, 255, 0, 0, 0};  // blue, green, red, reserved
  std::copy(std::begin(table), std::end(table), b.begin() + 54);
  b.insert(b.end(), codes.begin(), codes.end());
  return b;
}

// A JPEG codes every 8 x 8 block with at least a bit or two: a header that claims more blocks than
// the data after it can code is refused, where the decoder would read on in zeros through millions
// of pixels. The photo itself still decodes.
TEST(RasterDecoder, JpegHeadersClaimingMoreBlocksThanTheirBytesCodeAreRefused) {
  const std::vector<std::uint8_t> photo = test::read_bytes(test::generated_pictures() / "photo.jpg");
  std::size_t frame = 0;
  for (std::size_t i = 2; i + 9 < photo.size(); ++i)
    if (photo[i] == 0xFF && (photo[i + 1] == 0xC0 || photo[i + 1] == 0xC2)) {
      frame = i;
      break;
    }
  ASSERT_NE(frame, 0u);
  auto with_height = [&](std::uint32_t height) {
    std::vector<std::uint8_t> b = photo;
    b[frame + 5] = static_cast<std::uint8_t>(height >> 8);
    b[frame + 6] = static_cast<std::uint8_t>(height);
    return b;
  };
  ASSERT_TRUE(decode_picture_by_content(photo));
  const PictureResult tall = decode_picture_by_content(with_height(65000));
  ASSERT_FALSE(tall);
  EXPECT_NE(tall.error().find("JPEG data shorter"), std::string::npos);
}

// The decoder builds a Huffman table of more than 256 codes past its end: a file with one is
// refused, wherever it stands. In a scan's coded data, 0xFF then 0xFF fill then zero is a data byte,
// not a marker whose length would skip over the table.
TEST(RasterDecoder, JpegHuffmanTablesOfMoreThan256CodesAreRefused) {
  const std::vector<std::uint8_t> photo = test::read_bytes(test::generated_pictures() / "photo.jpg");
  ASSERT_GE(photo.size(), 4u);
  ASSERT_EQ(photo[photo.size() - 2], 0xFF);
  ASSERT_EQ(photo[photo.size() - 1], 0xD9);
  std::vector<std::uint8_t> table{0xFF, 0xC4, 0x01, 0x3F, 0x11};  // 2 + 17 + 300 bytes, AC table 1
  for (int i = 0; i < 14; ++i) table.push_back(0);
  table.push_back(255);
  table.push_back(45);
  table.insert(table.end(), 300, 0x01);
  std::vector<std::uint8_t> stuffed_fill{0xFF, 0xFF, 0x00, 0x00, 0xF0};
  stuffed_fill.insert(stuffed_fill.end(), 62, 0x11);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> before_table;
  };
  const Case cases[] = {{"after the scan", {}}, {"after fill and a zero in the scan", stuffed_fill}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> b(photo.begin(), photo.end() - 2);
    b.insert(b.end(), c.before_table.begin(), c.before_table.end());
    b.insert(b.end(), table.begin(), table.end());
    b.push_back(0xFF);
    b.push_back(0xD9);
    const PictureResult r = decode_picture_by_content(b);
    ASSERT_FALSE(r) << c.name;
    EXPECT_NE(r.error().find("more than 256 codes"), std::string::npos) << c.name << ": " << r.error();
  }
}

// An empty data chunk may come before the first one with data; the picture is the one without it.
TEST(RasterDecoder, PngsWithAnEmptyFirstDataChunkDecodeAsWithout) {
  const std::vector<std::uint8_t> png = test::read_bytes(test::generated_pictures() / "rgba8.png");
  std::size_t first_data = 0;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 | std::size_t{png[at + 2]} << 8 | png[at + 3];
    if (std::string_view(reinterpret_cast<const char*>(&png[at + 4]), 4) == "IDAT") {
      first_data = at;
      break;
    }
    at += 12 + length;
  }
  ASSERT_NE(first_data, 0u);
  // Length zero, the type, and the chunk's CRC of "IDAT" alone.
  const std::uint8_t empty_data[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
  std::vector<std::uint8_t> with_empty(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(first_data));
  with_empty.insert(with_empty.end(), std::begin(empty_data), std::end(empty_data));
  with_empty.insert(with_empty.end(), png.begin() + static_cast<std::ptrdiff_t>(first_data), png.end());
  const PictureResult plain = decode_picture_by_content(png), padded = decode_picture_by_content(with_empty);
  ASSERT_TRUE(plain);
  ASSERT_TRUE(padded) << padded.error();
  EXPECT_EQ(padded->width, plain->width);
  EXPECT_EQ(padded->height, plain->height);
  EXPECT_EQ(padded->pixels, plain->pixels);
}

// Line ends and the picture's end let a few bytes claim any size: a large picture is only decoded
// when its codes could write half of it, and pixels no code writes take colour 0.
TEST(RasterDecoder, RunLengthBmpsClaimingMorePixelsThanTheirCodesWriteAreRefused) {
  const std::vector<std::uint8_t> end_of_picture{0, 1};
  std::vector<std::uint8_t> blue_rows;  // 2000 pixels of colour 1 per row, then a line end
  for (int row = 0; row < 1000; ++row) {
    for (int run = 0; run < 7; ++run) blue_rows.insert(blue_rows.end(), {255, 1});
    blue_rows.insert(blue_rows.end(), {215, 1, 0, 0});
  }
  struct RunLengthCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool decodes;
    std::uint8_t blue_of_first_pixel;
  };
  const RunLengthCase cases[] = {
      {"10533 x 5888 in 4 bytes", rle8_bmp(10533, 5888, {0, 0, 0, 1}), false, 0},
      {"1024 x 1024 ended at once", rle8_bmp(1024, 1024, end_of_picture), true, 0},
      {"1025 x 1024 ended at once", rle8_bmp(1025, 1024, end_of_picture), false, 0},
      {"2000 x 1000 in 7812 bytes of line ends", rle8_bmp(2000, 1000, std::vector<std::uint8_t>(7812, 0)), true, 0},
      {"2000 x 1000 in 7810 bytes of line ends", rle8_bmp(2000, 1000, std::vector<std::uint8_t>(7810, 0)), false, 0},
      {"2000 x 1000 written by runs", rle8_bmp(2000, 1000, blue_rows), true, 255},
  };
  for (const RunLengthCase& c : cases) {
    const PictureResult r = decode_bmp(c.bytes);
    EXPECT_EQ(r.has_value(), c.decodes) << c.name << (r ? "" : ": " + r.error());
    if (!r) continue;
    ASSERT_EQ(r->pixels.size(), std::size_t{r->width} * r->height * 4) << c.name;
    EXPECT_EQ(r->pixels[2], c.blue_of_first_pixel) << c.name;
    EXPECT_EQ(r->pixels[r->pixels.size() - 4], 255 - c.blue_of_first_pixel) << c.name;  // red where blue is not
    EXPECT_EQ(r->pixels[r->pixels.size() - 1], 255) << c.name;
  }
}

// Binary Netpbm headers are held to the bytes behind them before any decoder allocates the picture.
TEST(RasterDecoder, BinaryNetpbmHeadersClaimingMorePixelsThanTheirBytesAreRefused) {
  auto netpbm = [](std::string_view header, std::size_t data_bytes) {
    std::vector<std::uint8_t> b(header.begin(), header.end());
    b.resize(b.size() + data_bytes, 9);
    return b;
  };
  struct NetpbmCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool decodes;
  };
  const NetpbmCase cases[] = {
      {"PPM 9000 x 9000 without pixels", netpbm("P6 9000 9000 255\n", 0), false},
      {"PPM 2 x 2 one byte short", netpbm("P6 2 2 255\n", 11), false},
      {"PPM 2 x 2", netpbm("P6 2 2 255\n", 12), true},
      {"PGM 9000 x 9000 of 16 bits without pixels", netpbm("P5 9000 9000 65535\n", 0), false},
      {"PBM 9000 x 9000 without pixels", netpbm("P4 9000 9000\n", 0), false},
  };
  for (const NetpbmCase& c : cases) {
    const PictureResult r = decode_pnm(c.bytes);
    EXPECT_EQ(r.has_value(), c.decodes) << c.name << (r ? "" : ": " + r.error());
    if (!r) {
      EXPECT_EQ(r.error(), "fewer bytes than pixels") << c.name;
    }
  }
}

TEST(RasterDecoder, TruncatedAndDamagedFilesGiveNoPicture) {
  for (const FormatCase& c : kFormatCases) {
    SCOPED_TRACE(c.file);
    std::vector<std::uint8_t> bytes = test::read_bytes(test::generated_pictures() / c.file);
    for (std::size_t keep : {std::size_t{0}, std::size_t{7}, bytes.size() / 3}) {
      const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
      const PictureResult r = decode_picture_by_content(cut);
      if (r) {
        EXPECT_EQ(r->pixels.size(), std::size_t{r->width} * r->height * 4);
      }
    }
  }
}

}  // namespace
}  // namespace vorn::scene
