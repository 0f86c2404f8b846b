#pragma once

// The process's glyph atlas as the renderer's text pass reads it: the content counter that asks for
// a new upload, the layout counter that says earlier quads' coordinates no longer hold, and the
// pixels of every page under the atlas lock.

#include "scene/pipeline/text_gpu.hpp"

namespace vorn::text {

pipeline::TextAtlasSource process_text_atlas_source();

}  // namespace vorn::text
