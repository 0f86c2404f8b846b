// BMP files of every Windows and OS/2 form the viewer meets: core and information headers, 1 to 32
// bits per pixel, colour tables, bit-field masks, run-length coding (RLE8, RLE4), top-down rows.

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "scene/model/picture_bytes.hpp"
#include "scene/model/picture_limits.hpp"
#include "scene/model/raster_decoder.hpp"

namespace vorn::scene {

namespace {

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;  // the largest value once shifted

  static Channel from(std::uint32_t mask) {
    Channel c;
    c.mask = mask;
    if (mask == 0) return c;
    c.shift = std::countr_zero(mask);
    c.max = mask >> c.shift;
    return c;
  }
  std::uint8_t get(std::uint32_t pixel) const {
    if (max == 0) return 0;
    const std::uint64_t v = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
  }
};

struct BmpHeader {
  std::uint64_t width = 0, height = 0;
  bool top_down = false;
  std::uint32_t bits = 0, compression = kRgb;
  std::vector<std::array<std::uint8_t, 4>> palette;  // R, G, B, 255
  Channel red, green, blue, alpha;
};

std::optional<std::string> read_header(const PictureBytes& b, std::uint64_t pixel_offset, BmpHeader& out) {
  const auto size = b.u32(14);
  if (!size || *size < 12) return "no bitmap header";
  const std::uint64_t h = *size;
  if (14 + h > b.size()) return "bitmap header beyond the data";
  std::int64_t width = 0, height = 0;
  std::uint64_t entry_size = 4;
  std::uint32_t used = 0;
  if (h == 12) {
    width = b.u16_or0(18);
    height = b.u16_or0(20);
    out.bits = b.u16_or0(24);
    entry_size = 3;
  } else {
    if (h < 16 + 4) return "short bitmap header";
    width = b.i32_or0(18);
    height = b.i32_or0(22);
    out.bits = b.u16_or0(28);
    if (h >= 20) out.compression = b.u32_or0(30);
    if (h >= 36) used = b.u32_or0(46);
  }
  if (width <= 0 || height == 0) return "empty bitmap";
  out.top_down = height < 0;
  out.width = static_cast<std::uint64_t>(width);
  out.height = height < 0 ? static_cast<std::uint64_t>(-height) : static_cast<std::uint64_t>(height);
  if (auto refusal = picture_size_refusal(out.width, out.height)) return refusal;

  const std::uint32_t bits = out.bits;
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return "unsupported bit depth";
  const bool rle = out.compression == kRle8 || out.compression == kRle4;
  if ((out.compression == kRle8 && bits != 8) || (out.compression == kRle4 && bits != 4)) return "bad run-length depth";
  if (rle && out.top_down) return "top-down run-length bitmap";
  const bool fields = out.compression == kBitFields || out.compression == kAlphaBitFields;
  if (out.compression != kRgb && !rle && !fields) return "unsupported compression";
  if (fields && bits != 16 && bits != 32) return "bit fields need 16 or 32 bits";

  std::uint64_t table_at = 14 + h;
  if (fields) {
    // Masks sit inside a header of 52 bytes or more, after a 40-byte one otherwise.
    const std::uint64_t mask_bytes = out.compression == kAlphaBitFields ? 16 : 12;
    const std::uint64_t masks_at = 14 + 40;
    if (h < 40) return "bit fields without masks";
    if (h < 40 + mask_bytes) {
      if (h == 40) table_at += mask_bytes;
      if (!b.fits(masks_at, mask_bytes)) return "masks beyond the data";
    }
    out.red = Channel::from(b.u32_or0(masks_at));
    out.green = Channel::from(b.u32_or0(masks_at + 4));
    out.blue = Channel::from(b.u32_or0(masks_at + 8));
    if (out.compression == kAlphaBitFields || h >= 56) out.alpha = Channel::from(b.u32_or0(masks_at + 12));
  } else if (bits == 16) {
    out.red = Channel::from(0x7C00);
    out.green = Channel::from(0x03E0);
    out.blue = Channel::from(0x001F);
  } else if (bits >= 24) {
    out.red = Channel::from(0x00FF0000);
    out.green = Channel::from(0x0000FF00);
    out.blue = Channel::from(0x000000FF);
  }

  if (bits <= 8) {
    const std::uint64_t full = std::uint64_t{1} << bits;
    std::uint64_t entries = used != 0 && used <= full ? used : full;
    // Writers that count a full table but store fewer entries: keep those before the pixels.
    if (pixel_offset > table_at) entries = std::min(entries, (pixel_offset - table_at) / entry_size);
    if (!b.fits(table_at, entries * entry_size)) entries = (b.size() - std::min<std::uint64_t>(b.size(), table_at)) / entry_size;
    if (entries == 0) return "no colour table";
    out.palette.resize(entries);
    for (std::uint64_t i = 0; i < entries; ++i) {
      const std::uint64_t at = table_at + i * entry_size;
      out.palette[i] = {*b.u8(at + 2), *b.u8(at + 1), *b.u8(at), 255};
    }
  }
  return std::nullopt;
}

class BmpPixels {
 public:
  BmpPixels(const BmpHeader& header, RgbaRaster& raster) : header_(header), raster_(raster) {}

  // Row r counted from the bottom of the picture as stored.
  std::uint8_t* pixel(std::uint64_t x, std::uint64_t stored_row) {
    const std::uint64_t y = header_.top_down ? stored_row : header_.height - 1 - stored_row;
    return raster_.pixels.data() + (y * header_.width + x) * 4;
  }
  void put_index(std::uint64_t x, std::uint64_t row, std::uint32_t index) {
    const auto& c = header_.palette[index < header_.palette.size() ? index : 0];
    std::copy(c.begin(), c.end(), pixel(x, row));
  }
  void put_fields(std::uint64_t x, std::uint64_t row, std::uint32_t value) {
    std::uint8_t* p = pixel(x, row);
    p[0] = header_.red.get(value);
    p[1] = header_.green.get(value);
    p[2] = header_.blue.get(value);
    p[3] = header_.alpha.mask ? header_.alpha.get(value) : 255;
  }

 private:
  const BmpHeader& header_;
  RgbaRaster& raster_;
};

std::optional<std::string> read_uncompressed(std::span<const std::uint8_t> bits, const BmpHeader& h, RgbaRaster& raster) {
  const std::uint64_t row_bits = h.width * h.bits;
  const std::uint64_t stride = (row_bits + 31) / 32 * 4;
  // The last row may lack its padding.
  if (stride * (h.height - 1) + (row_bits + 7) / 8 > bits.size()) return "pixel data shorter than the picture";
  BmpPixels out(h, raster);
  for (std::uint64_t row = 0; row < h.height; ++row) {
    const std::uint8_t* src = bits.data() + row * stride;
    for (std::uint64_t x = 0; x < h.width; ++x) {
      switch (h.bits) {
        case 1:
        case 2:
        case 4:
        case 8: {
          const std::uint64_t bit = x * h.bits;
          const std::uint32_t shift = 8 - h.bits - static_cast<std::uint32_t>(bit % 8);
          out.put_index(x, row, (src[bit / 8] >> shift) & ((1u << h.bits) - 1));
          break;
        }
        case 16: out.put_fields(x, row, static_cast<std::uint32_t>(src[x * 2] | src[x * 2 + 1] << 8)); break;
        case 24: {
          const std::uint8_t* p = src + x * 3;
          out.put_fields(x, row, static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16));
          break;
        }
        default: {
          const std::uint8_t* p = src + x * 4;
          out.put_fields(x, row, static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
        }
      }
    }
  }
  return std::nullopt;
}

// The end-of-line, jump and end-of-picture codes let two bytes stand for any number of pixels, so a
// few bytes can claim a picture of the largest size, every pixel of it to be filled. A run writes at
// most 255 pixels with two bytes: a picture that is more than twice what its codes can write, most of
// it never written, is refused above a size that costs little to fill.
constexpr std::uint64_t kRunLengthPixelsPerByte = 256;
constexpr std::uint64_t kRunLengthFreePixels = std::uint64_t{1} << 20;

std::optional<std::string> run_length_size_refusal(const BmpHeader& h, std::uint64_t code_bytes) {
  const std::uint64_t pixels = h.width * h.height;
  if (pixels > kRunLengthFreePixels && pixels / kRunLengthPixelsPerByte > code_bytes)
    return "run-length data too short for the picture";
  return std::nullopt;
}

// Run-length pixels: pairs (count, index) and escapes for the end of a line, the end of the picture,
// a jump and a literal run. Pixels a jump passes over keep colour index 0.
void read_run_length(std::span<const std::uint8_t> bits, const BmpHeader& h, RgbaRaster& raster) {
  BmpPixels out(h, raster);
  const auto& background = h.palette[0];
  for (std::size_t at = 0; at < raster.pixels.size(); at += 4)
    std::copy(background.begin(), background.end(), raster.pixels.begin() + static_cast<std::ptrdiff_t>(at));
  const bool four = h.compression == kRle4;
  std::uint64_t x = 0, row = 0;
  std::size_t i = 0;
  auto put = [&](std::uint32_t index) {
    if (x < h.width && row < h.height) out.put_index(x, row, index);
    ++x;
  };
  while (i + 1 < bits.size() && row < h.height) {
    const std::uint8_t count = bits[i], value = bits[i + 1];
    i += 2;
    if (count != 0) {
      for (std::uint32_t k = 0; k < count; ++k) put(four ? (k % 2 == 0 ? value >> 4 : value & 15) : value);
      continue;
    }
    if (value == 0) {
      x = 0;
      ++row;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (i + 1 >= bits.size()) break;
      x += bits[i];
      row += bits[i + 1];
      i += 2;
    } else {
      const std::size_t bytes = four ? (value + 1u) / 2 : value;
      if (i + bytes > bits.size()) break;
      for (std::uint32_t k = 0; k < value; ++k)
        put(four ? (k % 2 == 0 ? bits[i + k / 2] >> 4 : bits[i + k / 2] & 15) : bits[i + k]);
      i += (bytes + 1) / 2 * 2;
    }
  }
}

}  // namespace

PictureResult decode_bmp(std::span<const std::uint8_t> bytes) {
  const PictureBytes b(bytes);
  if (bytes.size() < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M') return std::unexpected("not a BMP file");
  const std::uint64_t pixel_offset = b.u32_or0(10);
  BmpHeader header;
  if (auto error = read_header(b, pixel_offset, header)) return std::unexpected(std::move(*error));
  if (pixel_offset >= bytes.size()) return std::unexpected("pixel data beyond the data");
  const std::span<const std::uint8_t> bits = bytes.subspan(static_cast<std::size_t>(pixel_offset));
  if (header.compression == kRgb || header.compression == kBitFields || header.compression == kAlphaBitFields) {
    const std::uint64_t stride = (header.width * header.bits + 31) / 32 * 4;
    if (stride * (header.height - 1) > bits.size()) return std::unexpected("pixel data shorter than the picture");
  } else if (bits.size() < 2) {
    return std::unexpected("no run-length data");
  } else if (auto refusal = run_length_size_refusal(header, bits.size())) {
    return std::unexpected(std::move(*refusal));
  }
  const LargeDecodeTurn turn(header.width, header.height);
  PictureResult raster = new_raster(header.width, header.height);
  if (!raster) return raster;
  if (header.compression == kRle8 || header.compression == kRle4) {
    read_run_length(bits, header, *raster);
  } else if (auto error = read_uncompressed(bits, header, *raster)) {
    return std::unexpected(std::move(*error));
  }
  return raster;
}

}  // namespace vorn::scene
