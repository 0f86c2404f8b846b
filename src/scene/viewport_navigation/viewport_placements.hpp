#pragma once

// Where the tiles of the "Model" layout lie in a drawing area of a given size, each with the camera
// it shows: the live camera for the active tile (whose saved view is only written back when another
// tile becomes active), the saved view for the others.

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "scene/viewport_navigation/view_state.hpp"

namespace vorn::scene {

// A tile's fraction rectangle in pixels: width and height at least 1 (a NaN product counts as 1).
std::array<float, 4> tile_pixel_rect(const std::array<float, 4>& fractions, float width, float height);

ViewportPlacement model_viewport_placement(const ModelTile& tile, std::size_t index, float width, float height,
                                           std::size_t active_index, const ViewCamera& live_camera);

// Appends one placement per tile, in list order.
void model_viewport_placements(std::span<const ModelTile> tiles, float width, float height,
                               std::size_t active_index, const ViewCamera& live_camera,
                               std::vector<ViewportPlacement>& out);

}  // namespace vorn::scene
