#pragma once

// The counters every scene of the process shares: the edit counter that hands out change stamps
// (unique and increasing across all scenes) and the build generation of whole-space builds. The
// third shared counter, the text-atlas generation, belongs to the glyph atlas.

#include <cstdint>

namespace vorn::scene {

// The next change stamp (the counter starts at 1).
std::uint64_t draw_edit_stamp();
// A new build generation.
std::uint64_t draw_build_generation();
// The glyph atlas's layout generation as it stands now.
std::uint64_t current_text_atlas_generation();

}  // namespace vorn::scene
