/*
 * Finds the grip under a press by scanning the overlay's markers for the nearest one in reach,
 * then refuses it if its entity cannot be edited.
 */
#include "previewer/edit_ops/visible_grips.hpp"

#include "previewer/view_overlay_cache.hpp"

namespace vorn::previewer {
namespace {

// How near a press must come to a grip, in pixels.
constexpr float kGripReach = 8.0f;

}  // namespace

std::optional<ScreenGrip> hit_grip(PreviewerApp& app, Size2 cursor, Size2 canvas) {
  if (!app.scene || !(canvas[0] > 0.0f) || !(canvas[1] > 0.0f)) return std::nullopt;
  const panels::GripMarkers markers = panels::view_overlay_cache(app, canvas[0], canvas[1]);
  const panels::GripMarker* best = nullptr;
  float best_distance = 0.0f;
  for (const panels::GripMarker& marker : *markers) {
    const float dx = marker.screen[0] - cursor[0];
    const float dy = marker.screen[1] - cursor[1];
    // Squared pixels, compared with 64: a grip 6 and 5 px away gives 61 and is in reach, one 6 and
    // 6 px away gives 72 and is not.
    const float distance = dx * dx + dy * dy;
    if (distance > kGripReach * kGripReach) continue;
    if (!best || distance < best_distance) {
      best = &marker;
      best_distance = distance;
    }
  }
  // Tested after the choice, so a refused nearest grip ends the search and a farther one is not
  // taken in its place.
  if (!best || app.scene->is_on_locked_layer(best->handle) || !app.scene->document.get_entity_shared(best->handle)) {
    return std::nullopt;
  }
  return ScreenGrip{best->handle, best->grip, best->world, {best->screen[0], best->screen[1]}, best->kind == 1};
}

}  // namespace vorn::previewer
