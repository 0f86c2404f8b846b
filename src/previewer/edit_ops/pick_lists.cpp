/*
 * Turns presses and cursor moves of the pick modes into selection windows. A marker press that
 * hits no marker stores its point as the window's corner, cursor moves stretch the band from
 * there, and the next press selects through the window and empties it.
 */
#include "previewer/edit_ops/pick_lists.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "previewer/edit_ops/entity_pick.hpp"

namespace vorn::previewer {
namespace {

void band_to(PickWindow& window, Size2 cursor) {
  if (!window.corner) return;
  const Size2& c = *window.corner;
  // The band is a top-left point and a size, so it holds in whichever direction the cursor goes:
  // corner (50, 40) and cursor (20, 60) give {20, 40} and {30, 20}.
  window.band = std::array<Size2, 2>{Size2{std::min(c[0], cursor[0]), std::min(c[1], cursor[1])},
                                     Size2{std::fabs(cursor[0] - c[0]), std::fabs(cursor[1] - c[1])}};
}

}  // namespace

void marker_pick_press(PreviewerApp& app) {
  if (!app.canvas_cursor) return;
  const std::set<Handle> markers(app.media_marker_handles.begin(), app.media_marker_handles.end());
  std::vector<Handle> picked;
  if (app.marker_window.corner) {
    const Size2 corner = *app.marker_window.corner;
    // Emptied before the search, so a window that catches nothing still ends; the corner has to be
    // copied out first.
    app.marker_window = {};
    picked = picked_handles(window_select(app, corner, *app.canvas_cursor, app.canvas_size));
    std::erase_if(picked, [&](Handle h) { return !markers.contains(h); });
  } else {
    const std::optional<EntityPick> hit = pick_entity(app, *app.canvas_cursor, app.canvas_size, false);
    // An entity that is no marker counts as empty space and starts a window.
    if (!hit || !markers.contains(hit->handle)) {
      app.marker_window.corner = *app.canvas_cursor;
      app.marker_window.band.reset();
      return;
    }
    picked = {hit->handle};
  }
  app.scene->set_selected_handles(merge_selection(app.scene->selected_handles, picked, app.shift_held));
}

void update_pick_bands(PreviewerApp& app, Size2 cursor) {
  for (PickWindow* window : {&app.branch_window, &app.text_window, &app.batch_window, &app.marker_window}) {
    band_to(*window, cursor);
  }
}

bool pick_window_pending(const PreviewerApp& app) {
  return app.branch_window.corner || app.text_window.corner || app.batch_window.corner || app.marker_window.corner;
}

void clear_pick_windows(PreviewerApp& app) {
  app.branch_window = {};
  app.text_window = {};
  app.batch_window = {};
  app.marker_window = {};
}

}  // namespace vorn::previewer
