/*
 * Turns a cursor position into a point on the drawing plane of the viewport beneath it, with an
 * object snap where one is found. The work between runs in coordinates relative to that viewport,
 * and the snap's screen positions are shifted back to the drawing area at the end.
 */
#include "previewer/edit_ops/world_pick.hpp"

#include <span>

#include "scene/view/drawing_views.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::previewer {
namespace {

void shift(std::array<float, 2>& point, float dx, float dy) {
  point[0] += dx;
  point[1] += dy;
}

}  // namespace

std::optional<WorldPick> pick_world_point(PreviewerApp& app, Size2 cursor, Size2 canvas) {
  // Written as a negated comparison so that a NaN size is refused along with zero and negative
  // ones.
  if (!(canvas[0] > 0.0f) || !(canvas[1] > 0.0f)) return std::nullopt;
  app.canvas_cursor = cursor;
  scene::Scene& scene = *app.scene;
  // The camera of the viewport under the point, not the active one's.
  const std::optional<scene::ViewportPlacement> placement =
      scene::view_at_point(app.views.view, scene.layout_name, cursor[0], cursor[1], canvas[0], canvas[1]);
  if (!placement) return std::nullopt;
  const float origin_x = placement->rect[0];
  const float origin_y = placement->rect[1];
  // With the viewport's left edge at 300, a cursor at 450 becomes 150. The rectangle below
  // therefore starts at zero; giving it the viewport's origin would count the offset twice.
  const float x = cursor[0] - origin_x;
  const float y = cursor[1] - origin_y;
  const ViewportRect rect{0.0f, 0.0f, placement->rect[2], placement->rect[3]};
  const zaruziru::Vector3 plane = placement->view.screen_to_plane(x, y, rect);
  const Mat4f projection = placement->view.projection(rect);
  const zaruziru::Vector3 eye = placement->view.eye_position();

  WorldPick pick;
  pick.point = {plane.x, plane.y, plane.z};
  snap::SnapQuery query;
  query.plane_point = pick.point;
  query.cursor = {x, y};
  for (std::size_t c = 0; c < 4; ++c) {
    // Flattened with the first index running slowest: projection[1][2] lands in element 6.
    for (std::size_t r = 0; r < 4; ++r) query.view_projection[c * 4 + r] = projection[c][r];
  }
  query.eye = {eye.x, eye.y, eye.z};
  query.viewport = {0.0f, 0.0f, rect.width, rect.height};
  // The search runs over what the current space draws, through the pieces the interaction index
  // lists within twice the aperture of the pointer.
  const scene::ResidentBuild content = scene.ensure_current_space();
  // With no content for the space the snap stays empty and the pick keeps its plane point.
  if (content) {
    pick::PickView view;
    view.matrix = query.view_projection;
    view.origin = query.eye;
    view.viewport = query.viewport;
    // The overlay refresh sits inside the guarded call too, so an exception thrown there also
    // costs just the snap and not the pick.
    pick.snap = snap_or_none([&] {
      pick::InteractionOverlay overlay =
          scene.refresh_interaction_overlay(content, pick.point, view, 2.0f * app.object_snap.aperture, false);
      return snap::find_object_snap(app.object_snap, query, snap::InteractionHits::from_overlay(std::move(overlay)));
    });
  }
  if (pick.snap) {
    // Undoes the subtraction made for the query: a snap at 150 in a viewport starting at 300 is
    // reported at 450. The tracking positions are optional and are shifted where present.
    shift(pick.snap->screen, origin_x, origin_y);
    if (pick.snap->tracking_screen_a) shift(*pick.snap->tracking_screen_a, origin_x, origin_y);
    if (pick.snap->tracking_screen_b) shift(*pick.snap->tracking_screen_b, origin_x, origin_y);
  }
  return pick;
}

}  // namespace vorn::previewer
