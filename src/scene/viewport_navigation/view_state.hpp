#pragma once

// The view state of an opened drawing: the live camera, the tiles of the "Model" layout with their
// saved views, the viewport mosaic, the drawing area's size and the counters by which frames and
// the application see that a view changed. The views of the drawing keep one, which owns the live
// camera; every camera and tile operation of the views works on it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "vorn_core/geometry/camera.hpp"

namespace vorn::scene {

inline constexpr std::string_view kModelLayout = "Model";

// One tile of the "Model" layout. The views keep their tiles here, in the view state, rather than in
// the Scene's record of the drawing's viewports: a tile carries its render mode and grid switch,
// which frames and the navigation read.
struct ModelTile {
  std::array<float, 4> rect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height: fractions, origin top left
  ViewCamera saved_view;  // the tile's camera while it is not the active tile
  std::uint8_t render_mode = 0;  // 0 2-D optimised ... 6 Gouraud shaded with edges
  std::uint8_t grid = 0;
  std::uint8_t reserved_flag = 0;  // only carried along

  bool operator==(const ModelTile&) const = default;
};

// A tile as seen in a drawing area of a given size.
struct ViewportPlacement {
  std::array<float, 4> rect{};  // x, y, width, height in pixels; width and height at least 1
  std::size_t index = 0;
  ViewCamera view;  // the live camera for the active tile, else the tile's saved view
};

struct ViewState {
  ViewCamera camera;  // the live camera: the active tile's, or the sheet's in a paper layout
  std::array<float, 2> window_size{0.0f, 0.0f};
  float aspect = 16.0f / 9.0f;
  std::vector<ModelTile> model_viewports{ModelTile{}};  // never empty
  std::size_t active_viewport = 0;  // clamped to the last tile by every reader
  std::uint32_t mosaic_rows = 1;
  std::uint32_t mosaic_cols = 1;
  double mosaic_gap_x = 0.0;  // world units between mosaic columns
  double mosaic_gap_y = 0.0;  // and between rows
  bool mosaic_on = false;
  // Moves with every change of a camera or of the tiles.
  std::uint64_t viewport_generation = 0;
  // The document change stamp at the last model-space fit.
  std::optional<std::uint64_t> fit_stamp;
  // Model-space extents of the last full fit with the stamp they were made at.
  std::optional<std::pair<std::uint64_t, FittedBox>> extents_cache;
  // Centre and half size of the model space handed over with a loaded drawing.
  std::array<double, 2> model_centre{0.0, 0.0};
  float model_radius = 1e9f;
  // The camera change that the hatch level of detail counts from.
  std::optional<std::uint64_t> lod_generation;
  std::optional<std::int64_t> lod_changed_ms;
  // The last frame built left hatches out: frames follow until one draws them, however long the
  // frame that left them out took to reach the screen.
  bool hatches_left_out = false;
  // A preview's say over navigation; none until a preview sets it, dropped when the preview is cleared.
  std::optional<bool> preview_switch;

  std::size_t active_index() const {
    return model_viewports.empty() ? 0 : std::min(active_viewport, model_viewports.size() - 1);
  }
  void bump_generation() { ++viewport_generation; }
};

// What undoes a maximised tile.
struct MaximizedLayout {
  std::vector<ModelTile> tiles;
  std::size_t active_before = 0;
  std::size_t index = 0;
  std::uint32_t rows = 1;
  std::uint32_t cols = 1;
  double gap_x = 0.0;
  double gap_y = 0.0;
  float height_fraction = 1.0f;
  float maximized_distance = 0.0f;
  bool mosaic_on = false;
};

}  // namespace vorn::scene
