// The one translation unit that holds the stb_image decoder, limited to the formats it serves here.
// It builds outside the library's unity batches, so its configuration macros stay in this file.

#include <cstdlib>
#include <limits>
#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_TGA
#define STBI_ONLY_HDR
#define STBI_ONLY_PNM
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 65535
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "scene/model/picture_limits.hpp"
#include "scene/model/raster_decoder.hpp"

namespace vorn::scene {

namespace {

struct StbFree {
  void operator()(void* p) const { stbi_image_free(p); }
};

std::string stb_reason() {
  const char* reason = stbi_failure_reason();
  return reason ? std::string(reason) : std::string("undecodable");
}

}  // namespace

PictureResult decode_stb_picture(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return std::unexpected("larger than the decoder reads");
  const auto* data = bytes.data();
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &width, &height, &channels)) return std::unexpected(stb_reason());
  if (width <= 0 || height <= 0) return std::unexpected("empty picture");
  if (auto refusal = picture_size_refusal(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)))
    return std::unexpected(std::move(*refusal));
  const LargeDecodeTurn turn(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  RgbaRaster raster;
  raster.width = static_cast<std::uint32_t>(width);
  raster.height = static_cast<std::uint32_t>(height);
  int w = 0, h = 0;

  if (stbi_is_hdr_from_memory(data, length)) {
    // Radiance pictures: linear light clamped to 0..1 and scaled, with no gamma applied.
    std::unique_ptr<float, StbFree> pixels(stbi_loadf_from_memory(data, length, &w, &h, &channels, 4));
    if (!pixels || w != width || h != height) return std::unexpected(stb_reason());
    raster.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) raster.pixels[i] = float_sample_to_8(pixels.get()[i]);
  } else if (stbi_is_16_bit_from_memory(data, length)) {
    // Sixteen-bit samples are rounded to eight, not cut.
    std::unique_ptr<stbi_us, StbFree> pixels(stbi_load_16_from_memory(data, length, &w, &h, &channels, 4));
    if (!pixels || w != width || h != height) return std::unexpected(stb_reason());
    raster.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) raster.pixels[i] = sample16_to_8(pixels.get()[i]);
  } else {
    std::unique_ptr<stbi_uc, StbFree> pixels(stbi_load_from_memory(data, length, &w, &h, &channels, 4));
    if (!pixels || w != width || h != height) return std::unexpected(stb_reason());
    raster.pixels.assign(pixels.get(), pixels.get() + count);
  }
  return raster;
}

}  // namespace vorn::scene
