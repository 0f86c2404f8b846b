/*
 * Refits cameras from a box and a width-over-height ratio, and bumps the viewport generation after
 * each fit made here. The all-tiles and mosaic fits run zoom_extents first and then reuse the box
 * it left in the live camera's fitted_box, so that call has to come before the rest. The fit to
 * entities builds its own box from their wires and hands it to the active paper viewport when
 * there is one. The paper fit edits a clone and puts it back through the scene, while the others
 * write straight into the shared ViewState.
 */
#include "scene/camera_ops/zoom_variants.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zaruziru/entities/records/views.hpp"
#include "scene/camera_ops/zoom_extents.hpp"
#include "scene/mod/extents.hpp"
#include "scene/mod/viewport_camera.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

// The zoom-lock bit of a VIEWPORT's status flags (16384).
constexpr std::size_t kZoomLockedFlag = 15;

bool finite_box(const FittedBox& b) {
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(b.min[i]) || !std::isfinite(b.max[i])) return false;
  return true;
}

// Only a box without size on all three axes is grown: a point at (5, 5, 0) becomes (4, 4, -1) to
// (6, 6, 1). A flat or straight box keeps its size.
void grow_point_box(FittedBox& b) {
  if (b.min != b.max) return;
  for (int i = 0; i < 3; ++i) {
    b.min[i] -= 1.0f;
    b.max[i] += 1.0f;
  }
}

// A tile's own width over height in the window, or the stored aspect.
float tile_aspect(const ViewState& view, const ModelTile& tile) {
  // The rect holds fractions of the window, so a tile of half width and full height in a 1600 by
  // 900 window gives 800 / 900, about 0.89.
  const double w = static_cast<double>(tile.rect[2]) * view.window_size[0];
  if (std::isfinite(w) && w > 0.0) {
    const double h = static_cast<double>(tile.rect[3]) * view.window_size[1];
    if (h > 0.0 && std::isfinite(h)) return static_cast<float>(w / h);
  }
  return std::max(view.aspect, 0.01f);
}

}  // namespace

bool fit_active_paper_viewport(Scene& scene, DrawingViews& views, const FittedBox& box) {
  if (!views.active_paper_viewport) return false;
  const Handle h = *views.active_paper_viewport;
  const auto* vp = scene.document.get_entity_as<zaruziru::Viewport>(h);
  if (!vp || vp->status_flags[kZoomLockedFlag]) return false;
  std::optional<ViewCamera> camera = viewport_camera(scene, h);
  if (!camera) return false;
  // The floor under the height keeps a viewport of zero height from dividing by zero.
  camera->fit_box(box.min, box.max, static_cast<float>(vp->width / std::max(vp->height, 1e-9)));
  auto edited = std::static_pointer_cast<zaruziru::Viewport>(vp->clone());
  // The target now holds the box's middle, so the centre, an offset from it, must return to zero
  // or the picture would sit off to one side.
  edited->view_target = camera->target;
  edited->view_center = {0.0, 0.0};
  edited->view_height = 2.0 * static_cast<double>(camera->view_half_height());
  // The viewport keeps the scale it now shows.
  if (const std::optional<double> scale = zaruziru::viewport_view_scale(*edited)) edited->further_scale = *scale;
  scene.replace_entity(std::move(edited));
  views.view.bump_generation();
  return true;
}

void zoom_extents_all_viewports(Scene& scene, DrawingViews& views) {
  ViewState& view = views.view;
  if (scene.layout_name != kModelLayout || view.model_viewports.size() <= 1) {
    zoom_extents(scene, views);
    return;
  }
  // An unchanged generation afterwards means that nothing was fitted; fitted_box could then stem
  // from an earlier fit and must not spread to the other tiles.
  const std::uint64_t before = view.viewport_generation;
  zoom_extents(scene, views);
  if (view.viewport_generation == before || !view.camera.fitted_box) return;
  const FittedBox box = *view.camera.fitted_box;
  const std::size_t active = view.active_index();
  for (std::size_t i = 0; i < view.model_viewports.size(); ++i) {
    ModelTile& tile = view.model_viewports[i];
    if (i == active) {
      tile.saved_view = view.camera;
    } else {
      tile.saved_view.fit_box(box.min, box.max, tile_aspect(view, tile));
    }
  }
  view.aspect = tile_aspect(view, view.model_viewports[active]);
  view.bump_generation();
}

void zoom_extents_mosaic(Scene& scene, DrawingViews& views) {
  ViewState& view = views.view;
  if (scene.layout_name != kModelLayout || !view.mosaic_on) {
    zoom_extents(scene, views);
    return;
  }
  zoom_extents(scene, views);
  const std::uint32_t rows = view.mosaic_rows, cols = view.mosaic_cols;
  // The product is taken in 64 bits, because 65536 rows by 65536 columns would wrap to 0 in 32.
  if (std::uint64_t{rows} * cols <= 1 || !view.camera.fitted_box || view.model_viewports.empty()) return;
  const ModelTile& first = view.model_viewports.front();
  const float stored = std::max(view.aspect, 0.01f);
  const float cell_aspect = std::max(first.rect[2] / first.rect[3], 0.01f) * stored;
  // Three columns and two rows of cells with aspect 1.5 make a grid of aspect 3 * 1.5 / 2 = 2.25.
  const float mosaic_aspect =
      std::min(std::max(0.01f, static_cast<float>(cols) * cell_aspect / static_cast<float>(rows)),
               std::numeric_limits<float>::max());
  ViewCamera& camera = view.camera;
  const FittedBox box = *camera.fitted_box;
  camera.fit_box(box.min, box.max, mosaic_aspect);
  // The fit framed the whole grid; one cell shows one row's share of it, so a distance of 90 over
  // 3 rows becomes 30.
  camera.distance = std::max(camera.distance / static_cast<float>(rows), 0.001f);
  const double h = camera.view_half_height();
  const std::size_t cells = std::size_t{rows} * cols;
  const std::size_t active = std::min(view.active_viewport, cells - 1);
  const double row = static_cast<double>(active / cols), col = static_cast<double>(active % cols);
  // Steps from the grid's middle to the active cell, gaps included. With three columns the factor
  // is 1, 0 and -1, and the minus sign below moves the target left for column 0; row 0 moves it
  // up.
  const double a = (view.mosaic_gap_x + cell_aspect * 2.0 * h) * ((cols - 1) / 2.0 - col);
  const double b = (2.0 * h + view.mosaic_gap_y) * ((rows - 1) / 2.0 - row);
  const Vec3f right = camera.right(), up = camera.up();
  camera.target.x += -a * right[0] + b * up[0];
  camera.target.y += -a * right[1] + b * up[1];
  camera.target.z += -a * right[2] + b * up[2];
  // Runs after the target has moved, since the other cells are derived from the live camera's
  // final place.
  sync_mosaic_views(view);
  view.fit_stamp = scene.document_stamp;
  view.bump_generation();
}

bool zoom_to_handles(Scene& scene, DrawingViews& views, const std::vector<Handle>& handles) {
  double height = views.view.camera.target.z;
  if (views.active_paper_viewport)
    if (const std::optional<ViewCamera> vp = viewport_camera(scene, *views.active_paper_viewport)) height = vp->target.z;
  const std::vector<WireModel> wires = scene.collect_handle_wires(handles);
  const std::optional<Box3d> extents = wire_models_extents(wires, height);
  if (!extents) return false;
  FittedBox box;
  for (int i = 0; i < 3; ++i) {
    box.min[i] = static_cast<float>(extents->min[i]);
    box.max[i] = static_cast<float>(extents->max[i]);
  }
  grow_point_box(box);
  if (!finite_box(box)) return false;
  if (views.active_paper_viewport) return fit_active_paper_viewport(scene, views, box);
  views.view.camera.fit_box(box.min, box.max, view_aspect_ratio(views.view, scene.layout_name));
  views.view.fit_stamp = scene.document_stamp;
  views.view.bump_generation();
  return true;
}

}  // namespace vorn::scene
