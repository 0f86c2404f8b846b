#pragma once

// The raster decoder: picture bytes in any of the accepted formats to 8-bit RGBA, rows top to bottom.
// Files pick their reader by the name's extension (ASCII letter case ignored), downloads and embedded
// pictures by their content. Every reader checks the header's size against the picture limits
// before it allocates pixels.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "scene/model/image_model.hpp"

namespace vorn::scene {

enum class PictureFormat : std::uint8_t {
  Bmp, Dds, Farbfeld, Gif, Hdr, Ico, Jpeg, OpenExr, Png, Pnm, Tga, Tiff, WebP,
};

// The reason a picture could not be decoded (for the diagnostic trace only).
using PictureResult = std::expected<RgbaRaster, std::string>;

std::optional<PictureFormat> picture_format_from_extension(std::string_view file_name);
std::optional<PictureFormat> picture_format_from_content(std::span<const std::uint8_t> bytes);

PictureResult decode_picture(std::span<const std::uint8_t> bytes, PictureFormat format);
PictureResult decode_picture_by_content(std::span<const std::uint8_t> bytes);

// The readers, one per format family (each in a file of its own).
PictureResult decode_stb_picture(std::span<const std::uint8_t> bytes);  // PNG, JPEG, GIF, TGA, HDR, binary PGM/PPM
PictureResult decode_bmp(std::span<const std::uint8_t> bytes);
PictureResult decode_pnm(std::span<const std::uint8_t> bytes);  // ASCII PNM, binary PBM and PAM; others to stb
PictureResult decode_farbfeld(std::span<const std::uint8_t> bytes);
PictureResult decode_ico(std::span<const std::uint8_t> bytes);
PictureResult decode_dds(std::span<const std::uint8_t> bytes);
PictureResult decode_tiff(std::span<const std::uint8_t> bytes);
PictureResult decode_webp(std::span<const std::uint8_t> bytes);
PictureResult decode_openexr(std::span<const std::uint8_t> bytes);

// A raster of this size with every byte zero, or the reason it is refused (picture limits).
PictureResult new_raster(std::uint64_t width, std::uint64_t height);

// A 16-bit sample to 8 bits as image tools read it down: v / 257, so that each 8-bit value stands
// for 257 16-bit ones.
inline std::uint8_t sample16_to_8(std::uint32_t v) { return static_cast<std::uint8_t>(v / 257u); }
// A linear float sample to 8 bits: clamped to 0..1, × 255, rounded, no gamma.
std::uint8_t float_sample_to_8(float v);

}  // namespace vorn::scene
