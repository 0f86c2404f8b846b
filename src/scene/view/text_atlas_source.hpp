#pragma once

// The renderer's way to the process's glyph atlas: its generations and its pixels read under its
// lock.

#include "scene/pipeline/text_gpu.hpp"

namespace vorn::scene {

pipeline::TextAtlasSource glyph_atlas_source();

}  // namespace vorn::scene
