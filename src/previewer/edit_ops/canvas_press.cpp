#include "previewer/edit_ops/canvas_press.hpp"

#include <chrono>
#include <cmath>
#include <vector>

#include "previewer/edit_ops/entity_pick.hpp"
#include "previewer/edit_ops/grip_drag.hpp"
#include "previewer/edit_ops/pick_lists.hpp"
#include "previewer/edit_ops/visible_grips.hpp"
#include "previewer/media_panel.hpp"
#include "previewer/serial_shell.hpp"
#include "previewer/path_panel.hpp"
#include "previewer/path_pick_lists.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::previewer {
namespace {

// A selection window smaller than this in either direction clears the selection instead.
constexpr float kMinimumWindow = 3.0f;

bool canvas_has_area(const PreviewerApp& app) { return app.canvas_size[0] > 0.0f && app.canvas_size[1] > 0.0f; }

void install_selection(PreviewerApp& app, const std::vector<Handle>& picked) {
  app.scene->set_selected_handles(merge_selection(app.scene->selected_handles, picked, app.shift_held));
  // Shift only takes out: what refers to the picked entities joins a plain pick.
  if (!app.shift_held) app.scene->select_with_related(picked);
}

// The first corner of the window a press left pending, whichever mode owns it.
std::optional<Size2> pending_window_corner(const PreviewerApp& app) {
  for (const PickWindow* window : {&app.branch_window, &app.text_window, &app.batch_window, &app.marker_window}) {
    if (window->corner) return window->corner;
  }
  return app.selection_corner;
}

// How far, in either direction, the second click of a double click may land from the first.
constexpr float kDoubleClickPixels = 4.0f;

// The attachment marker a press completes a double click on: the marker clicked last, within the
// double click's time and where the first click was, when the press lies on it, on one of its grips,
// or on the grip it holds since the first click. A grip held since a click follows the pointer: a
// press away from the first click puts the grip down there.
std::optional<Handle> marker_clicked_twice(PreviewerApp& app, std::chrono::steady_clock::time_point now) {
  if (!app.last_marker_click || !app.canvas_cursor || !app.last_marker_click->cursor) return std::nullopt;
  const auto& [marker, at, first] = *app.last_marker_click;
  if (now < at || now - at > media::kMarkerDoubleClick) return std::nullopt;
  const Size2 cursor = *app.canvas_cursor;
  if (std::fabs(cursor[0] - (*first)[0]) > kDoubleClickPixels || std::fabs(cursor[1] - (*first)[1]) > kDoubleClickPixels)
    return std::nullopt;
  if (app.grip_drag && app.grip_drag->handle == marker && !app.grip_drag->held_by_press) return marker;
  if (const std::optional<ScreenGrip> grip = hit_grip(app, *app.canvas_cursor, app.canvas_size); grip && grip->handle == marker)
    return marker;
  const std::optional<EntityPick> hit = pick_entity(app, *app.canvas_cursor, app.canvas_size, false);
  if (hit && hit->handle == marker) return marker;
  return std::nullopt;
}

}  // namespace

void activate_viewport_under_cursor(PreviewerApp& app) {
  if (!app.canvas_cursor || !canvas_has_area(app)) return;
  const auto [x, y] = *app.canvas_cursor;
  const std::optional<std::size_t> index = scene::model_viewport_at(app.views.view, app.scene->layout_name, x, y,
                                                                    app.canvas_size[0], app.canvas_size[1]);
  if (!index) return;
  app.active_viewport = *index;
  if (!app.views.view.mosaic_on && scene::set_active_model_viewport(app.views.view, app.scene->layout_name, *index)) {
    app.scene->view_revision += 1;
  }
}

std::optional<Handle> selection_press(PreviewerApp& app) {
  app.hover_probe.reset();
  app.scene->set_focus_handle(std::nullopt);
  activate_viewport_under_cursor(app);
  if (app.grip_drag) {
    if (app.canvas_cursor) drag_grip_to(app, *app.canvas_cursor, app.canvas_size);
    end_grip_drag(app);
    media::place_media_viewers_quietly(app);
    return std::nullopt;
  }
  if (app.canvas_cursor) {
    // A press on a grip takes it only as a drag (the pointer moves with the button held) or as a
    // click (the button let go where it went down): see follow_grip_press and release_grip_press.
    // Its entity counts as clicked, so that a second click on a marker's grip opens the marker.
    if (const std::optional<ScreenGrip> grip = hit_grip(app, *app.canvas_cursor, app.canvas_size)) {
      app.grip_press = GripPress{grip->handle, grip->index, grip->world, grip->moves_whole, *app.canvas_cursor};
      return grip->handle;
    }
  }
  if (app.selection_corner) {
    const Size2 corner = *app.selection_corner;
    app.selection_corner.reset();
    app.selection_band.reset();
    if (!app.canvas_cursor) return std::nullopt;
    const Size2 cursor = *app.canvas_cursor;
    if (std::fabs(cursor[0] - corner[0]) >= kMinimumWindow && std::fabs(cursor[1] - corner[1]) >= kMinimumWindow) {
      install_selection(app, picked_handles(window_select(app, corner, cursor, app.canvas_size)));
    } else {
      app.scene->clear_selection();
    }
    return std::nullopt;
  }
  if (!app.canvas_cursor) return std::nullopt;
  if (const std::optional<EntityPick> hit = pick_entity(app, *app.canvas_cursor, app.canvas_size, false)) {
    install_selection(app, {hit->handle});
    return hit->handle;
  }
  app.selection_corner = *app.canvas_cursor;
  app.selection_band.reset();
  return std::nullopt;
}

Task handle_canvas_press(PreviewerApp& app) {
  // A press in the drawing area only closes an open row menu of the circuit table.
  if (app.circuit_panel.menu_open) return Task::ready(message::Circuit{circuit_message::CloseMenu{}});
  if (app.origin_pick_active) return Task::ready(message::OriginPicked{app.canvas_size});
  if (app.circuit_marking_active) return Task::ready(message::Circuit{circuit_message::PickText{}});
  if (app.media_pick_url) {
    marker_pick_press(app);
    return Task::none();
  }
  if (app.media_insert_url) return media::insert_media_attachment(app).value_or(Task::none());
  if (app.serial_placement) return serial::serial_canvas_press(app).value_or(Task::none());
  if (path::pick_mode_active(app)) {
    path::pick_mode_press(app);
    return Task::none();
  }
  if (app.batch_point_active) {
    path::insert_line_numbers(app, app.canvas_size);
    return Task::none();
  }
  if (app.path_drawing) {
    return Task::ready(message::Path{path_message::AddPoint{app.canvas_size[0], app.canvas_size[1]}});
  }
  if (app.position_pick_active) return Task::ready(message::EnterOneToOne{app.canvas_size});
  // A second click on an attachment marker opens its viewer, wherever the marker's grips lie.
  const auto now = std::chrono::steady_clock::now();
  if (const std::optional<Handle> marker = marker_clicked_twice(app, now)) {
    cancel_grip_drag(app);
    app.last_marker_click.reset();
    install_selection(app, {*marker});
    return media::open_media_viewer(app, *marker);
  }
  return media::media_marker_clicked(app, selection_press(app), now);
}

Task handle_canvas_release(PreviewerApp& app) {
  if (release_grip_press(app, app.canvas_cursor, app.canvas_size)) {
    media::place_media_viewers_quietly(app);
    return Task::none();
  }
  // A press that started a window and was dragged away ends the window where it is let go; a click
  // without a drag keeps the window open for a second click.
  const std::optional<Size2> corner = pending_window_corner(app);
  if (!corner || !app.canvas_cursor) return Task::none();
  const Size2 cursor = *app.canvas_cursor;
  if (std::fabs(cursor[0] - (*corner)[0]) < kMinimumWindow && std::fabs(cursor[1] - (*corner)[1]) < kMinimumWindow) {
    return Task::none();
  }
  return handle_canvas_press(app);
}

}  // namespace vorn::previewer
