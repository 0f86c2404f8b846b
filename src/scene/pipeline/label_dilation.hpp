#pragma once

// The ViewCube label's last step: the rasterised coverage made one pixel bolder.

#include "scene/pipeline/viewcube.hpp"

namespace vorn::pipeline {

// The one-pixel dilation of a coverage image: every pixel at least the largest of its 3 x 3
// neighbourhood in the source.
LabelImage dilate_label(const LabelImage& image);

}  // namespace vorn::pipeline
