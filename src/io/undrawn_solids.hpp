#pragma once

// The viewer meshes no ACIS solids: a drawing whose only content is such solids opens to an empty
// picture, and the user is told why rather than left with a blank screen.

#include <cstdint>

#include "io/open_result.hpp"

namespace vorn::io {

// The number of 3-D solids, regions, bodies and surfaces without a mesh when the opened drawing's
// first picture shows nothing at all; 0 when it shows anything.
std::uint64_t undrawn_solid_count(const LoadedDrawing& loaded);

}  // namespace vorn::io
