#pragma once

// The tiles of the "Model" layout and the viewport mosaic: building the grid, keeping the mosaic's
// cells one continuous picture, the active tile, hit tests of window points, maximising a tile and
// bringing the grid back.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "scene/viewport_navigation/view_state.hpp"

namespace vorn::scene {

// Replaces the tiles by a rows x cols grid (each clamped to 1..16) of copies of the live camera.
// The mosaic switch and the gaps are left to the caller.
void set_mosaic_grid(ViewState& view, std::uint32_t rows, std::uint32_t cols);

// The world size of one mosaic cell (width, height); none unless the mosaic is on with two or more
// cells and the live camera has a usable view height.
std::optional<std::array<double, 2>> mosaic_cell_extent(const ViewState& view);

// Every cell's saved view becomes the live camera shifted by whole cells (plus gaps) from the
// active cell.
void sync_mosaic_views(ViewState& view);

// Makes another tile active in the "Model" layout; false when nothing changed. The generation is
// left to the caller.
bool set_active_model_viewport(ViewState& view, std::string_view layout_name, std::size_t index);

// The active tile's pixel rectangle (x, y, width, height).
std::array<float, 4> active_viewport_rect(const ViewState& view, std::string_view layout_name, float width,
                                          float height);

// The tile under a window point: the first whose rectangle holds it (left and top edges included).
std::optional<std::size_t> model_viewport_at(const ViewState& view, std::string_view layout_name, float x, float y,
                                             float width, float height);

std::optional<ViewportPlacement> view_at_point(const ViewState& view, std::string_view layout_name, float x, float y,
                                               float width, float height);

// Wheel zoom of the mosaic as one picture about a window point; false when the mosaic is off or
// the point hits no tile.
bool zoom_mosaic_at(ViewState& view, std::string_view layout_name, float x, float y, float width, float height,
                    float steps);

// One placement per tile in the "Model" layout, else one covering the window with the live camera.
std::vector<ViewportPlacement> layout_viewports_for_size(const ViewState& view, std::string_view layout_name,
                                                         double width, double height);

// Adds the offset to every tile's saved view but the active one's.
void shift_model_viewport_views(ViewState& view, const std::array<double, 3>& offset);

// Gives every tile but the active one the distance.
void set_model_viewport_view_value(ViewState& view, float distance);

// Shows one tile alone, at the same world scale per pixel; none when there is nothing to maximise.
std::optional<MaximizedLayout> maximize_model_viewport(ViewState& view, std::string_view layout_name,
                                                       std::size_t index);

// Brings the grid back; returns the tile that became active.
std::size_t restore_maximized(const MaximizedLayout& layout, ViewState& view);

// The aspect ratio of the active view: the active tile's in the "Model" layout, else the stored one
// (at least 0.01).
float view_aspect_ratio(const ViewState& view, std::string_view layout_name);

}  // namespace vorn::scene
