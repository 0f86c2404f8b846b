#pragma once

// The draw order as the renderer reads it: a depth per entity handle, and the step between the
// entity's own wires. The scene's draw-depth index is this table, so the views hand it on as it is.

#include "vorn_core/geometry/flat_handle_map.hpp"

namespace vorn {

struct DrawDepth {
  float depth = 0.0f;
  float span = 1.0f;
};
using DrawDepthTable = FlatHandleMap<DrawDepth>;

}  // namespace vorn
