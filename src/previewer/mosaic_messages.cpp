/*
 * Turns the mosaic buttons' messages into a new viewport grid. Applying a split takes two steps, a
 * scale factor query and then the grid message its answer produces, while the independent views
 * toggle does its work in one call.
 */
#include "previewer/mosaic_messages.hpp"

#include "previewer/media_panel.hpp"
#include "previewer/viewport_mosaic.hpp"
#include "previewer/settings_commands.hpp"
#include "previewer/view_commands.hpp"
#include "scene/view/drawing_views.hpp"

namespace vorn::previewer {

Task handle_apply_viewport_grid(PreviewerApp& app, const message::ApplyViewportGrid& request) {
  if (viewport_commands_blocked(app)) return Task::none();
  clear_selection_window(app);
  const Size2 area = request.area;
  // The answer comes after this call has returned, so the callback holds its own copy of the area.
  return Task::window(task::WindowOp::ScaleFactorQuery, app.main_window,
                      [area](const task::WindowAnswer& answer) -> std::optional<PreviewerMessage> {
                        return message::ViewportGrid{area, answer.scale_factor};
                      });
}

Task handle_viewport_grid(PreviewerApp& app, const message::ViewportGrid& grid) {
  // Checked again, because a pick or drag may have begun while the query was under way.
  if (viewport_commands_blocked(app)) return Task::none();
  take_view_scale(app, grid.scale_factor);
  apply_viewport_grid(app, grid.area[0], grid.area[1], grid.scale_factor, true);
  // A grid whose cells show none of the drawing any more is fitted to the drawing's extents (the
  // fit places the media viewers as well).
  if (std::holds_alternative<load_status::Loaded>(app.load_status) &&
      !app.scene->content_visible_in_viewports(app.views.view, grid.area[0], grid.area[1])) {
    return handle_zoom_extents(app);
  }
  media::place_media_viewers_quietly(app);
  return Task::none();
}

Task handle_independent_viewports(PreviewerApp& app, const message::IndependentViewportsToggled& toggled) {
  if (viewport_commands_blocked(app)) return Task::none();
  clear_selection_window(app);
  set_viewport_grid(app, toggled.area[0], toggled.area[1], true);
  media::place_media_viewers_quietly(app);
  return Task::none();
}

}  // namespace vorn::previewer
