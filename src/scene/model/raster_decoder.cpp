/*
 * Tells what kind of picture some bytes hold, by file name or by leading bytes, and hands them to
 * the reader for that kind. Both ways of decoding meet in decode_picture, which compares the
 * expected format with the content before it picks a reader; decode_picture_by_content takes the
 * expected format from the content itself. The readers in turn use new_raster and
 * float_sample_to_8 from here, so the size limits and the rounding are kept in one place. Nothing
 * here keeps state between calls.
 */
#include "scene/model/raster_decoder.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "scene/model/picture_limits.hpp"

namespace vorn::scene {

namespace {

struct ExtensionRow {
  std::string_view extension;
  PictureFormat format;
};

// Extensions are lower case and without the dot, because the lookup lowers the name's extension
// and then compares for equality. An upper-case entry would never match.
constexpr std::array kExtensions{
    ExtensionRow{"bmp", PictureFormat::Bmp},      ExtensionRow{"dib", PictureFormat::Bmp},
    ExtensionRow{"dds", PictureFormat::Dds},      ExtensionRow{"ff", PictureFormat::Farbfeld},
    ExtensionRow{"gif", PictureFormat::Gif},      ExtensionRow{"hdr", PictureFormat::Hdr},
    ExtensionRow{"ico", PictureFormat::Ico},      ExtensionRow{"jpg", PictureFormat::Jpeg},
    ExtensionRow{"jpeg", PictureFormat::Jpeg},    ExtensionRow{"jpe", PictureFormat::Jpeg},
    ExtensionRow{"jfif", PictureFormat::Jpeg},    ExtensionRow{"exr", PictureFormat::OpenExr},
    ExtensionRow{"png", PictureFormat::Png},      ExtensionRow{"pbm", PictureFormat::Pnm},
    ExtensionRow{"pgm", PictureFormat::Pnm},      ExtensionRow{"ppm", PictureFormat::Pnm},
    ExtensionRow{"pnm", PictureFormat::Pnm},      ExtensionRow{"pam", PictureFormat::Pnm},
    ExtensionRow{"tga", PictureFormat::Tga},      ExtensionRow{"tif", PictureFormat::Tiff},
    ExtensionRow{"tiff", PictureFormat::Tiff},    ExtensionRow{"webp", PictureFormat::WebP},
};

// The length is compared first, so data shorter than the signature is simply no match.
bool starts_with(std::span<const std::uint8_t> bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

// Changes A to Z only, whatever the locale; the bytes of a UTF-8 name stay as they are.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A TGA file has no signature: its header is plausible when the colour-map and image types are ones
// the format defines and the pixel depth is one of its depths.
bool plausible_tga(std::span<const std::uint8_t> b) {
  if (b.size() < 18) return false;
  const std::uint8_t map_type = b[1], image_type = b[2], depth = b[16];
  if (map_type > 1) return false;
  constexpr std::array<std::uint8_t, 6> kTypes{1, 2, 3, 9, 10, 11};
  if (std::find(kTypes.begin(), kTypes.end(), image_type) == kTypes.end()) return false;
  // Types 1 and 9 are the colour-mapped ones and need a colour map; the other types must come
  // without one. Type 2 with map type 1 is therefore implausible.
  if ((image_type == 1 || image_type == 9) != (map_type == 1)) return false;
  // Sizes are stored low byte first: 0x20, 0x03 is 0x0320, or 800.
  const std::uint16_t width = static_cast<std::uint16_t>(b[12] | b[13] << 8);
  const std::uint16_t height = static_cast<std::uint16_t>(b[14] | b[15] << 8);
  return width != 0 && height != 0 && (depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32);
}

// Why a TGA header claims more pixels than the bytes after it can hold, or none. A run-length packet
// is a count byte and one pixel value for at most 128 pixels, the format's best compression; plain
// pixel data holds one value a pixel, and may miss part of its last row as the BMP reader allows.
std::optional<std::string> tga_size_refusal(std::span<const std::uint8_t> b) {
  // Reachable although the sniffer wants 18 bytes too: decode_picture lets a TGA through whose
  // content was not recognised.
  if (b.size() < 18) return "TGA header cut off";
  const std::uint64_t id_length = b[0], map_type = b[1], image_type = b[2];
  const std::uint64_t map_length = static_cast<std::uint64_t>(b[5] | b[6] << 8), map_entry_bits = b[7];
  const std::uint64_t width = static_cast<std::uint64_t>(b[12] | b[13] << 8);
  const std::uint64_t height = static_cast<std::uint64_t>(b[14] | b[15] << 8);
  // Whole bytes per pixel value: 15 bits take 2, 24 take 3. A depth of 0 counts as 1 so that the
  // divisions below have no zero divisor.
  const std::uint64_t pixel_bytes = std::max<std::uint64_t>((b[16] + 7u) / 8u, 1);
  const std::uint64_t map_bytes = map_type == 1 ? map_length * ((map_entry_bits + 7) / 8) : 0;
  const std::uint64_t header = 18 + id_length + map_bytes;
  // The header's own lengths may reach past the end of the data; the comparison keeps the unsigned
  // difference from wrapping to a huge size.
  const std::uint64_t data = b.size() > header ? b.size() - header : 0;
  const std::uint64_t pixels = width * height;
  if (image_type >= 8) {
    // With 24-bit pixels a packet takes 4 bytes, so 1000 bytes hold at most 250 * 128 = 32000
    // pixels and a 200 x 200 picture is refused.
    if (pixels > data / (1 + pixel_bytes) * 128) return "TGA run-length data shorter than the picture";
  } else if (pixels > data / pixel_bytes + width) {
    // A 100 x 100 picture of 24 bits needs 30000 bytes and passes from 29700 up, one row short;
    // 29699 bytes give 9899 + 100 pixels and end here.
    return "TGA pixel data shorter than the picture";
  }
  return std::nullopt;
}

}  // namespace

std::optional<PictureFormat> picture_format_from_extension(std::string_view file_name) {
  // The folder part goes first, with either separator, so that a dot in it is not taken for the
  // extension's: "pics.old/scan" has no extension.
  const std::size_t slash = file_name.find_last_of("/\\");
  if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  // A name that ends in a dot gives an empty extension, which matches no row.
  std::string extension(file_name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(), ascii_lower);
  for (const ExtensionRow& row : kExtensions)
    if (row.extension == extension) return row.format;
  return std::nullopt;
}

std::optional<PictureFormat> picture_format_from_content(std::span<const std::uint8_t> b) {
  if (starts_with(b, "\x89PNG\r\n\x1a\n")) return PictureFormat::Png;
  if (starts_with(b, "\xff\xd8\xff")) return PictureFormat::Jpeg;
  if (starts_with(b, "GIF87a") || starts_with(b, "GIF89a")) return PictureFormat::Gif;
  if (starts_with(b, "BM")) return PictureFormat::Bmp;
  // The explicit length keeps the zero byte in the signature. Built from the literal alone the
  // view would end before it, and "MM" would be enough to pass for a TIFF.
  if (starts_with(b, std::string_view("II*\0", 4)) || starts_with(b, std::string_view("MM\0*", 4)) ||
      starts_with(b, std::string_view("II+\0", 4)) || starts_with(b, std::string_view("MM\0+", 4)))
    return PictureFormat::Tiff;
  // RIFF is a container that other kinds of file use as well, so the type at byte 8 decides.
  if (b.size() >= 12 && starts_with(b, "RIFF") && std::memcmp(b.data() + 8, "WEBP", 4) == 0)
    return PictureFormat::WebP;
  if (starts_with(b, "\x76\x2f\x31\x01")) return PictureFormat::OpenExr;
  if (starts_with(b, "#?RADIANCE") || starts_with(b, "#?RGBE")) return PictureFormat::Hdr;
  if (starts_with(b, "farbfeld")) return PictureFormat::Farbfeld;
  if (starts_with(b, "DDS ")) return PictureFormat::Dds;
  // Does not compete with the TGA test: a zero byte 1 with a 1 in byte 2 is a colour-mapped type
  // without a map, which plausible_tga refuses.
  if (b.size() >= 6 && b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == 0 && (b[4] | b[5]) != 0)
    return PictureFormat::Ico;
  // The byte after the digit must be white space or start a comment, so that ordinary text
  // beginning with "P1" is not taken for a picture.
  if (b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '7' &&
      (b[2] == ' ' || b[2] == '\n' || b[2] == '\r' || b[2] == '\t' || b[2] == '#'))
    return PictureFormat::Pnm;
  if (plausible_tga(b)) return PictureFormat::Tga;
  return std::nullopt;
}

PictureResult decode_picture(std::span<const std::uint8_t> bytes, PictureFormat format) {
  // The name promises a format: content of another kind is refused rather than guessed.
  const std::optional<PictureFormat> content = picture_format_from_content(bytes);
  // An empty content differs from every format, so unrecognised bytes are refused as well, except
  // for the TGA case below.
  if (content != format) {
    // A TGA whose header the sniffer finds implausible is still the reader's to judge.
    if (!(format == PictureFormat::Tga && !content)) return std::unexpected("content does not match the file name");
  }
  switch (format) {
    case PictureFormat::Png:
    case PictureFormat::Jpeg:
    case PictureFormat::Gif:
    case PictureFormat::Hdr: return decode_stb_picture(bytes);
    case PictureFormat::Tga:
      // decode_stb_picture weighs only a JPEG's claimed size against its bytes, so a TGA's is
      // weighed here before the decoder runs.
      if (auto refusal = tga_size_refusal(bytes)) return std::unexpected(std::move(*refusal));
      return decode_stb_picture(bytes);
    // Binary PGM and PPM with a maximum of 255 still end up in decode_stb_picture, by way of
    // decode_pnm.
    case PictureFormat::Pnm: return decode_pnm(bytes);
    case PictureFormat::Bmp: return decode_bmp(bytes);
    case PictureFormat::Dds: return decode_dds(bytes);
    case PictureFormat::Farbfeld: return decode_farbfeld(bytes);
    case PictureFormat::Ico: return decode_ico(bytes);
    case PictureFormat::Tiff: return decode_tiff(bytes);
    case PictureFormat::WebP: return decode_webp(bytes);
    case PictureFormat::OpenExr: return decode_openexr(bytes);
  }
  // Each enumerator returns above; only a value cast from outside the enumeration gets here.
  return std::unexpected("unknown format");
}

PictureResult decode_picture_by_content(std::span<const std::uint8_t> bytes) {
  const std::optional<PictureFormat> format = picture_format_from_content(bytes);
  if (!format) return std::unexpected("unknown picture format");
  // Sniffs the same bytes again and so agrees with itself. A TGA with an implausible header can be
  // decoded by name but not this way.
  return decode_picture(bytes, *format);
}

PictureResult new_raster(std::uint64_t width, std::uint64_t height) {
  // Must come first: the casts to 32 bits and the unchecked dereference of rgba_bytes below count
  // on a size within the limits.
  if (auto refusal = picture_size_refusal(width, height)) return std::unexpected(std::move(*refusal));
  RgbaRaster raster;
  raster.width = static_cast<std::uint32_t>(width);
  raster.height = static_cast<std::uint32_t>(height);
  // Zero is transparent black, so a reader has to write the alpha of opaque pixels too, as
  // put_samples does with 255.
  raster.pixels.assign(*rgba_bytes(width, height), 0);
  return raster;
}

std::uint8_t float_sample_to_8(float v) {
  if (!(v > 0.0f)) return 0;  // NaN and negatives
  // Also catches infinity before it reaches lround. Below 1 the result is rounded, halves upwards:
  // 0.5 gives 127.5 and so 128.
  if (v >= 1.0f) return 255;
  return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

}  // namespace vorn::scene
