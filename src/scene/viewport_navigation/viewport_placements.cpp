/*
 * Scales tile fractions to pixels and pairs each rectangle with the camera its tile shows. The
 * list version appends to the caller's vector, so earlier entries stay in place.
 */
#include "scene/viewport_navigation/viewport_placements.hpp"

#include <cmath>

namespace vorn::scene {

// Only the size has a floor of one pixel: a tile of width 0.001 in a 500 pixel area is 1 wide, not
// 0.5, while its origin is left as computed.
std::array<float, 4> tile_pixel_rect(const std::array<float, 4>& fractions, float width, float height) {
  // fmax returns its other argument for a NaN product.
  return {fractions[0] * width, fractions[1] * height, std::fmax(fractions[2] * width, 1.0f),
          std::fmax(fractions[3] * height, 1.0f)};
}

ViewportPlacement model_viewport_placement(const ModelTile& tile, std::size_t index, float width, float height,
                                           std::size_t active_index, const ViewCamera& live_camera) {
  return {tile_pixel_rect(tile.rect, width, height), index, index == active_index ? live_camera : tile.saved_view};
}

void model_viewport_placements(std::span<const ModelTile> tiles, float width, float height,
                               std::size_t active_index, const ViewCamera& live_camera,
                               std::vector<ViewportPlacement>& out) {
  out.reserve(out.size() + tiles.size());
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    out.push_back(model_viewport_placement(tiles[i], i, width, height, active_index, live_camera));
  }
}

}  // namespace vorn::scene
