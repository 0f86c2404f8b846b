#pragma once

// Windows metafiles played onto the canvas at 3200 pixels on the longer side of their window and
// averaged down 2 × 2. The window (from its records, else from a placeable header's box) is mapped
// onto the whole canvas as the system maps it: the window origin to the canvas origin.

#include <cstdint>
#include <optional>
#include <span>

#include "scene/model/gdi/raster.hpp"
#include "scene/model/image_model.hpp"

namespace vorn::scene::gdi {

// Absent when the headers are invalid or no window extent can be found.
std::optional<PictureRows> play_wmf_rows(std::span<const std::uint8_t> bytes);
// The played rows as one raster.
std::optional<RgbaRaster> play_wmf(std::span<const std::uint8_t> bytes);

}  // namespace vorn::scene::gdi
