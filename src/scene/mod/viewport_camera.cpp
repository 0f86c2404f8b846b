/*
 * Turns a stored viewport record into a camera, and falls back to a view around the drawing when
 * the record gives no camera or one that looks past it. The first camera is returned at once
 * unless its target lies at the origin and its centre does not; then its rectangle must touch a
 * reference box. The fallback replaces target, centre and height but keeps direction, twist and
 * lens.
 */
#include "scene/mod/viewport_camera.hpp"

#include <algorithm>
#include <cmath>

#include "zaruziru/entities/records/views.hpp"
#include "scene/viewport_navigation/view_from_direction.hpp"

namespace vorn::scene {

std::optional<ViewCamera> viewport_camera(const Scene& scene, zaruziru::Handle handle) {
  const auto* vp = scene.document.get_entity_as<zaruziru::Viewport>(handle);
  if (!vp) return std::nullopt;
  StoredView stored;
  stored.direction = {vp->view_direction.x, vp->view_direction.y, vp->view_direction.z};
  stored.target = {vp->view_target.x, vp->view_target.y, vp->view_target.z};
  stored.centre = {vp->view_center.x, vp->view_center.y};
  stored.height = std::fabs(vp->view_height);
  stored.twist = vp->twist_angle;
  stored.perspective = vp->status_flags[1];
  stored.lens_length = vp->lens_length;
  std::optional<ViewCamera> camera = view_from_direction(stored);

  const bool target_elsewhere = std::fabs(stored.target[0]) > 1e-6 || std::fabs(stored.target[1]) > 1e-6;
  const bool centre_at_origin = std::fabs(stored.centre[0]) <= 1e-6 && std::fabs(stored.centre[1]) <= 1e-6;
  if (camera && (target_elsewhere || centre_at_origin)) return camera;

  // The reference box: the model-space extents, else a square around the drawing's centre.
  const float radius = std::max(scene.view_half_height, 1.0f);
  std::array<double, 2> centre = scene.view_center;
  std::array<double, 4> box{centre[0] - radius, centre[1] - radius, centre[0] + radius, centre[1] + radius};
  if (scene.extents_cache) {
    const auto& e = *scene.extents_cache;
    // Picks x and y of the two corners and leaves out z at indices 2 and 5.
    box = {e[0], e[1], e[3], e[4]};
    if (centre[0] == 0.0 && centre[1] == 0.0) centre = {(box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0};
  }
  if (camera) {
    const double half_h = stored.height / 2.0;
    // Width follows from the aspect ratio: a 200 by 100 viewport with view height 50 gives half_w
    // 50 and half_h 25.
    const double half_w = std::max(vp->width / std::max(vp->height, 1.0), 1e-9) * stored.height / 2.0;
    const double cx = camera->target.x, cy = camera->target.y;
    if (cx - half_w <= box[2] && cx + half_w >= box[0] && cy - half_h <= box[3] && cy + half_h >= box[1]) return camera;
  }
  StoredView fallback = stored;
  fallback.target = {centre[0], centre[1], stored.target[2]};
  fallback.centre = {0.0, 0.0};
  // Twice the radius plus five percent margin: radius 10 gives 21.
  fallback.height = static_cast<double>(radius) * 2.0 * 1.05;
  return view_from_direction(fallback);
}

}  // namespace vorn::scene
