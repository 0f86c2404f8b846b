#pragma once

// The picture an OLE frame shows: its presentation (a DIB, an EMF, a WMF or a picture file) decoded
// to RGBA.

#include <cstdint>
#include <optional>
#include <span>

#include "scene/model/image_model.hpp"

namespace vorn::scene {

std::optional<RgbaRaster> decode_ole_presentation(std::span<const std::uint8_t> binary_data);

}  // namespace vorn::scene
