#pragma once

// The view requests of the "Model" layout: one per tile, the active one with the live camera and the
// application's current render mode.

#include <cstdint>
#include <span>
#include <vector>

#include "scene/view/viewport_request.hpp"
#include "scene/viewport_navigation/view_state.hpp"

namespace vorn::scene {

// Appends one request per tile, in list order. `active_index` is already limited to the last tile;
// `active_render_mode` is the render mode of the active tile.
void model_viewport_entries(std::span<const ModelTile> tiles, float width, float height, std::size_t active_index,
                            const ViewCamera& live_camera, std::uint8_t active_render_mode,
                            std::vector<ViewportRequest>& out);

}  // namespace vorn::scene
