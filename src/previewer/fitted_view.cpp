#include "previewer/fitted_view.hpp"

#include <algorithm>

#include "previewer/panel_tabs.hpp"
#include "scene/camera_ops/zoom_extents.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::previewer {
namespace {

// A free part narrower than this share of the drawing area is no room to fit into: the window
// stands in the area's middle, and the plain fit is kept.
constexpr float kLeastFreeShare = 0.4f;

// The fit of one model view of the model layout is what the room applies to: a mosaic of several
// cells fits across them, a paper layout's viewport has its own frame.
bool single_model_view(const PreviewerApp& app) {
  const scene::ViewState& view = app.views.view;
  return app.scene && app.scene->layout_name == scene::kModelLayout && view.model_viewports.size() == 1 &&
         !app.views.active_paper_viewport;
}

}  // namespace

std::optional<std::array<float, 2>> panel_covered_columns(const PreviewerApp& app) {
  if (!app.one_to_one_window || !app.one_to_one_position.set || !app.main_window_position) return std::nullopt;
  const auto [width, height] = app.canvas_size;
  if (!(width > 0.0f && height > 0.0f)) return std::nullopt;
  const float left = app.one_to_one_position.x - (*app.main_window_position)[0];
  const float right = left + panels::kPanelWindowWidth;
  const float top = app.one_to_one_position.y - (*app.main_window_position)[1];
  if (right <= 0.0f || left >= width || top >= height) return std::nullopt;
  return std::array<float, 2>{std::max(left, 0.0f), std::min(right, width)};
}

void fit_leaving_panel_room(PreviewerApp& app) {
  app.panels.fitted_camera.reset();
  if (!single_model_view(app)) return;
  ViewCamera& camera = app.views.view.camera;
  const auto [width, height] = app.canvas_size;
  if (const std::optional<std::array<float, 2>> covered = panel_covered_columns(app); covered && camera.fitted_box) {
    // The larger free part beside the window: to its left, or to its right.
    const float left_free = (*covered)[0], right_free = width - (*covered)[1];
    const float free_left = left_free >= right_free ? 0.0f : (*covered)[1];
    const float free_width = std::max(left_free, right_free);
    if (free_width >= kLeastFreeShare * width && free_width < width) {
      const FittedBox box = *camera.fitted_box;
      camera.fit_box(box.min, box.max, free_width / height);
      // The box is framed in the middle of the area: it moves to the middle of the free part.
      camera.pan_pixels(free_left + free_width / 2.0f - width / 2.0f, 0.0f, height);
      app.views.view.bump_generation();
      app.scene->view_revision += 1;
    }
  }
  app.panels.fitted_camera = camera;
}

void refit_if_still_fitted(PreviewerApp& app) {
  if (!app.panels.fitted_camera || !single_model_view(app)) return;
  if (!(app.views.view.camera == *app.panels.fitted_camera)) return;
  const auto [width, height] = app.canvas_size;
  if (!(width > 0.0f && height > 0.0f)) return;
  // The views take the new size at their next frame; the fit needs it now.
  app.views.view.window_size = app.canvas_size;
  app.views.view.aspect = width / height;
  if (scene::zoom_extents(*app.scene, app.views)) app.scene->view_revision += 1;
  fit_leaving_panel_room(app);
}

}  // namespace vorn::previewer
