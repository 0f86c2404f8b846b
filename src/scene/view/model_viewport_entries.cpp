#include "scene/view/model_viewport_entries.hpp"

namespace vorn::scene {

void model_viewport_entries(std::span<const ModelTile> tiles, float width, float height, std::size_t active_index,
                            const ViewCamera& live_camera, std::uint8_t active_render_mode,
                            std::vector<ViewportRequest>& out) {
  out.reserve(out.size() + tiles.size());
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const ModelTile& t = tiles[i];
    const bool active = i == active_index;
    ViewportRequest request;
    request.tile = i;
    request.camera = active ? live_camera : t.saved_view;
    // No minimum size here: a tile too small to show a pixel is left out by the frame builder.
    request.rect = {t.rect[0] * width, t.rect[1] * height, t.rect[2] * width, t.rect[3] * height};
    request.active = active;
    request.grid = t.grid;
    request.render_mode = active ? active_render_mode : t.render_mode;
    out.push_back(request);
  }
}

}  // namespace vorn::scene
