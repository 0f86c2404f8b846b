// WebP pictures through libwebp, decoded straight into the raster.

#include <webp/decode.h>

#include "scene/model/picture_limits.hpp"
#include "scene/model/raster_decoder.hpp"

namespace vorn::scene {

// The header alone gives the size, so a picture that new_raster turns down is never decoded. The
// turn is taken before the raster is made and is held until the return.
PictureResult decode_webp(std::span<const std::uint8_t> bytes) {
  int width = 0, height = 0;
  if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height) || width <= 0 || height <= 0)
    return std::unexpected("not a WebP picture");
  const LargeDecodeTurn turn(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  PictureResult raster = new_raster(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  if (!raster) return raster;
  // The stride is four bytes per pixel, so a picture 100 pixels wide has rows of 400 bytes.
  if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), raster->pixels.data(), raster->pixels.size(), width * 4))
    return std::unexpected("WebP data cannot be decoded");
  return raster;
}

}  // namespace vorn::scene
