#include "previewer/edit_ops/grip_drag.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include "previewer/edit_ops/undo_steps.hpp"
#include "previewer/edit_ops/world_pick.hpp"
#include "scene/view/preview_overlay.hpp"

namespace vorn::previewer {
namespace {

using zaruziru::Handle;

// The handles left out of the cached drawing while their entity is dragged.
constexpr std::size_t kDraggedSet = 0;
// A press on a grip becomes a drag once the pointer is this far from where it went down, in either
// direction; nearer, the press is still a click (the selection window's own rule).
constexpr float kDragStartPixels = 3.0f;

void after_grip_change(PreviewerApp& app) {
  app.view_generation += 1;
  app.preview_overlay.reset();
}

// Back in the cached drawing, without a preview.
void release_dragged(PreviewerApp& app, Handle handle) {
  app.scene->skipped_handles[kDraggedSet].erase(handle);
  app.scene->build_drag_fills({});
  scene::clear_preview_overlay(*app.scene, app.views);
  app.scene->invalidate_handles({{handle, scene::ChangeKind::Modified}});
}

void finish(PreviewerApp& app) {
  app.snap_hit.reset();
  app.object_snap.base_point.reset();
  after_grip_change(app);
}

}  // namespace

bool grab_grip(PreviewerApp& app, Handle handle, std::uint64_t index, const std::array<double, 3>& point,
               bool moves_whole) {
  zaruziru::EntityPtr entity = app.scene->document.get_entity_shared(handle);
  if (!entity || app.scene->is_on_locked_layer(handle)) return false;
  // The direction grip of a ray or construction line is marked as one that moves the whole line,
  // yet it turns the line towards the pointer: it needs the point itself, a displacement would be
  // ignored.
  const zaruziru::EntityKind kind = entity->kind();
  const bool aims_line = index == 1 && (kind == zaruziru::EntityKind::Ray || kind == zaruziru::EntityKind::XLine);
  app.grip_drag = GripDrag{handle, index, point, point, std::move(entity), moves_whole && !aims_line, false};
  after_grip_change(app);
  return true;
}

void drag_held_grip(PreviewerApp& app, const std::array<double, 3>& target) {
  if (!app.grip_drag) return;
  GripDrag& drag = *app.grip_drag;
  const double dx = target[0] - drag.last_applied[0];
  const double dy = target[1] - drag.last_applied[1];
  const double dz = target[2] - drag.last_applied[2];
  // Snaps perpendicular and tangent to other entities are taken from where the grip was grabbed.
  app.object_snap.base_point = {static_cast<float>(drag.grabbed[0]), static_cast<float>(drag.grabbed[1]),
                                static_cast<float>(drag.grabbed[2])};
  if (dx * dx + dy * dy + dz * dz <= 1e-24) return;
  scene::Scene& scene = *app.scene;
  if (!drag.moved) {
    begin_undo_step(app);
    drag.before = scene.document.get_entity_shared(drag.handle);
    scene.skipped_handles[kDraggedSet].insert(drag.handle);
    scene.invalidate_handles({{drag.handle, scene::ChangeKind::Modified}});
    drag.moved = true;
  }
  const scene::GripMove move = drag.moves_whole ? scene::GripMove{true, {dx, dy, dz}} : scene::GripMove{false, target};
  scene.apply_entity_edit(drag.handle, drag.index, move);
  scene.reload_entity(drag.handle);
  const std::vector<Handle> dragged{drag.handle};
  scene.build_drag_fills(dragged);
  scene::set_preview_items(scene, app.views, scene.collect_handle_wires(dragged));
  drag.last_applied = target;
  after_grip_change(app);
}

void drag_grip_to(PreviewerApp& app, Size2 cursor, Size2 canvas) {
  if (!app.grip_drag) return;
  const std::array<double, 3>& grabbed = app.grip_drag->grabbed;
  app.object_snap.base_point = {static_cast<float>(grabbed[0]), static_cast<float>(grabbed[1]),
                                static_cast<float>(grabbed[2])};
  const std::optional<WorldPick> pick = pick_world_point(app, cursor, canvas);
  if (!pick) return;
  app.snap_hit = pick->snap;
  drag_held_grip(app, pick->target());
}

void follow_grip_press(PreviewerApp& app, Size2 cursor, Size2 canvas) {
  if (!app.grip_press) return;
  const float dx = cursor[0] - app.grip_press->pressed_at[0];
  const float dy = cursor[1] - app.grip_press->pressed_at[1];
  if (std::fabs(dx) < kDragStartPixels && std::fabs(dy) < kDragStartPixels) return;
  const GripPress press = *std::exchange(app.grip_press, std::nullopt);
  if (!grab_grip(app, press.handle, press.index, press.world, press.moves_whole)) return;
  app.grip_drag->held_by_press = true;
  drag_grip_to(app, cursor, canvas);
}

bool release_grip_press(PreviewerApp& app, std::optional<Size2> cursor, Size2 canvas) {
  if (std::optional<GripPress> press = std::exchange(app.grip_press, std::nullopt)) {
    grab_grip(app, press->handle, press->index, press->world, press->moves_whole);
    return true;
  }
  if (!app.grip_drag || !app.grip_drag->held_by_press) return false;
  if (cursor) drag_grip_to(app, *cursor, canvas);
  end_grip_drag(app);
  return true;
}

void end_grip_drag(PreviewerApp& app) {
  std::optional<GripDrag> drag = std::exchange(app.grip_drag, std::nullopt);
  if (drag && drag->moved) {
    release_dragged(app, drag->handle);
    record_undo_step(app);
  }
  finish(app);
}

bool cancel_grip_drag(PreviewerApp& app) {
  const bool pressed = std::exchange(app.grip_press, std::nullopt).has_value();
  std::optional<GripDrag> drag = std::exchange(app.grip_drag, std::nullopt);
  if (!drag) return pressed;
  if (drag->moved) {
    // Everything the drag touched goes back, a dimension's geometry block the edit dropped among
    // it: the drag's log is made into an entry of a history of its own and undone there.
    scene::Scene& scene = *app.scene;
    scene.skipped_handles[kDraggedSet].erase(drag->handle);
    scene.build_drag_fills({});
    scene::clear_preview_overlay(scene, app.views);
    EditHistory discarded;
    if (commit_edit_to_history(scene, discarded, app.saved_selection)) discarded.undo(scene);
    scene.invalidate_handles({{drag->handle, scene::ChangeKind::Modified}});
    app.saved_selection.reset();
    scene.change_log.reset();
  }
  finish(app);
  return true;
}

}  // namespace vorn::previewer
