// BMP files of every Windows and OS/2 form the viewer meets: core and information headers, 1 to 32
// bits per pixel, colour tables, bit-field masks, run-length coding (RLE8, RLE4), top-down rows.

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "scene/model/bmp_rows.hpp"
#include "scene/model/picture_bytes.hpp"
#include "scene/model/picture_limits.hpp"
#include "scene/model/raster_decoder.hpp"

namespace vorn::scene {

namespace {

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// Splits a mask into a shift and a largest value: 0x03E0 gives shift 5 and max 31. A zero mask
// returns early with max 0, which channel_value takes as an absent channel; going on would shift a
// 32-bit value by 32, which is undefined.
BmpChannel channel_from(std::uint32_t mask) {
  BmpChannel c;
  c.mask = mask;
  if (mask == 0) return c;
  c.shift = std::countr_zero(mask);
  c.max = mask >> c.shift;
  return c;
}

// Rescales a channel to 0..255, rounding to nearest: with max 31, a value of 16 gives (4080 + 15)
// / 31 = 132. The product is taken in 64 bits because a wide mask times 255 does not fit in 32.
std::uint8_t channel_value(const BmpChannel& c, std::uint32_t pixel) {
  if (c.max == 0) return 0;
  const std::uint64_t v = (pixel & c.mask) >> c.shift;
  return static_cast<std::uint8_t>((v * 255 + c.max / 2) / c.max);
}

// Returns the reason for a refusal, or nothing on success; after a refusal `out` may be partly
// filled. The order matters: the depth and compression checks decide how the masks are read, and
// the masks decide where the colour table starts.
std::optional<std::string> read_header(const PictureBytes& b, std::uint64_t pixel_offset, BmpHeader& out) {
  const auto size = b.u32(14);
  if (!size || *size < 12) return "no bitmap header";
  const std::uint64_t h = *size;
  // The 14 bytes are the file header in front of this one. With this check passed, fields within
  // the stated header size also lie within the data.
  if (14 + h > b.size()) return "bitmap header beyond the data";
  std::int64_t width = 0, height = 0;
  std::uint64_t entry_size = 4;
  std::uint32_t used = 0;
  // The 12-byte header has unsigned 16-bit dimensions and 3-byte colour entries, so its height
  // cannot be negative and its rows are bottom-up.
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
    // The colour count ends at byte 50, which is 14 + 36, so a shorter header does not hold it.
    // The count then stays 0, which means a full table below.
    if (h >= 36) used = b.u32_or0(46);
  }
  if (width <= 0 || height == 0) return "empty bitmap";
  out.top_down = height < 0;
  out.width = static_cast<std::uint64_t>(width);
  // The height is held in 64 bits, so even the most negative 32-bit value can be negated without
  // overflow.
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

  // The table follows the header directly, unless separate masks push it back.
  std::uint64_t table_at = 14 + h;
  if (fields) {
    // Masks sit inside a header of 52 bytes or more, after a 40-byte one otherwise.
    const std::uint64_t mask_bytes = out.compression == kAlphaBitFields ? 16 : 12;
    // Byte 54 serves both layouts: it is just behind a 40-byte header and also where a longer
    // header keeps its masks.
    const std::uint64_t masks_at = 14 + 40;
    if (h < 40) return "bit fields without masks";
    if (h < 40 + mask_bytes) {
      // Three masks behind a 40-byte header move the table from byte 54 to byte 66.
      if (h == 40) table_at += mask_bytes;
      if (!b.fits(masks_at, mask_bytes)) return "masks beyond the data";
    }
    out.red = channel_from(b.u32_or0(masks_at));
    out.green = channel_from(b.u32_or0(masks_at + 4));
    out.blue = channel_from(b.u32_or0(masks_at + 8));
    // A header of 56 bytes or more has room for a fourth mask even when the compression names only
    // three. Without one, alpha.mask stays 0 and pixels come out opaque.
    if (out.compression == kAlphaBitFields || h >= 56) out.alpha = channel_from(b.u32_or0(masks_at + 12));
  } else if (bits == 16) {
    // Without masks a 16-bit pixel has five bits per channel, and its top bit is ignored.
    out.red = channel_from(0x7C00);
    out.green = channel_from(0x03E0);
    out.blue = channel_from(0x001F);
  } else if (bits >= 24) {
    // The same masks serve 24 and 32 bits, because both are assembled with blue in the lowest
    // byte. The fourth byte of a 32-bit pixel is ignored here.
    out.red = channel_from(0x00FF0000);
    out.green = channel_from(0x0000FF00);
    out.blue = channel_from(0x000000FF);
  }

  if (bits <= 8) {
    const std::uint64_t full = std::uint64_t{1} << bits;
    // At 4 bits the full table has 16 entries; a stated count of 10 is kept, while 0 or 300
    // becomes 16.
    std::uint64_t entries = used != 0 && used <= full ? used : full;
    // Writers that count a full table but store fewer entries: keep those before the pixels.
    if (pixel_offset > table_at) entries = std::min(entries, (pixel_offset - table_at) / entry_size);
    // A table cut off by the end of the data keeps its whole entries. The inner min stops the
    // subtraction from wrapping when the table would start beyond the end.
    if (!b.fits(table_at, entries * entry_size)) entries = (b.size() - std::min<std::uint64_t>(b.size(), table_at)) / entry_size;
    // The row readers use entry 0 as the run-length background and for indices beyond the table,
    // so an indexed picture must have at least one entry.
    if (entries == 0) return "no colour table";
    out.palette.resize(entries);
    for (std::uint64_t i = 0; i < entries; ++i) {
      const std::uint64_t at = table_at + i * entry_size;
      // Entries are stored blue first and are turned round here. The dereferences rely on the
      // count having been limited to entries that fit.
      out.palette[i] = {*b.u8(at + 2), *b.u8(at + 1), *b.u8(at), 255};
    }
  }
  return std::nullopt;
}

// The start of each stored row's codes: pairs (count, index) and escapes for the end of a line, the
// end of the picture, a jump and a literal run. One pass over the codes, writing no pixel.
std::vector<RunLengthRowStart> index_run_length_rows(std::span<const std::uint8_t> bits, const BmpHeader& h) {
  std::vector<RunLengthRowStart> starts;
  const bool four = h.compression == kRle4;
  std::uint64_t x = 0, row = 0;
  std::size_t i = 0;
  // A row is recorded only when a further code follows, so an end of line that closes the data
  // adds no start.
  bool row_entered = true;
  while (i + 1 < bits.size() && row < h.height) {
    if (row_entered) starts.push_back({row, i, x});
    row_entered = false;
    const std::uint8_t count = bits[i], value = bits[i + 1];
    i += 2;
    if (count != 0) {
      // The column may pass the width here; the row reader drops such pixels and does not wrap
      // them to the next row.
      x += count;
    } else if (value == 0) {
      x = 0;
      ++row;
      row_entered = true;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (i + 1 >= bits.size()) break;
      // From row 4, column 5, a jump of (3, 2) starts row 6 at column 8, and row 5 gets no start.
      // A jump with no row change adds no start either, because the row reader follows it in
      // place.
      x += bits[i];
      row += bits[i + 1];
      row_entered = bits[i + 1] != 0;
      i += 2;
    } else {
      // A literal run of 5 takes 3 bytes at 4 bits per pixel, and the position then advances by 4,
      // since literal data is padded to an even length.
      const std::size_t bytes = four ? (value + 1u) / 2 : value;
      if (i + bytes > bits.size()) break;
      x += value;
      i += (bytes + 1) / 2 * 2;
    }
  }
  return starts;
}

// A run writes at most 255 pixels with two bytes: a whole picture that is more than twice what its
// codes can write, most of it never written, is refused above a size that costs little to fill.
constexpr std::uint64_t kRunLengthPixelsPerByte = 256;
constexpr std::uint64_t kRunLengthFreePixels = std::uint64_t{1} << 20;

std::optional<std::string> run_length_size_refusal(const BmpRows& rows) {
  const std::uint64_t pixels = rows.width() * rows.height();
  // A 4096 × 4096 picture has 16777216 pixels and so needs at least 65536 bytes of codes.
  if (pixels > kRunLengthFreePixels && pixels / kRunLengthPixelsPerByte > rows.code_bytes())
    return "run-length data too short for the picture";
  return std::nullopt;
}

}  // namespace

std::expected<BmpRows, std::string> BmpRows::open(std::span<const std::uint8_t> file) {
  const PictureBytes b(file);
  // 26 bytes hold the file header and the smallest bitmap header.
  if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M') return std::unexpected("not a BMP file");
  const std::uint64_t pixel_offset = b.u32_or0(10);
  BmpRows rows;
  BmpHeader& h = rows.header_;
  if (auto error = read_header(b, pixel_offset, h)) return std::unexpected(std::move(*error));
  // This has to come before subspan, whose offset must not exceed the length.
  if (pixel_offset >= file.size()) return std::unexpected("pixel data beyond the data");
  rows.bits_ = file.subspan(static_cast<std::size_t>(pixel_offset));
  if (rows.run_length()) {
    if (rows.bits_.size() < 2) return std::unexpected("no run-length data");
    // Indexing cannot fail: damaged or truncated codes only give fewer starts, and rows without
    // one read as background.
    rows.row_starts_ = index_run_length_rows(rows.bits_, h);
    return rows;
  }
  const std::uint64_t row_bits = h.width * h.bits;
  // Rows are padded to 4 bytes: 5 pixels of 24 bits fill 15 bytes and take 16. With 3 rows the
  // check below asks for 16 * 2 + 15 = 47 bytes.
  const std::uint64_t stride = (row_bits + 31) / 32 * 4;
  // The last row may lack its padding.
  if (stride * (h.height - 1) + (row_bits + 7) / 8 > rows.bits_.size()) return std::unexpected("pixel data shorter than the picture");
  return rows;
}

bool BmpRows::run_length() const { return header_.compression == kRle8 || header_.compression == kRle4; }

void BmpRows::read_row(std::uint64_t y, std::span<std::uint8_t> out) const {
  // In a bottom-up picture of height 10, the top row y = 0 is stored row 9. A y at or beyond the
  // height would wrap, so callers must stay below it.
  const std::uint64_t stored_row = header_.top_down ? y : header_.height - 1 - y;
  if (run_length()) {
    read_run_length_row(stored_row, out);
  } else {
    read_uncompressed_row(stored_row, out);
  }
}

void BmpRows::read_run_length_row(std::uint64_t stored_row, std::span<std::uint8_t> out) const {
  const auto& background = header_.palette[0];
  // The background goes in first because the codes may skip pixels or end early.
  for (std::size_t at = 0; at + 4 <= out.size(); at += 4) std::copy(background.begin(), background.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
  // The binary search relies on the starts being in increasing row order. A row with no start
  // keeps the background.
  const auto start = std::lower_bound(row_starts_.begin(), row_starts_.end(), stored_row,
                                      [](const RunLengthRowStart& s, std::uint64_t row) { return s.row < row; });
  if (start == row_starts_.end() || start->row != stored_row) return;
  const bool four = header_.compression == kRle4;
  const std::span<const std::uint8_t> bits = bits_;
  std::uint64_t x = start->x;
  std::size_t i = start->code_at;
  auto put = [&](std::uint32_t index) {
    // Pixels beyond the right edge are dropped but still counted, so the column agrees with the
    // one the index kept.
    if (x < header_.width) {
      const auto& c = header_.palette[index < header_.palette.size() ? index : 0];
      std::copy(c.begin(), c.end(), out.begin() + static_cast<std::ptrdiff_t>(x * 4));
    }
    ++x;
  };
  while (i + 1 < bits.size()) {
    const std::uint8_t count = bits[i], value = bits[i + 1];
    i += 2;
    if (count != 0) {
      // A 4-bit run alternates the two halves of its byte, high half first: count 5 with 0x1A
      // writes 1, 10, 1, 10, 1.
      for (std::uint32_t k = 0; k < count; ++k) put(four ? (k % 2 == 0 ? value >> 4 : value & 15) : value);
      continue;
    }
    if (value == 0 || value == 1) return;
    if (value == 2) {
      if (i + 1 >= bits.size() || bits[i + 1] != 0) return;  // a jump to a later row ends this one
      x += bits[i];
      i += 2;
      continue;
    }
    const std::size_t bytes = four ? (value + 1u) / 2 : value;
    if (i + bytes > bits.size()) return;
    for (std::uint32_t k = 0; k < value; ++k)
      put(four ? (k % 2 == 0 ? bits[i + k / 2] >> 4 : bits[i + k / 2] & 15) : bits[i + k]);
    // The padding step must match the one in index_run_length_rows, or the two passes would
    // disagree on where codes start.
    i += (bytes + 1) / 2 * 2;
  }
}

void BmpRows::read_uncompressed_row(std::uint64_t stored_row, std::span<std::uint8_t> out) const {
  const BmpHeader& h = header_;
  // Must stay the same formula as in open(), whose length check is what bounds the reads here.
  const std::uint64_t stride = (h.width * h.bits + 31) / 32 * 4;
  const std::uint8_t* src = bits_.data() + stored_row * stride;
  auto put_fields = [&](std::uint64_t x, std::uint32_t value) {
    std::uint8_t* p = out.data() + x * 4;
    p[0] = channel_value(h.red, value);
    p[1] = channel_value(h.green, value);
    p[2] = channel_value(h.blue, value);
    p[3] = h.alpha.mask ? channel_value(h.alpha, value) : 255;
  };
  for (std::uint64_t x = 0; x < h.width; ++x) {
    switch (h.bits) {
      case 1:
      case 2:
      case 4:
      case 8: {
        const std::uint64_t bit = x * h.bits;
        // Pixels are packed from the high bits down: at 4 bits, x = 3 starts at bit 12, so the
        // shift is 8 - 4 - 4 = 0 and the low half of byte 1 is taken.
        const std::uint32_t shift = 8 - h.bits - static_cast<std::uint32_t>(bit % 8);
        const std::uint32_t index = (src[bit / 8] >> shift) & ((1u << h.bits) - 1);
        // The table may be shorter than the depth allows, so an index beyond it falls back to
        // entry 0.
        const auto& c = h.palette[index < h.palette.size() ? index : 0];
        std::copy(c.begin(), c.end(), out.begin() + static_cast<std::ptrdiff_t>(x * 4));
        break;
      }
      case 16: put_fields(x, static_cast<std::uint32_t>(src[x * 2] | src[x * 2 + 1] << 8)); break;
      case 24: {
        const std::uint8_t* p = src + x * 3;
        put_fields(x, static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16));
        break;
      }
      default: {
        const std::uint8_t* p = src + x * 4;
        // The casts come before the shifts so that a top byte of 128 or more is moved by 24 in
        // unsigned arithmetic.
        put_fields(x, static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                          static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
      }
    }
  }
}

PictureResult decode_bmp(std::span<const std::uint8_t> bytes) {
  std::expected<BmpRows, std::string> rows = BmpRows::open(bytes);
  if (!rows) return std::unexpected(std::move(rows.error()));
  if (rows->run_length()) {
    // The refusal comes before the raster is created, so a few bytes of codes cannot claim a very
    // large one.
    if (auto refusal = run_length_size_refusal(*rows)) return std::unexpected(std::move(*refusal));
  }
  // Being a named local, this lives until the function returns and so spans both the creation of
  // the raster and the decoding; a temporary would end on this line.
  const LargeDecodeTurn turn(rows->width(), rows->height());
  PictureResult raster = new_raster(rows->width(), rows->height());
  if (!raster) return raster;
  const std::size_t row_bytes = static_cast<std::size_t>(rows->width()) * 4;
  for (std::uint64_t y = 0; y < rows->height(); ++y)
    rows->read_row(y, std::span(raster->pixels).subspan(static_cast<std::size_t>(y) * row_bytes, row_bytes));
  return raster;
}

}  // namespace vorn::scene
