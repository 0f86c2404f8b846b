/*
 * Manages the tiles of the Model layout: lays out their grid, finds the tile under a pixel, moves
 * input between tiles, and maximises and restores one. All state lives in the ViewState passed in.
 * The live `camera` stands for the active tile, whose own `saved_view` may lag behind it, so
 * switching and maximising first write the camera back. In a mosaic the tiles show neighbouring
 * pieces of one scene, and sync_mosaic_views derives their saved views from the live camera. The
 * MaximizedLayout returned by maximize_model_viewport is what restore_maximized later needs.
 */
#include "scene/viewport_navigation/model_tiles.hpp"

#include <cmath>
#include <limits>

#include "vorn_core/render/wire_batch.hpp"
#include "scene/viewport_navigation/camera_axes.hpp"
#include "scene/viewport_navigation/viewport_placements.hpp"

namespace vorn::scene {

namespace {

bool is_model_layout(std::string_view layout_name) { return layout_name == kModelLayout; }

// The cell aspect of the mosaic: the first tile's shape in a window of the stored aspect.
double mosaic_cell_aspect(const ViewState& view) {
  // Needs at least one tile; both callers check for that first. A tile of 1.0 by 0.5 in a window
  // of aspect 1.6 gives 2 * 1.6 = 3.2. fmax also turns a NaN ratio into 0.01.
  const std::array<float, 4>& r = view.model_viewports.front().rect;
  return static_cast<double>(std::fmax(r[2] / r[3], 0.01f)) * static_cast<double>(std::fmax(view.aspect, 0.01f));
}

}  // namespace

// Every new tile starts with the same live camera; the offsets between cells appear only once
// sync_mosaic_views runs. The mosaic switch and the gaps keep their values.
void set_mosaic_grid(ViewState& view, std::uint32_t rows, std::uint32_t cols) {
  rows = std::clamp(rows, 1u, 16u);
  cols = std::clamp(cols, 1u, 16u);
  // Read before the tile list is replaced, so that the new tiles inherit the active tile's mode.
  const std::uint8_t render_mode =
      view.model_viewports.empty() ? 0 : view.model_viewports[view.active_index()].render_mode;
  std::vector<ModelTile> tiles;
  for (const std::array<float, 4>& rect : mosaic_tiles(rows, cols)) {
    tiles.push_back({rect, view.camera, render_mode, 0, 0});
  }
  view.model_viewports = std::move(tiles);
  view.active_viewport = 0;
  view.mosaic_rows = rows;
  view.mosaic_cols = cols;
  view.bump_generation();
}

// World width and height of one cell, taken from the live camera: a half height of 5 and a cell
// aspect of 1.6 give {16, 10}. None when the mosaic is off, has a single cell or no tiles, or when
// the height is not finite or practically zero.
std::optional<std::array<double, 2>> mosaic_cell_extent(const ViewState& view) {
  if (!view.mosaic_on || view.mosaic_rows * view.mosaic_cols <= 1) return std::nullopt;
  const double c = 2.0 * static_cast<double>(view.camera.view_half_height());
  if (!std::isfinite(c) || c <= 1e-9 || view.model_viewports.empty()) return std::nullopt;
  return std::array<double, 2>{mosaic_cell_aspect(view) * c, c};
}

// Gives each tile the live camera moved by whole cells from the active one. With 2 by 2 cells of
// 16 by 10, no gap and tile 0 active, tile 3 looks at target + right * 16 - up * 10; up is
// subtracted because rows count downwards.
void sync_mosaic_views(ViewState& view) {
  const std::uint32_t cells = view.mosaic_rows * view.mosaic_cols;
  if (!view.mosaic_on || cells < 2) return;
  const std::optional<std::array<double, 2>> cell = mosaic_cell_extent(view);
  if (!cell) return;
  const std::size_t active = std::min<std::size_t>(view.active_viewport, cells - 1);
  const auto active_row = static_cast<double>(active / view.mosaic_cols);
  const auto active_col = static_cast<double>(active % view.mosaic_cols);
  const zaruziru::Vector3 right = camera_right(view.camera);
  const zaruziru::Vector3 up = camera_up(view.camera);
  const double step_x = view.mosaic_gap_x + (*cell)[0];
  const double step_y = view.mosaic_gap_y + (*cell)[1];
  for (std::size_t i = 0; i < view.mosaic_rows; ++i) {
    for (std::size_t j = 0; j < view.mosaic_cols; ++j) {
      const std::size_t index = i * view.mosaic_cols + j;
      // The tile list can be shorter than the grid; cells without a tile are passed over.
      if (index >= view.model_viewports.size()) continue;
      ViewCamera cam = view.camera;
      if (index != active) {
        cam.target = cam.target + right * ((static_cast<double>(j) - active_col) * step_x) -
                     up * ((static_cast<double>(i) - active_row) * step_y);
      }
      view.model_viewports[index].saved_view = cam;
    }
  }
  view.bump_generation();
}

// Returns false for the tile already active: loading its `saved_view` would throw away newer
// movement of the live camera. `active_viewport` changes last because it still names the tile
// being left when the camera is stored.
bool set_active_model_viewport(ViewState& view, std::string_view layout_name, std::size_t index) {
  if (!is_model_layout(layout_name)) return false;
  if (index == view.active_viewport || index >= view.model_viewports.size()) return false;
  if (view.active_viewport < view.model_viewports.size()) {
    view.model_viewports[view.active_viewport].saved_view = view.camera;
  }
  view.camera = view.model_viewports[index].saved_view;
  view.fit_stamp.reset();
  view.active_viewport = index;
  return true;
}

std::array<float, 4> active_viewport_rect(const ViewState& view, std::string_view layout_name, float width,
                                          float height) {
  if (!is_model_layout(layout_name)) return {0.0f, 0.0f, width, height};
  if (view.model_viewports.empty()) return {0.0f, 0.0f, std::fmax(width, 1.0f), std::fmax(height, 1.0f)};
  return tile_pixel_rect(view.model_viewports[view.active_index()].rect, width, height);
}

// Yields the first tile containing the point, with left and top edges included and right and
// bottom excluded. For two halves of an 800 pixel window, x = 400 gives u = 0.5 and picks the
// second. Outside the Model layout the answer is 0 for any finite point.
std::optional<std::size_t> model_viewport_at(const ViewState& view, std::string_view layout_name, float x, float y,
                                             float width, float height) {
  if (!std::isfinite(x) || !std::isfinite(y) || !(width > 0.0f) || !(height > 0.0f)) return std::nullopt;
  if (!is_model_layout(layout_name)) return 0;
  const float u = x / width;
  const float v = y / height;
  for (std::size_t i = 0; i < view.model_viewports.size(); ++i) {
    const std::array<float, 4>& r = view.model_viewports[i].rect;
    if (r[0] <= u && u < r[0] + r[2] && r[1] <= v && v < r[1] + r[3]) return i;
  }
  return std::nullopt;
}

std::optional<ViewportPlacement> view_at_point(const ViewState& view, std::string_view layout_name, float x, float y,
                                               float width, float height) {
  const std::optional<std::size_t> index = model_viewport_at(view, layout_name, x, y, width, height);
  if (!index || *index >= view.model_viewports.size()) return std::nullopt;
  return model_viewport_placement(view.model_viewports[*index], *index, width, height, view.active_viewport,
                                  view.camera);
}

// Zooms the hit tile about the pointer, then works back to the active tile's camera by undoing the
// offset sync_mosaic_views will add. The view is written only after every check has passed, so a
// false result leaves it unchanged.
bool zoom_mosaic_at(ViewState& view, std::string_view layout_name, float x, float y, float width, float height,
                    float steps) {
  if (!view.mosaic_on) return false;
  const std::optional<ViewportPlacement> hit = view_at_point(view, layout_name, x, y, width, height);
  if (!hit) return false;
  ViewCamera zoomed = hit->view;
  // The pointer is made relative to the tile's corner, to match a rectangle that starts at zero.
  zoomed.zoom_about_point(x - hit->rect[0], y - hit->rect[1], {0.0f, 0.0f, hit->rect[2], hit->rect[3]}, steps);
  const std::uint32_t cells = view.mosaic_rows * view.mosaic_cols;
  if (cells <= 1 || view.model_viewports.empty()) return false;
  // Steps use the zoomed height, since the sync below measures its cells from the new distance.
  // With the hit one column right of the active tile and a step of 16, the active target is the
  // zoomed one minus right * 16, and the sync adds the 16 back.
  const double h = static_cast<double>(zoomed.view_half_height());
  const double step_x = mosaic_cell_aspect(view) * 2.0 * h + view.mosaic_gap_x;
  const double step_y = 2.0 * h + view.mosaic_gap_y;
  const auto hit_row = static_cast<double>(hit->index / view.mosaic_cols);
  const auto hit_col = static_cast<double>(hit->index % view.mosaic_cols);
  const std::size_t active = std::min<std::size_t>(view.active_viewport, cells - 1);
  const auto active_row = static_cast<double>(active / view.mosaic_cols);
  const auto active_col = static_cast<double>(active % view.mosaic_cols);
  const zaruziru::Vector3 right = camera_right(zoomed);
  const zaruziru::Vector3 up = camera_up(zoomed);
  view.camera.distance = zoomed.distance;
  view.camera.target =
      zoomed.target - (right * ((hit_col - active_col) * step_x) - up * ((hit_row - active_row) * step_y));
  sync_mosaic_views(view);
  return true;
}

std::vector<ViewportPlacement> layout_viewports_for_size(const ViewState& view, std::string_view layout_name,
                                                         double width, double height) {
  std::vector<ViewportPlacement> out;
  const auto w = static_cast<float>(width);
  const auto h = static_cast<float>(height);
  if (is_model_layout(layout_name) && !view.model_viewports.empty()) {
    model_viewport_placements(view.model_viewports, w, h, view.active_viewport, view.camera, out);
    return out;
  }
  out.push_back({{0.0f, 0.0f, std::fmax(w, 1.0f), std::fmax(h, 1.0f)}, 0, view.camera});
  return out;
}

// Moves the saved views of the inactive tiles only; the active tile is represented by the live
// camera, which is not touched here. An offset that is not finite is refused whole, as it would
// spoil the targets for good.
void shift_model_viewport_views(ViewState& view, const std::array<double, 3>& offset) {
  if (!std::isfinite(offset[0]) || !std::isfinite(offset[1]) || !std::isfinite(offset[2])) return;
  if (view.model_viewports.size() <= 1) return;
  const std::size_t active = view.active_index();
  for (std::size_t i = 0; i < view.model_viewports.size(); ++i) {
    if (i == active) continue;
    view.model_viewports[i].saved_view.target += {offset[0], offset[1], offset[2]};
  }
}

void set_model_viewport_view_value(ViewState& view, float distance) {
  if (view.model_viewports.size() <= 1) return;
  const std::size_t active = view.active_index();
  for (std::size_t i = 0; i < view.model_viewports.size(); ++i) {
    if (i != active) view.model_viewports[i].saved_view.distance = distance;
  }
}

// Works on a copy of the tiles, so each refusal leaves the view as it was.
std::optional<MaximizedLayout> maximize_model_viewport(ViewState& view, std::string_view layout_name,
                                                       std::size_t index) {
  if (!is_model_layout(layout_name) || view.model_viewports.size() <= 1) return std::nullopt;
  std::vector<ModelTile> saved = view.model_viewports;
  if (view.active_viewport < saved.size()) saved[view.active_viewport].saved_view = view.camera;
  if (index >= saved.size()) return std::nullopt;
  const float f = saved[index].rect[3];
  if (!std::isfinite(f) || !(f > 0.0f)) return std::nullopt;
  ViewCamera camera = saved[index].saved_view;
  // Dividing by the tile's height fraction keeps the drawing's scale on screen when the tile grows
  // to full height: distance 10 in a tile of height 0.5 becomes 20.
  camera.distance = camera.distance / f;
  view.camera = camera;
  const ModelTile& chosen = saved[index];
  view.model_viewports = {
      ModelTile{{0.0f, 0.0f, 1.0f, 1.0f}, camera, chosen.render_mode, chosen.grid, chosen.reserved_flag}};
  // Must be filled before the resets below, as it records the active index, grid and mosaic switch
  // they overwrite.
  MaximizedLayout layout{std::move(saved), view.active_viewport, index, view.mosaic_rows, view.mosaic_cols,
                         view.mosaic_gap_x, view.mosaic_gap_y, f, camera.distance, view.mosaic_on};
  view.active_viewport = 0;
  view.mosaic_rows = 1;
  view.mosaic_cols = 1;
  view.mosaic_on = false;
  view.fit_stamp.reset();
  view.bump_generation();
  return layout;
}

std::size_t restore_maximized(const MaximizedLayout& layout, ViewState& view) {
  std::vector<ModelTile> tiles = layout.tiles;
  std::size_t index = layout.index;
  if (layout.mosaic_on) {
    // The navigation done while maximised is dropped: the grid comes back as it was.
    index = layout.active_before;
  } else if (index < tiles.size()) {
    ViewCamera camera = view.camera;
    // An exact comparison: an untouched distance gets the stored value back without rounding from
    // the division and multiplication. One zoomed from 20 to 30 at height fraction 0.5 returns as
    // 15. Panning and turning are kept either way.
    const bool moved = camera.distance != layout.maximized_distance || std::isnan(camera.distance);
    camera.distance = moved ? camera.distance * layout.height_fraction : tiles[index].saved_view.distance;
    tiles[index].saved_view = camera;
  }
  // Taken before the tiles are moved into the view; an index out of range leaves the live camera
  // alone.
  if (index < tiles.size()) view.camera = tiles[index].saved_view;
  view.model_viewports = std::move(tiles);
  view.mosaic_rows = layout.rows;
  view.mosaic_cols = layout.cols;
  view.mosaic_gap_x = layout.gap_x;
  view.mosaic_gap_y = layout.gap_y;
  view.mosaic_on = layout.mosaic_on;
  view.active_viewport = index;
  view.fit_stamp.reset();
  view.bump_generation();
  return index;
}

// Width over height of the active tile in pixels: half the width of a 1600 by 900 window gives 800
// / 900, about 0.89. Falls back to the window's stored aspect, at least 0.01, when there is no
// tile or a size is zero or not finite.
float view_aspect_ratio(const ViewState& view, std::string_view layout_name) {
  if (is_model_layout(layout_name) && !view.model_viewports.empty()) {
    const std::array<float, 4>& r = view.model_viewports[view.active_index()].rect;
    const float w = view.window_size[0] * r[2];
    if (std::isfinite(w) && w > 0.0f) {
      const float h = view.window_size[1] * r[3];
      if (h > 0.0f && std::isfinite(h)) return w / h;
    }
  }
  return std::fmax(view.aspect, 0.01f);
}

}  // namespace vorn::scene
