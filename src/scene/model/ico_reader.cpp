// Windows icons: the largest picture of the directory, stored either as a PNG file or as a DIB of
// twice the height whose second half is the 1-bit transparency mask.

#include <algorithm>

#include "scene/model/gdi/dib.hpp"
#include "scene/model/picture_bytes.hpp"
#include "scene/model/picture_limits.hpp"
#include "scene/model/raster_decoder.hpp"

namespace vorn::scene {

namespace {

// Lets decode_dib produce the colours, then settles alpha itself: from the fourth byte of 32-bit
// pixels if any is nonzero, otherwise from the mask behind the colour rows.
PictureResult decode_icon_dib(std::span<const std::uint8_t> dib) {
  const PictureBytes b(dib);
  const auto header_size = b.u32(0);
  if (!header_size || *header_size < 40) return std::unexpected("bad icon bitmap header");
  const std::int64_t width = b.i32_or0(4), stored_height = b.i32_or0(8);
  const std::uint32_t bits = b.u16_or0(14);
  if (width <= 0 || stored_height < 2) return std::unexpected("bad icon size");
  const std::int64_t height = stored_height / 2;
  // The bitmap proper: the same header with half the height.
  std::vector<std::uint8_t> head(dib.begin(), dib.end());
  const auto half = static_cast<std::uint32_t>(height);
  // Little-endian, over the height field at offset 8; with the stored height left in place, mask
  // rows would be taken for picture rows.
  for (int i = 0; i < 4; ++i) head[8 + i] = static_cast<std::uint8_t>(half >> (8 * i));
  const std::optional<std::uint64_t> offset = gdi::dib_pixel_offset(head);
  if (!offset) return std::unexpected("icon bitmap beyond the data");
  std::optional<RgbaRaster> raster = gdi::decode_dib(head);
  if (!raster) return std::unexpected("icon bitmap cannot be decoded");

  const std::uint64_t w = static_cast<std::uint64_t>(width), h = static_cast<std::uint64_t>(height);
  const std::span<const std::uint8_t> pixels = std::span<const std::uint8_t>(dib).subspan(static_cast<std::size_t>(*offset));
  // Rows are padded to 32 bits: 17 pixels of 24 bits are 408 bits and take 52 bytes.
  const std::uint64_t stride = (w * bits + 31) / 32 * 4;
  bool alpha_used = false;
  if (bits == 32 && stride * h <= pixels.size()) {
    // Rows stored bottom up; the fourth byte is the alpha channel in icons.
    for (std::uint64_t y = 0; y < h; ++y)
      for (std::uint64_t x = 0; x < w; ++x) {
        const std::uint8_t a = pixels[(h - 1 - y) * stride + x * 4 + 3];
        raster->pixels[(y * w + x) * 4 + 3] = a;
        alpha_used = alpha_used || a != 0;
      }
    // Alpha bytes that are all zero mean an unused channel, not an invisible picture: make it
    // opaque and let the mask decide.
    if (!alpha_used)
      for (std::uint64_t i = 0; i < w * h; ++i) raster->pixels[i * 4 + 3] = 255;
  }
  // The mask starts right after the colour rows, with its own padding: a width of 48 gives 8 bytes
  // per row.
  const std::uint64_t mask_at = stride * h, mask_stride = (w + 31) / 32 * 4;
  // A mask that would run past the data is ignored, and the picture keeps the alpha it has.
  if (!alpha_used && mask_at + mask_stride * h <= pixels.size()) {
    for (std::uint64_t y = 0; y < h; ++y)
      for (std::uint64_t x = 0; x < w; ++x)
        if ((pixels[mask_at + (h - 1 - y) * mask_stride + x / 8] >> (7 - x % 8)) & 1) raster->pixels[(y * w + x) * 4 + 3] = 0;
  }
  return std::move(*raster);
}

}  // namespace

// Prefers the largest area, then the most bits per pixel; on a full tie the earlier entry stays.
PictureResult decode_ico(std::span<const std::uint8_t> bytes) {
  const PictureBytes b(bytes);
  if (bytes.size() < 6 || b.u16_or0(0) != 0 || b.u16_or0(2) != 1) return std::unexpected("not an icon file");
  const std::uint32_t count = b.u16_or0(4);
  std::optional<std::size_t> best;
  std::uint64_t best_area = 0, best_bits = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + static_cast<std::size_t>(i) * 16;
    if (!b.fits(at, 16)) break;
    // A side is stored in one byte, where 0 means 256.
    const std::uint64_t w = *b.u8(at) == 0 ? 256 : *b.u8(at), h = *b.u8(at + 1) == 0 ? 256 : *b.u8(at + 1);
    const std::uint64_t bits = b.u16_or0(at + 6);
    // An entry whose data lies outside the file is passed over, so a smaller readable one can
    // still win.
    if (!b.fits(b.u32_or0(at + 12), b.u32_or0(at + 8))) continue;
    if (!best || w * h > best_area || (w * h == best_area && bits > best_bits)) {
      best = at;
      best_area = w * h;
      best_bits = bits;
    }
  }
  if (!best) return std::unexpected("icon without a readable picture");
  // Dereferenced without a test because the loop accepted this same offset and length.
  const std::span<const std::uint8_t> entry = *b.slice(b.u32_or0(*best + 12), b.u32_or0(*best + 8));
  if (picture_format_from_content(entry) == PictureFormat::Png) return decode_stb_picture(entry);
  return decode_icon_dib(entry);
}

}  // namespace vorn::scene
