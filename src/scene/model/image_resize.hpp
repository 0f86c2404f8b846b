#pragma once

// Shrinking a loaded picture into a box with a linear (triangle) filter, keeping its aspect ratio.

#include <cstdint>
#include <utility>

#include "scene/model/image_model.hpp"

namespace vorn::scene {

// The size a picture of width × height gets inside the box: both sides scaled by the smaller of the
// two box ratios, rounded, at least 1.
std::pair<std::uint32_t, std::uint32_t> fit_in_box(std::uint32_t width, std::uint32_t height, std::uint32_t box_width,
                                                   std::uint32_t box_height);

// The box of a picture whose longer side exceeds `max_side`: s = max_side / longer side (f32), each
// side truncated after scaling and clamped to 1 .. max_side. The picture's own size when it fits.
std::pair<std::uint32_t, std::uint32_t> limit_box(std::uint32_t width, std::uint32_t height, std::uint32_t max_side);

// The picture resampled to exactly width × height with a triangle filter whose reach grows with the
// reduction. Rows are computed independently, on the data-parallel pool: the bytes never depend on
// the number of threads.
RgbaRaster resize_triangle(const RgbaRaster& source, std::uint32_t width, std::uint32_t height);

// limit_box, fit_in_box and resize_triangle together: the picture itself when it fits.
RgbaRaster shrink_to_side(RgbaRaster source, std::uint32_t max_side);

}  // namespace vorn::scene
