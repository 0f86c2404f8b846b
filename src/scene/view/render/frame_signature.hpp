#pragma once

// One 64-bit signature per viewport and frame over what decides its picture: equal signatures mean
// the frame would render the same image, so the last one can be shown again.

#include <cstdint>

#include "scene/view/frame_data.hpp"

namespace vorn::scene {

// with_preview false leaves out the preview lists of a viewport that draws its preview separately.
std::uint64_t frame_signature(const ViewportData& viewport, std::uint32_t width, std::uint32_t height,
                              bool with_preview);
// The full signature but for the eye: equal for two frames of which one is the other panned.
std::uint64_t pan_signature(const ViewportData& viewport, std::uint32_t width, std::uint32_t height);
// The signature of the scene under the highlights: without the selection and the hover, and without
// a separate preview. Equal for two frames that differ only in what they highlight.
std::uint64_t scene_signature(const ViewportData& viewport, std::uint32_t width, std::uint32_t height);

}  // namespace vorn::scene
