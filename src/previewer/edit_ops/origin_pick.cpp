/*
 * Moves the drawing so that a point the user picks becomes its origin. Starting the pick selects
 * the entities the current space shows; the press that follows translates the selection by the
 * negated point as one undo step and then clears it. Both halves share origin_pick_active and the
 * scene's selection, which carries the entities from one to the other.
 */
#include "previewer/edit_ops/origin_pick.hpp"

#include <vector>

#include "previewer/edit_ops/scene_transform.hpp"
#include "previewer/edit_ops/undo_steps.hpp"
#include "previewer/edit_ops/world_pick.hpp"
#include "previewer/media_panel.hpp"
#include "previewer/named_commands.hpp"
#include "previewer/calibration.hpp"
#include "previewer/side_panel_pick.hpp"

namespace vorn::previewer {
namespace {

using zaruziru::Handle;

bool is_block_marker(const zaruziru::AnyEntity& entity) {
  return entity.kind() == zaruziru::EntityKind::Block || entity.kind() == zaruziru::EntityKind::BlockEnd;
}

// The entities of the current space that the scene shows under its annotation-scale settings, in
// document order.
std::vector<Handle> visible_space_handles(scene::Scene& scene) {
  std::vector<Handle> handles;
  // Without a block for the current space the list stays empty, which makes the caller call the
  // pick off.
  const std::optional<Handle> block = scene.current_space_block_handle();
  if (!block) return handles;
  const std::optional<Handle> scale = scene.active_annotation_scale();
  const bool show_all = scene.annotation_show_all();
  for (const zaruziru::EntityPtr& entity : scene.document.entities) {
    if (!entity || is_block_marker(*entity)) continue;
    if (scene.entity_passes_filters(*entity, *block, nullptr, scale, show_all)) handles.push_back(entity->handle());
  }
  return handles;
}

}  // namespace

Task handle_start_origin_pick(PreviewerApp& app) {
  if (app.scene->document.entity_count() == 0) return Task::none();
  refresh_scene(app);
  app.origin_pick_active = true;
  const std::vector<Handle> visible = visible_space_handles(*app.scene);
  // With nothing to move the mode is switched off again before the selection is touched, so a
  // later press is not taken for an origin.
  if (visible.empty()) {
    app.origin_pick_active = false;
    return Task::none();
  }
  app.scene->set_selected_handles(scene::HandleSet(visible.begin(), visible.end()));
  app.scene->selection_generation += 1;
  app.snap_hit.reset();
  return start_pick_task(app);
}

Task handle_origin_picked(PreviewerApp& app, Size2 area) {
  if (!app.origin_pick_active || !app.canvas_cursor) return Task::none();
  const std::optional<WorldPick> pick = pick_world_point(app, *app.canvas_cursor, area);
  // A press that finds no drawing point leaves the mode on, and the next press can try again.
  if (!pick) return Task::none();
  const snap::Point3d base = pick->target();
  const std::vector<Handle> selected = sorted_selection(*app.scene);
  begin_undo_step(app);
  // A pick at (100, 50, 0) moves by (-100, -50, 0), which brings that point to (0, 0, 0).
  transform_scene_entities(
      *app.scene, selected,
      entities::EntityTransform{entities::EntityTransform::Move{zaruziru::Vector3{-base[0], -base[1], -base[2]}}});
  app.scene->clear_selection();
  record_undo_step(app);
  app.origin_pick_active = false;
  app.snap_hit.reset();
  std::vector<Task> tasks;
  tasks.push_back(apply_true_size(app, area, static_cast<float>(app.view_scale), false));
  media::place_media_viewers_quietly(app);
  tasks.push_back(emit_pending_message(app));
  // The move is an edit like any other: the drawing is marked unsaved, and saving it is the user's.
  return Task::batch(std::move(tasks));
}

}  // namespace vorn::previewer
