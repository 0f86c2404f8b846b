// The one translation unit that holds the stb_image decoder, limited to the formats it serves here.
// It builds outside the library's unity batches, so its configuration macros stay in this file.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// This stb release builds a JPEG Huffman table from its sixteen counts without checking that they
// add up to at most 256 codes, and writes past the table when they do not. The file's segments are
// walked here first and such a table refuses the file.
bool jpeg_huffman_tables_fit(std::span<const std::uint8_t> b) {
  std::size_t at = 2;  // after the start-of-image marker
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) {  // padding between segments: stb scans on for the next marker, and so does this
      ++at;
      continue;
    }
    const std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {
      ++at;  // fill byte
      continue;
    }
    if (marker == 0xD9) return true;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    const std::size_t length = static_cast<std::size_t>(b[at + 2]) << 8 | b[at + 3];
    // A segment cut off by the end of the data would be read on with zero bytes: refused.
    if (length < 2 || at + 2 + length > b.size()) return false;
    if (marker == 0xDA) {
      // A scan's coded data runs to the next marker; progressive files define tables between scans.
      // In the coded data 0xFF followed by zero is a data byte, and so is a run of 0xFF ending in a
      // zero (the decoder takes the run's further 0xFF for fill): only a run that ends in a code
      // other than zero or a restart is a marker.
      at += 2 + length;
      while (at < b.size()) {
        if (b[at] != 0xFF) {
          ++at;
          continue;
        }
        std::size_t code = at + 1;
        while (code < b.size() && b[code] == 0xFF) ++code;
        if (code >= b.size()) return true;
        if (b[code] == 0 || (b[code] >= 0xD0 && b[code] <= 0xD7)) {
          at = code + 1;
          continue;
        }
        at = code - 1;
        break;
      }
      continue;
    }
    if (marker == 0xC4) {
      std::size_t t = at + 4;
      const std::size_t end = at + 2 + length;
      while (t < end) {
        if (t + 17 > end) return false;
        std::size_t codes = 0;
        for (std::size_t i = 1; i <= 16; ++i) codes += b[t + i];
        if (codes > 256 || t + 17 + codes > end) return false;
        t += 17 + codes;
      }
    }
    at += 2 + length;
  }
  return true;
}

// The PNG bytes without the empty data chunks that come before the first data byte, or nothing when
// there are none. The decoder copies each data chunk after its buffer, which stays unmade until a
// chunk has bytes: an empty first chunk is copied to no buffer at all. Empty data chunks carry no
// data, so the picture is the same without them.
std::optional<std::vector<std::uint8_t>> without_leading_empty_png_data(std::span<const std::uint8_t> b) {
  std::vector<std::size_t> empty_data;
  for (std::size_t at = 8; at + 12 <= b.size();) {
    const std::size_t length = std::size_t{b[at]} << 24 | std::size_t{b[at + 1]} << 16 | std::size_t{b[at + 2]} << 8 | b[at + 3];
    const bool data = b[at + 4] == 'I' && b[at + 5] == 'D' && b[at + 6] == 'A' && b[at + 7] == 'T';
    if (data && length > 0) break;
    if (data) empty_data.push_back(at);
    if (length > b.size() - at - 12) break;
    at += 12 + length;
  }
  if (empty_data.empty()) return std::nullopt;
  std::vector<std::uint8_t> kept;
  kept.reserve(b.size());
  std::size_t from = 0;
  for (const std::size_t chunk : empty_data) {
    kept.insert(kept.end(), b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(chunk));
    from = chunk + 12;
  }
  kept.insert(kept.end(), b.begin() + static_cast<std::ptrdiff_t>(from), b.end());
  return kept;
}

// Why a JPEG claims more 8 x 8 blocks than its bytes can code, or none. Every block of a baseline
// scan takes at least two Huffman codes (its DC difference and the end of its AC values), at least a
// bit each; a progressive file codes the DC value of every block in a scan of its own, at least a
// bit a block. The decoder reads zeros past the end of the data and would decode every block the
// header claims, a few thousand bytes standing for millions of pixels.
std::optional<std::string> jpeg_size_refusal(std::span<const std::uint8_t> b) {
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF || b[at + 1] == 0xFF || b[at + 1] == 0x01 || (b[at + 1] >= 0xD0 && b[at + 1] <= 0xD7)) {
      ++at;
      continue;
    }
    const std::uint8_t marker = b[at + 1];
    const std::size_t length = static_cast<std::size_t>(b[at + 2]) << 8 | b[at + 3];
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (!frame) {
      if (marker == 0xDA || marker == 0xD9) return std::nullopt;
      at += 2 + length;
      continue;
    }
    if (at + 10 > b.size()) return std::nullopt;
    const std::uint64_t height = static_cast<std::uint64_t>(b[at + 5]) << 8 | b[at + 6];
    const std::uint64_t width = static_cast<std::uint64_t>(b[at + 7]) << 8 | b[at + 8];
    const std::size_t components = b[at + 9];
    std::uint64_t h_max = 1, v_max = 1, blocks_per_mcu = 0;
    for (std::size_t c = 0; c < components && at + 12 + 3 * c <= b.size(); ++c) {
      const std::uint64_t sampling = b[at + 11 + 3 * c], h = std::max<std::uint64_t>(sampling >> 4, 1),
                          v = std::max<std::uint64_t>(sampling & 15, 1);
      h_max = std::max(h_max, h);
      v_max = std::max(v_max, v);
      blocks_per_mcu += h * v;
    }
    const std::uint64_t mcus = (width + 8 * h_max - 1) / (8 * h_max) * ((height + 8 * v_max - 1) / (8 * v_max));
    const bool progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
    const std::uint64_t bits = std::uint64_t{b.size() - at} * 8;
    const std::uint64_t least_bits = mcus * blocks_per_mcu * (progressive ? 1 : 2);
    if (least_bits > bits) return "JPEG data shorter than the picture";
    return std::nullopt;
  }
  return std::nullopt;
}

std::string stb_reason() {
  const char* reason = stbi_failure_reason();
  return reason ? std::string(reason) : std::string("undecodable");
}

}  // namespace

PictureResult decode_stb_picture(std::span<const std::uint8_t> bytes) {
  constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::optional<std::vector<std::uint8_t>> png_data_kept;
  if (bytes.size() >= 8 && std::equal(kPngSignature, kPngSignature + 8, bytes.begin())) {
    png_data_kept = without_leading_empty_png_data(bytes);
    if (png_data_kept) bytes = *png_data_kept;
  }
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return std::unexpected("larger than the decoder reads");
  const auto* data = bytes.data();
  const int length = static_cast<int>(bytes.size());
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && !jpeg_huffman_tables_fit(bytes))
    return std::unexpected("JPEG Huffman table of more than 256 codes");
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
    if (auto refusal = jpeg_size_refusal(bytes)) return std::unexpected(std::move(*refusal));
  }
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
