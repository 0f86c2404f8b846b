/*
 * Carries out the commands that move or rearrange the view: fitting, wheel zoom, middle-button
 * pan, and expanding or restoring viewports. Handlers change the camera or layout in app.views,
 * then raise the scene's view_revision and place the media viewers again, so that both follow the
 * new view. A pan starts in handle_pan_pressed, which sets the anchor and scale that
 * pan_to_pointer then uses for each move. The app's active_viewport has to be kept in step with
 * the view whenever the layout changes.
 */
#include "previewer/view_commands.hpp"

#include <array>
#include <chrono>

#include "zaruziru/trace/perf_trace.hpp"
#include "previewer/edit_ops/canvas_press.hpp"
#include "previewer/fitted_view.hpp"
#include "previewer/media_panel.hpp"
#include "previewer/calibration.hpp"
#include "previewer/viewport_mosaic.hpp"
#include "previewer/path_panel.hpp"
#include "previewer/window_messages.hpp"
#include "scene/camera_ops/zoom_extents.hpp"
#include "scene/camera_ops/zoom_variants.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"
#include "scene/viewport_navigation/wheel_zoom.hpp"

namespace vorn::previewer {
namespace {

// Two middle presses closer than this fit the drawing.
constexpr std::int64_t kDoubleMiddlePressMs = 300;

// Resets the same four fields as end_pan in update.cpp, but without the follow-up work, which the
// callers here do themselves. A new pan field has to be added in both places.
void end_pan_state(PreviewerApp& app) {
  app.pan_viewport = 0;
  app.pan_anchor.reset();
  app.pan_scale = 1.0;
  app.panning = false;
}

// An expanded cell back into its mosaic; false when none was expanded.
bool restore_tile_layout(PreviewerApp& app) {
  if (!app.panels.expanded_mosaic) return false;
  restore_expanded_mosaic(app);
  // Read after the restore, because the view's active index belongs to the mosaic only once that
  // is back.
  app.active_viewport = app.views.view.active_viewport;
  app.scene->view_revision += 1;
  return true;
}

}  // namespace

Task handle_zoom_extents(PreviewerApp& app) {
  // Without a loaded drawing there is nothing to fit, and only the media viewers are placed.
  if (std::holds_alternative<load_status::Loaded>(app.load_status)) {
    // With the mosaic on, the fit frames the drawing across the whole grid of cells.
    const std::uint64_t before = app.views.view.viewport_generation;
    if (app.views.view.mosaic_on) {
      scene::zoom_extents_mosaic(*app.scene, app.views);
    } else {
      scene::zoom_extents(*app.scene, app.views);
    }
    // The generation tells whether the fit did anything. If it is unchanged, the true-size report
    // stays valid and no room is made for the panel.
    if (app.views.view.viewport_generation != before) {
      app.scene->view_revision += 1;
      forget_true_size_report(app);
      fit_leaving_panel_room(app);
    }
  }
  media::place_media_viewers_quietly(app);
  return Task::none();
}

void note_navigation_gesture(const scene::Scene& scene, scene::DrawingViews& views, scene::NavigationMode op,
                             std::chrono::steady_clock::time_point start) {
  // With tracing off this returns before any work, and nav_perf keeps its value.
  if (!zaruziru::perf_enabled()) return;
  const bool model = scene.layout_name == "Model";
  scene::NavPerfSample sample;
  sample.op = op;
  sample.space = model ? "Model" : "Paper";
  // The Model layout gives MODEL; a paper layout gives MSPACE while one of its viewports is active
  // and PSPACE otherwise.
  sample.mode = model ? "MODEL" : (scene.active_viewport ? "MSPACE" : "PSPACE");
  sample.started = start;
  // Measures from the gesture's arrival to this call, which is why the callers take the time in
  // their first line and call here after the camera has moved.
  sample.input_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // A sample no frame has shown yet gives way to the newer gesture.
  views.nav_perf = sample;
}

Task handle_canvas_scrolled(PreviewerApp& app, const message::CanvasScrolled& scrolled) {
  const auto received = std::chrono::steady_clock::now();
  app.canvas_size = scrolled.area;
  app.hover_probe.reset();
  app.scene->set_focus_handle(std::nullopt);
  const auto [width, height] = app.canvas_size;
  // Without a cursor on the canvas the zoom is centred on the active viewport.
  const std::array<float, 2> point =
      app.canvas_cursor ? std::array<float, 2>{(*app.canvas_cursor)[0], (*app.canvas_cursor)[1]}
                        : scene::active_viewport_center(app.views.view, app.scene->layout_name, width, height);
  // During a pan the panned viewport is handed over, so that the zoom can stay with it when the
  // cursor is over a neighbouring cell.
  const std::optional<std::size_t> held = app.panning ? std::optional(app.pan_viewport) : std::nullopt;
  const scene::WheelZoomResult zoomed =
      scene::zoom_tile_at_cursor(app.views.view, app.scene->layout_name, point[0], point[1], width, height,
                                 scene::kZoomStepsPerWheelNotch * scrolled.delta, held);
  if (!zoomed.handled) return Task::none();
  app.scene->view_revision += 1;
  forget_true_size_report(app);
  app.active_viewport = zoomed.index;
  note_navigation_gesture(*app.scene, app.views, scene::NavigationMode::Zoom, received);
  // While a pan runs the rubber band is left alone; end_pan brings it up to date afterwards.
  if (!app.panning && app.canvas_cursor && app.path_drawing) {
    path::follow_path_cursor(app, *app.canvas_cursor, app.canvas_size);
  }
  media::place_media_viewers_quietly(app);
  return Task::none();
}

Task handle_pan_pressed(PreviewerApp& app, std::chrono::steady_clock::time_point now) {
  // A second press after 299 ms counts as double, one after 300 ms does not. The last condition
  // rejects a time earlier than the stored one, whose negative difference would also be below the
  // limit.
  const bool double_press =
      app.last_middle_press && whole_ms_between(*app.last_middle_press, now) < kDoubleMiddlePressMs &&
      now >= *app.last_middle_press;
  app.last_middle_press = now;
  if (double_press) {
    // The first press of the pair has already started a pan, which must end before the fit, or the
    // fitted view would move with the pointer.
    end_pan_state(app);
    activate_viewport_under_cursor(app);
    // Fitting places the media viewers too.
    return handle_zoom_extents(app);
  }
  activate_viewport_under_cursor(app);
  const auto [width, height] = app.canvas_size;
  // One pixel of the pan stands for the view's height over the pixel height of the panned viewport.
  float pixels = 0.0f;
  if (app.canvas_cursor && width > 0.0f && height > 0.0f) {
    const std::optional<scene::ViewportPlacement> under = scene::view_at_point(
        app.views.view, app.scene->layout_name, (*app.canvas_cursor)[0], (*app.canvas_cursor)[1], width, height);
    if (under) pixels = under->rect[3];
  }
  // Covers a missing cursor, an empty canvas and a point outside any viewport. The negated test
  // also catches a NaN height.
  if (!(pixels > 0.0f)) pixels = scene::active_viewport_rect(app.views.view, app.scene->layout_name, width, height)[3];
  // A pan shows no hover: the highlight goes with the press, so that the drag's frames move the
  // drawing alone.
  app.hover_probe.reset();
  app.scene->set_focus_handle(std::nullopt);
  // Taken after the viewport under the cursor has had its chance to become the active one.
  app.pan_viewport = app.active_viewport;
  app.pan_anchor = app.canvas_cursor;
  // A viewport 800 pixels high gives 800, so a drag of 80 pixels moves the view by a tenth of its
  // height. The lower bound of 1 keeps a collapsed viewport from giving a zero scale.
  app.pan_scale = pixels > 1.0f ? static_cast<double>(pixels) : 1.0;
  app.panning = true;
  media::place_media_viewers_quietly(app);
  return Task::none();
}

void pan_to_pointer(PreviewerApp& app, Size2 pointer) {
  const auto received = std::chrono::steady_clock::now();
  // A pan begun without a known cursor has no anchor; the first move only sets it, and the drawing
  // does not jump.
  if (!app.pan_anchor) {
    app.pan_anchor = pointer;
    return;
  }
  const float dx = pointer[0] - (*app.pan_anchor)[0];
  const float dy = pointer[1] - (*app.pan_anchor)[1];
  app.views.view.camera.pan_pixels(dx, dy, static_cast<float>(app.pan_scale));
  // The mosaic's cells stay one picture.
  if (app.views.view.mosaic_on) scene::sync_mosaic_views(app.views.view);
  app.scene->view_revision += 1;
  // The anchor moves along, so each event adds only its own distance: from 100 to 110 and then to
  // 115 gives steps of 10 and 5.
  app.pan_anchor = pointer;
  if (dx == 0.0f && dy == 0.0f) return;
  note_navigation_gesture(*app.scene, app.views, scene::NavigationMode::Pan, received);
  media::place_media_viewers_quietly(app);
}

Task handle_activate_viewport(PreviewerApp& app) {
  if (!app.position_pick_active) activate_viewport_under_cursor(app);
  return Task::none();
}

void clear_selection_window(PreviewerApp& app) {
  app.selection_corner.reset();
  app.selection_band.reset();
}

bool viewport_commands_blocked(const PreviewerApp& app) { return app.in_interactive_mode() || app.grip_drag.has_value(); }

Task handle_restore_viewports(PreviewerApp& app) {
  if (viewport_commands_blocked(app)) return Task::none();
  clear_selection_window(app);
  // An expanded cell goes back first, so that the reset to one cell below starts from the full
  // mosaic and no stored layout is left over.
  restore_tile_layout(app);
  scene::set_mosaic_grid(app.views.view, 1, 1);
  app.views.view.mosaic_on = false;
  app.views.view.mosaic_gap_x = app.views.view.mosaic_gap_y = 0.0;
  app.views.view.bump_generation();
  app.scene->view_revision += 1;
  // The rows and columns fields keep what was typed, and nothing is saved.
  app.grid_rows = app.grid_cols = 1;
  app.active_viewport = 0;
  app.status_text = app.ui_text.get("message.singleViewport");
  media::place_media_viewers_quietly(app);
  return Task::none();
}

Task handle_focus_viewport(PreviewerApp& app) {
  if (viewport_commands_blocked(app)) return Task::none();
  clear_selection_window(app);
  // Works as a toggle: an expanded cell is put back, and only when there was none is the active
  // one expanded.
  if (!restore_tile_layout(app)) {
    app.panels.expanded_mosaic =
        scene::maximize_model_viewport(app.views.view, app.scene->layout_name, app.views.view.active_index());
    // An empty result means no cell was expanded, so the index and the revision stay as they were.
    if (app.panels.expanded_mosaic) {
      app.active_viewport = 0;
      app.scene->view_revision += 1;
    }
  }
  app.hover_probe.reset();
  app.scene->set_focus_handle(std::nullopt);
  app.preview_overlay.reset();
  end_pan_state(app);
  media::place_media_viewers_quietly(app);
  return Task::none();
}

}  // namespace vorn::previewer
