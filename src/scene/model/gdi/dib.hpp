#pragma once

// Device-independent bitmaps: the packed form of OLE presentations and WMF records (information
// header, colour table, masks, bits) and the split form of EMF records (header and bits apart). Both
// are read by the BMP reader after a file header is put in front of them.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "scene/model/bmp_rows.hpp"
#include "scene/model/gdi/raster.hpp"
#include "scene/model/image_model.hpp"

namespace vorn::scene::gdi {

// Where the pixel bits of a packed DIB start: header + colour table + masks; none when the header is
// unreadable or the offset lies beyond the data.
std::optional<std::uint64_t> dib_pixel_offset(std::span<const std::uint8_t> dib);

// A BMP file: the 14-byte file header, then the header-and-table bytes, then the bits.
std::vector<std::uint8_t> bmp_file_from_dib_parts(std::span<const std::uint8_t> head, std::span<const std::uint8_t> bits);

// A packed DIB as a BMP file, none when its header is unreadable.
std::optional<std::vector<std::uint8_t>> bmp_file_from_dib(std::span<const std::uint8_t> dib);

// The rows of a BMP file made from a DIB, read as the canvas samples them; `rows` must outlive the
// source.
ImageSource dib_image_source(const BmpRows& rows);

std::optional<RgbaRaster> decode_dib(std::span<const std::uint8_t> dib);
std::optional<RgbaRaster> decode_dib_parts(std::span<const std::uint8_t> head, std::span<const std::uint8_t> bits);

}  // namespace vorn::scene::gdi
