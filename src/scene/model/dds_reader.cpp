// DirectDraw surfaces: the top level of an uncompressed surface (masks of 8 to 32 bits) or of a
// DXT1, DXT3 or DXT5 block-compressed one. Other layouts (DX10 headers, cube maps' further faces,
// other codes) are not read.

#include <algorithm>
#include <array>
#include <bit>

#include "scene/model/picture_bytes.hpp"
#include "scene/model/picture_limits.hpp"
#include "scene/model/raster_decoder.hpp"

namespace vorn::scene {

namespace {

// Turns a DDS byte span into an RGBA raster with four bytes to a pixel, rows from the top in file
// order. decode_dds checks the header and the size, then either hands block-compressed data to
// read_blocks or cuts masked pixels out of tightly packed words. Both paths compare the needed
// length with the data before they call new_raster, so a short file is refused before memory is
// taken and the later reads stay inside the span.
constexpr std::uint32_t kAlphaPixels = 0x1, kAlphaOnly = 0x2, kFourCc = 0x4, kRgb = 0x40, kLuminance = 0x20000;

// Packs four characters with the first in the lowest byte, so the result compares equal to a
// little-endian word read from the file: "DXT1" gives 0x31545844.
constexpr std::uint32_t four_cc(const char (&s)[5]) {
  return static_cast<std::uint32_t>(s[0]) | static_cast<std::uint32_t>(s[1]) << 8 |
         static_cast<std::uint32_t>(s[2]) << 16 | static_cast<std::uint32_t>(s[3]) << 24;
}

// Scales the field under the mask to 0..255, rounding to nearest by adding half the field's
// maximum. For mask 0xF800 the maximum is 31, and a field of 16 gives (4080 + 15) / 31 = 132. An
// empty mask returns 0 early, which also keeps the division from dividing by zero.
std::uint8_t mask_value(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint64_t max = mask >> shift;
  return static_cast<std::uint8_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
}

// Widens the 5 and 6 bit channels by repeating their top bits below, so the full value reaches
// 255: red 31 gives 248 | 7 = 255, while red 16 gives 128 | 4 = 132.
std::array<std::uint8_t, 4> rgb565(std::uint16_t c) {
  const std::uint32_t r = c >> 11 & 31, g = c >> 5 & 63, b = c & 31;
  return {static_cast<std::uint8_t>(r << 3 | r >> 2), static_cast<std::uint8_t>(g << 2 | g >> 4),
          static_cast<std::uint8_t>(b << 3 | b >> 2), 255};
}

// The four colours of a block; DXT1 blocks whose first colour is not above the second have three
// and transparent black.
std::array<std::array<std::uint8_t, 4>, 4> block_colours(std::uint16_t c0, std::uint16_t c1, bool dxt1) {
  std::array<std::array<std::uint8_t, 4>, 4> out{rgb565(c0), rgb565(c1), {}, {}};
  for (int k = 0; k < 3; ++k) {
    const int a = out[0][k], b = out[1][k];
    // The raw 16-bit words are compared, not the widened colours. With channel values 255 and 0
    // this branch gives 170 and 85; the other gives 127 and 0.
    if (c0 > c1 || !dxt1) {
      out[2][k] = static_cast<std::uint8_t>((2 * a + b) / 3);
      out[3][k] = static_cast<std::uint8_t>((a + 2 * b) / 3);
    } else {
      out[2][k] = static_cast<std::uint8_t>((a + b) / 2);
      out[3][k] = 0;
    }
  }
  out[2][3] = 255;
  out[3][3] = c0 > c1 || !dxt1 ? 255 : 0;
  return out;
}

PictureResult read_blocks(const PictureBytes& b, std::uint64_t width, std::uint64_t height, std::uint32_t code) {
  const bool dxt1 = code == four_cc("DXT1");
  const std::uint64_t block_bytes = dxt1 ? 8 : 16;
  // Partial blocks at the right and bottom edges are stored whole, so the counts round up: a 5 by
  // 5 picture has 2 by 2 blocks, which is 32 bytes in DXT1.
  const std::uint64_t bw = (width + 3) / 4, bh = (height + 3) / 4;
  if (!b.fits(128, bw * bh * block_bytes)) return std::unexpected("fewer blocks than the picture");
  PictureResult raster = new_raster(width, height);
  if (!raster) return raster;
  for (std::uint64_t by = 0; by < bh; ++by)
    for (std::uint64_t bx = 0; bx < bw; ++bx) {
      const std::size_t at = 128 + (by * bw + bx) * block_bytes;
      // In the 16-byte formats the first 8 bytes hold alpha and the colour half follows.
      const std::size_t colour_at = dxt1 ? at : at + 8;
      const auto colours = block_colours(b.u16_or0(colour_at), b.u16_or0(colour_at + 2), dxt1);
      const std::uint32_t indices = b.u32_or0(colour_at + 4);
      std::array<std::uint8_t, 16> alpha{};
      alpha.fill(255);
      if (code == four_cc("DXT3")) {
        // Two pixels share a byte, the low nibble first; times 17 maps 0..15 exactly onto 0..255.
        for (int i = 0; i < 16; ++i) alpha[i] = static_cast<std::uint8_t>(((*b.u8(at + i / 2) >> (4 * (i % 2))) & 15) * 17);
      } else if (code == four_cc("DXT5")) {
        const int a0 = *b.u8(at), a1 = *b.u8(at + 1);
        std::array<int, 8> levels{a0, a1};
        // Fills levels 2 to 7. With a0 = 255 and a1 = 0, level 2 is (6 * 255) / 7 = 218. When a0
        // is not above a1, four levels are blended and the last two are fixed at 0 and 255.
        for (int k = 1; k < 7; ++k)
          levels[k + 1] = a0 > a1 ? ((7 - k) * a0 + k * a1) / 7 : k < 5 ? ((5 - k) * a0 + k * a1) / 5 : (k == 5 ? 0 : 255);
        // The 48 bits after the two end values hold sixteen 3-bit level numbers, the first pixel
        // lowest.
        const std::uint64_t bits = b.uint(at + 2, 6).value_or(0);
        for (int i = 0; i < 16; ++i) alpha[i] = static_cast<std::uint8_t>(levels[(bits >> (3 * i)) & 7]);
      }
      for (int i = 0; i < 16; ++i) {
        const std::uint64_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
        // Pixels of an edge block that lie outside the picture are dropped; writing them would
        // spill into the next row or past the raster.
        if (x >= width || y >= height) continue;
        std::uint8_t* p = raster->pixels.data() + (y * width + x) * 4;
        const auto& c = colours[(indices >> (2 * i)) & 3];
        std::copy(c.begin(), c.end(), p);
        // DXT1 keeps the alpha from block_colours, which may be 0; the other formats replace it.
        if (!dxt1) p[3] = alpha[i];
      }
    }
  return raster;
}

}  // namespace

PictureResult decode_dds(std::span<const std::uint8_t> bytes) {
  const PictureBytes b(bytes);
  if (bytes.size() < 128 || b.u32_or0(0) != four_cc("DDS ") || b.u32_or0(4) != 124) return std::unexpected("not a DDS file");
  const std::uint64_t height = b.u32_or0(12), width = b.u32_or0(16);
  // The size is tested before it enters the products below.
  if (auto refusal = picture_size_refusal(width, height)) return std::unexpected(std::move(*refusal));
  // A named object, so it is held until the function returns, through read_blocks as well.
  const LargeDecodeTurn turn(width, height);
  const std::uint32_t flags = b.u32_or0(80), code = b.u32_or0(84), bit_count = b.u32_or0(88);
  if (flags & kFourCc) {
    if (code == four_cc("DXT1") || code == four_cc("DXT3") || code == four_cc("DXT5")) return read_blocks(b, width, height, code);
    return std::unexpected("unsupported DDS compression");
  }
  if (!(flags & (kRgb | kLuminance | kAlphaOnly)) || (bit_count != 8 && bit_count != 16 && bit_count != 24 && bit_count != 32))
    return std::unexpected("unsupported DDS pixel format");
  const std::uint32_t red = b.u32_or0(92), green = b.u32_or0(96), blue = b.u32_or0(100);
  // The mask counts only when the flags declare alpha; otherwise it is 0 and pixels become opaque
  // below.
  const std::uint32_t alpha = flags & (kAlphaPixels | kAlphaOnly) ? b.u32_or0(104) : 0;
  const std::uint64_t pixel_bytes = bit_count / 8;
  // Rows carry no padding here: 3 by 2 pixels of 24 bits need 18 bytes, and pixel i starts at 128
  // + 3 * i.
  if (!b.fits(128, width * height * pixel_bytes)) return std::unexpected("fewer bytes than pixels");
  PictureResult raster = new_raster(width, height);
  if (!raster) return raster;
  for (std::uint64_t i = 0; i < width * height; ++i) {
    const std::uint32_t v = static_cast<std::uint32_t>(b.uint(128 + i * pixel_bytes, pixel_bytes).value_or(0));
    std::uint8_t* p = raster->pixels.data() + i * 4;
    if (flags & kAlphaOnly && !(flags & (kRgb | kLuminance))) {
      // Alpha without colour becomes white, with the shape in the alpha channel.
      p[0] = p[1] = p[2] = 255;
    } else if (flags & kLuminance) {
      p[0] = p[1] = p[2] = mask_value(v, red);
    } else {
      p[0] = mask_value(v, red);
      p[1] = mask_value(v, green);
      p[2] = mask_value(v, blue);
    }
    p[3] = alpha ? mask_value(v, alpha) : 255;
  }
  return raster;
}

}  // namespace vorn::scene
