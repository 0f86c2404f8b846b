#pragma once

// The mouse wheel over the drawing area: the tile under the cursor (or the one a drag holds) becomes
// active and zooms about the cursor, so that the drawing point under the cursor stays there; in the
// mosaic the whole picture zooms as one.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "scene/viewport_navigation/view_state.hpp"

namespace vorn::scene {

struct WheelZoomResult {
  bool handled = false;
  std::size_t index = 0;  // the zoomed tile, meaningful only when handled
};

// The camera's zoom steps of one wheel notch (a line step of the wheel): each step takes a tenth off
// the distance to the target, so that one notch in brings the view a fifth nearer.
inline constexpr float kZoomStepsPerWheelNotch = 2.0f;

// Makes the tile under the cursor (or the held one) active and zooms its camera about the cursor by
// `steps` camera zoom steps (positive zooms in); in the mosaic the whole picture zooms as one.
WheelZoomResult zoom_tile_at_cursor(ViewState& view, std::string_view layout_name, float x, float y, float width,
                                    float height, float steps, std::optional<std::size_t> held_index);

// The centre of the active tile, where a wheel event without cursor position zooms.
std::array<float, 2> active_viewport_center(const ViewState& view, std::string_view layout_name, float width,
                                            float height);

}  // namespace vorn::scene
