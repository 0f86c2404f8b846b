#include "previewer/edit_ops/visible_grips.hpp"

#include <algorithm>

#include "scene/modify/grip_list.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::previewer {
namespace {

// How near a press must come to a grip, in pixels.
constexpr float kGripReach = 8.0f;

}  // namespace

std::vector<ScreenGrip> visible_grips(PreviewerApp& app, Size2 point, Size2 canvas) {
  std::vector<ScreenGrip> out;
  if (!(canvas[0] > 0.0f) || !(canvas[1] > 0.0f)) return out;
  scene::pull_live_camera(*app.scene, app.views);
  const std::optional<scene::ViewportPlacement> placement =
      scene::view_at_point(app.views.view, app.scene->layout_name, point[0], point[1], canvas[0], canvas[1]);
  if (!placement) return out;
  const ViewportRect rect{0.0f, 0.0f, placement->rect[2], placement->rect[3]};
  std::vector<Handle> selected(app.scene->selected_handles.begin(), app.scene->selected_handles.end());
  std::sort(selected.begin(), selected.end());
  for (const Handle h : selected) {
    const zaruziru::AnyEntity* entity = app.scene->document.get_entity(h);
    if (!entity) continue;
    for (const entities::GripPoint& grip : modify::grip_points_in_world(*entity)) {
      const auto screen = placement->view.world_to_screen(grip.position, rect);
      if (!screen) continue;
      out.push_back(ScreenGrip{h, grip.index, {grip.position.x, grip.position.y, grip.position.z},
                               {(*screen)[0] + placement->rect[0], (*screen)[1] + placement->rect[1]},
                               grip.drag_by_offset});
    }
  }
  return out;
}

std::optional<ScreenGrip> hit_grip(PreviewerApp& app, Size2 cursor, Size2 canvas) {
  std::optional<ScreenGrip> best;
  float best_distance = 0.0f;
  for (const ScreenGrip& grip : visible_grips(app, cursor, canvas)) {
    const float dx = grip.screen[0] - cursor[0];
    const float dy = grip.screen[1] - cursor[1];
    const float distance = dx * dx + dy * dy;
    if (distance > kGripReach * kGripReach) continue;
    if (!best || distance < best_distance) {
      best = grip;
      best_distance = distance;
    }
  }
  if (!best || app.scene->is_on_locked_layer(best->handle) || !app.scene->document.get_entity_shared(best->handle)) {
    return std::nullopt;
  }
  return best;
}

}  // namespace vorn::previewer
