#pragma once

// The physical anchor of the true-size display: the bottom-left corner of the bottom-left monitor of
// the fullscreen preset, mapped into the drawing area (which covers exactly the union of the
// preset's monitors); in the mosaic the cell holding it becomes the active tile.

#include <cstdint>
#include <span>
#include <string_view>

#include "scene/viewport_navigation/view_state.hpp"

namespace vorn::scene {

// One monitor of the preset: its rectangle in virtual-screen pixels and its number (from 1).
struct PresetMonitor {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::uint32_t number = 0;
};

// The active tile's rectangle in drawing-area pixels and the anchor relative to its origin.
struct PresetViewportAnchor {
  float origin_x = 0.0f;
  float origin_y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float anchor_x = 0.0f;
  float anchor_y = 0.0f;
};

// `monitors`: the monitors the preset chose, in the order the preset lists them.
PresetViewportAnchor apply_preset_to_viewports(ViewState& view, std::string_view layout_name,
                                               std::span<const PresetMonitor> monitors, float width, float height);

}  // namespace vorn::scene
