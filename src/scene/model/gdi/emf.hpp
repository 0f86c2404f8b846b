#pragma once

// Enhanced metafiles played onto the canvas at 3200 pixels on the longer side of their bounds and
// averaged down 2 × 2: at most 1600 pixels a side.

#include <cstdint>
#include <optional>
#include <span>

#include "scene/model/gdi/raster.hpp"
#include "scene/model/image_model.hpp"

namespace vorn::scene::gdi {

inline constexpr std::uint64_t kMaxMetafileRecords = 4'000'000;

// Absent only when the header is missing or invalid or the bounds are empty.
std::optional<PictureRows> play_emf_rows(std::span<const std::uint8_t> bytes);
// The played rows as one raster.
std::optional<RgbaRaster> play_emf(std::span<const std::uint8_t> bytes);

}  // namespace vorn::scene::gdi
