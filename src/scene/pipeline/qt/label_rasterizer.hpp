#pragma once

// The ViewCube's label rasteriser over the GUI toolkit's fonts: one line of text, 32-pixel sans-serif
// of weight 600, as a coverage image with a three-pixel margin, one pixel bolder than drawn.

#include <optional>
#include <string>

#include "scene/pipeline/viewcube.hpp"

namespace vorn::pipeline {

// None when the font machinery cannot be set up (no GUI application).
std::optional<LabelImage> rasterize_label(const std::string& text);

}  // namespace vorn::pipeline
