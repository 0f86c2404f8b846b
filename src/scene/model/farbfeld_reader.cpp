// farbfeld: the magic "farbfeld", width and height as big-endian u32, then big-endian 16-bit RGBA.

#include <cstring>

#include "scene/model/picture_limits.hpp"
#include "scene/model/raster_decoder.hpp"

namespace vorn::scene {

// Checks the header and the length, then narrows the big-endian 16-bit samples to an 8-bit RGBA
// raster.
PictureResult decode_farbfeld(std::span<const std::uint8_t> b) {
  if (b.size() < 16 || std::memcmp(b.data(), "farbfeld", 8) != 0) return std::unexpected("not a farbfeld file");
  auto be32 = [&](std::size_t at) {
    return static_cast<std::uint64_t>(b[at]) << 24 | static_cast<std::uint64_t>(b[at + 1]) << 16 |
           static_cast<std::uint64_t>(b[at + 2]) << 8 | b[at + 3];
  };
  const std::uint64_t width = be32(8), height = be32(12);
  if (auto refusal = picture_size_refusal(width, height)) return std::unexpected(std::move(*refusal));
  // A pixel takes 8 bytes, so 2 by 3 pixels need 48; the header test above keeps the subtraction
  // from wrapping.
  if (width * height * 8 > b.size() - 16) return std::unexpected("fewer bytes than pixels");
  const LargeDecodeTurn turn(width, height);
  PictureResult raster = new_raster(width, height);
  if (!raster) return raster;
  const std::uint8_t* src = b.data() + 16;
  // Runs over output bytes, not pixels: output byte 5 comes from file bytes 26 and 27.
  for (std::size_t i = 0; i < raster->pixels.size(); ++i)
    raster->pixels[i] = sample16_to_8(static_cast<std::uint32_t>(src[i * 2] << 8 | src[i * 2 + 1]));
  return raster;
}

}  // namespace vorn::scene
