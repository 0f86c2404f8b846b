#include "previewer/view_commands.hpp"

#include <array>

#include "previewer/shell_seams.hpp"
#include "scene/camera_ops/zoom_extents.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"
#include "scene/viewport_navigation/wheel_zoom.hpp"

namespace vorn::previewer {

Task handle_zoom_extents(PreviewerApp& app) {
  if (std::holds_alternative<load_status::Loaded>(app.load_status)) {
    if (scene::zoom_extents(*app.scene, app.views)) {
      // The mosaic's cells are laid out again around the fitted camera.
      if (app.views.view.mosaic_on) scene::sync_mosaic_views(app.views.view);
      app.scene->view_revision += 1;
    }
  }
  place_media_viewers(app);
  return Task::none();
}

Task handle_canvas_scrolled(PreviewerApp& app, const message::CanvasScrolled& scrolled) {
  app.canvas_size = scrolled.area;
  app.hover_probe.reset();
  app.scene->set_focus_handle(std::nullopt);
  const auto [width, height] = app.canvas_size;
  const std::array<float, 2> point =
      app.canvas_cursor ? std::array<float, 2>{(*app.canvas_cursor)[0], (*app.canvas_cursor)[1]}
                        : scene::active_viewport_center(app.views.view, app.scene->layout_name, width, height);
  scene::pull_live_camera(*app.scene, app.views);
  const std::optional<std::size_t> held = app.panning ? std::optional(app.pan_viewport) : std::nullopt;
  const scene::WheelZoomResult zoomed = scene::activate_viewport_at_cursor(
      app.views.view, app.scene->layout_name, point[0], point[1], width, height, 2.0f * scrolled.delta, held);
  if (!zoomed.handled) return Task::none();
  scene::push_live_camera(*app.scene, app.views);
  app.scene->view_revision += 1;
  app.active_viewport = zoomed.index;
  if (!app.panning && app.canvas_cursor && app.path_drawing) {
    preview_path_at_cursor(app, *app.canvas_cursor, app.canvas_size);
  }
  place_media_viewers(app);
  return Task::none();
}

}  // namespace vorn::previewer
