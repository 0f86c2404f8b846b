/*
 * Turns device-independent bitmaps into BMP files in memory so that one BMP reader serves both. A
 * packed bitmap is first split at the offset that dib_pixel_offset works out from its header; a
 * bitmap already in two parts goes straight to bmp_file_from_dib_parts. The result is either
 * decoded whole or offered row by row as an image source.
 */
#include "scene/model/gdi/dib.hpp"

#include <memory>

#include "zaruziru/embedded/compound_file/byte_view.hpp"
#include "scene/model/raster_decoder.hpp"

namespace vorn::scene::gdi {

// Adds header, colour table and masks. A 40-byte header with 8 bits a pixel and no stated colour
// count gives 40 + 256 * 4 = 1064; a 12-byte header with 4 bits gives 12 + 16 * 3 = 60.
std::optional<std::uint64_t> dib_pixel_offset(std::span<const std::uint8_t> dib) {
  const zaruziru::ByteView b(dib);
  if (dib.size() < 12) return std::nullopt;
  const std::uint64_t h = *b.u32(0);
  if (h < 12 || h > dib.size()) return std::nullopt;
  std::uint64_t entries = 0, entry_size = 4, masks = 0;
  if (h == 12) {
    const std::uint64_t bits = *b.u16(10);
    entries = bits <= 8 ? std::uint64_t{1} << bits : 0;
    entry_size = 3;
  } else {
    if (dib.size() < 36) return std::nullopt;
    const std::uint64_t bits = *b.u16(14), used = *b.u32(32);
    // A depth above 32 would shift past the word: such a header has no table of 2^bits entries.
    const std::uint64_t full = bits <= 32 ? std::uint64_t{1} << bits : 0;
    // Up to 8 bits, a stated count of 0 or above the full table means the full table; deeper
    // bitmaps have just the entries they state.
    entries = bits > 8 || (used != 0 && used <= full) ? used : full;
    // The 12 bytes of masks are counted for the 40-byte header alone.
    masks = h == 40 && *b.u32(16) == 3 ? 12 : 0;
  }
  // 64-bit arithmetic: a table of 2^32 entries cannot wrap the offset.
  const std::uint64_t offset = h + entries * entry_size + masks;
  if (offset > dib.size()) return std::nullopt;
  return offset;
}

std::vector<std::uint8_t> bmp_file_from_dib_parts(std::span<const std::uint8_t> head, std::span<const std::uint8_t> bits) {
  std::vector<std::uint8_t> file;
  file.reserve(14 + head.size() + bits.size());
  file.push_back('B');
  file.push_back('M');
  const std::uint64_t total = 14 + head.size() + bits.size();
  // A size too large for the 32-bit field is written as 0 instead of being cut to a misleading
  // number.
  zaruziru::put_le(file, total > 0xFFFFFFFFu ? 0 : total, 4);
  zaruziru::put_le(file, 0, 4);
  zaruziru::put_le(file, 14 + head.size() > 0xFFFFFFFFu ? 0 : 14 + head.size(), 4);
  file.insert(file.end(), head.begin(), head.end());
  file.insert(file.end(), bits.begin(), bits.end());
  return file;
}

std::optional<std::vector<std::uint8_t>> bmp_file_from_dib(std::span<const std::uint8_t> dib) {
  const std::optional<std::uint64_t> offset = dib_pixel_offset(dib);
  if (!offset) return std::nullopt;
  return bmp_file_from_dib_parts(dib.first(static_cast<std::size_t>(*offset)), dib.subspan(static_cast<std::size_t>(*offset)));
}

ImageSource dib_image_source(const BmpRows& rows) {
  // The lambda shares ownership of this one-row buffer, so it outlives this call. Each read
  // overwrites it, and copies of the source share it: a returned row is good until the next one is
  // asked for.
  auto row = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(rows.width()) * 4);
  return ImageSource{static_cast<std::uint32_t>(rows.width()), static_cast<std::uint32_t>(rows.height()),
                     [&rows, row](std::uint32_t y) {
                       rows.read_row(y, *row);
                       return std::span<const std::uint8_t>(*row);
                     }};
}

std::optional<RgbaRaster> decode_dib(std::span<const std::uint8_t> dib) {
  const std::optional<std::uint64_t> offset = dib_pixel_offset(dib);
  if (!offset) return std::nullopt;
  return decode_dib_parts(dib.first(static_cast<std::size_t>(*offset)), dib.subspan(static_cast<std::size_t>(*offset)));
}

std::optional<RgbaRaster> decode_dib_parts(std::span<const std::uint8_t> head, std::span<const std::uint8_t> bits) {
  if (head.size() < 12) return std::nullopt;
  PictureResult raster = decode_bmp(bmp_file_from_dib_parts(head, bits));
  // The reader's error text is dropped, and an empty picture counts as none.
  if (!raster || raster->width == 0 || raster->height == 0) return std::nullopt;
  return std::move(*raster);
}

}  // namespace vorn::scene::gdi
