/*
 * Zooms at a window point, either in one tile or across the whole mosaic. The tile comes from a
 * hit test or from the index a drag holds; outside the mosaic it is made active first, and then
 * the live camera is zoomed. Unusable input returns an unhandled result before the view is
 * touched.
 */
#include "scene/viewport_navigation/wheel_zoom.hpp"

#include <algorithm>
#include <cmath>

#include "scene/viewport_navigation/model_tiles.hpp"
#include "scene/viewport_navigation/viewport_placements.hpp"

namespace vorn::scene {

WheelZoomResult zoom_tile_at_cursor(ViewState& view, std::string_view layout_name, float x, float y, float width,
                                    float height, float steps, std::optional<std::size_t> held_index) {
  if (steps == 0.0f || !std::isfinite(steps)) return {};
  if (!std::isfinite(width) || !(width > 0.0f) || !std::isfinite(height) || !(height > 0.0f)) return {};
  std::array<float, 4> rect{};
  std::size_t index = 0;
  if (held_index) {
    if (*held_index >= view.model_viewports.size()) return {};
    rect = tile_pixel_rect(view.model_viewports[*held_index].rect, width, height);
    // The size cannot be NaN after tile_pixel_rect, so a test for infinity is enough there.
    if (!std::isfinite(rect[0]) || !std::isfinite(rect[1]) || std::isinf(rect[2]) || std::isinf(rect[3])) return {};
    if (!std::isfinite(x) || !std::isfinite(y)) return {};
    // A drag that left its tile keeps zooming at the tile's edge.
    x = std::clamp(x, rect[0], std::max(rect[0] + rect[2] - 0.001f, rect[0]));
    // A tile from 100 to 300 keeps y at or below about 299.999, inside its bottom edge.
    y = std::clamp(y, rect[1], std::max(rect[1] + rect[3] - 0.001f, rect[1]));
    index = *held_index;
  } else {
    const std::optional<ViewportPlacement> hit = view_at_point(view, layout_name, x, y, width, height);
    if (!hit) return {};
    rect = hit->rect;
    index = hit->index;
  }
  if (view.mosaic_on && view.mosaic_rows * view.mosaic_cols >= 2) {
    return {zoom_mosaic_at(view, layout_name, x, y, width, height, steps), index};
  }
  // The tile becomes active before the zoom, because the zoom changes the live camera, which
  // belongs to the active tile.
  set_active_model_viewport(view, layout_name, index);
  // The camera gets the cursor relative to the tile's own origin, hence the rectangle starting at
  // 0, 0.
  view.camera.zoom_about_point(x - rect[0], y - rect[1], {0.0f, 0.0f, rect[2], rect[3]}, steps);
  view.fit_stamp.reset();
  view.bump_generation();
  return {true, index};
}

std::array<float, 2> active_viewport_center(const ViewState& view, std::string_view layout_name, float width,
                                            float height) {
  if (layout_name != kModelLayout) return {width * 0.5f, height * 0.5f};
  std::array<float, 4> rect{0.0f, 0.0f, std::fmax(width, 1.0f), std::fmax(height, 1.0f)};
  if (!view.model_viewports.empty()) {
    rect = tile_pixel_rect(view.model_viewports[view.active_index()].rect, width, height);
  }
  return {rect[0] + rect[2] * 0.5f, rect[1] + rect[3] * 0.5f};
}

}  // namespace vorn::scene
