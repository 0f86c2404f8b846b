/*
 * Keeps the scene's derived data in step with edits of its document. An edit enters either as a
 * change of the whole document or as a list of handles. Both paths draw a new document stamp, drop
 * the caches the edit makes stale and end by pushing a record to the change history. The queries
 * at the end compare an older stamp with that history, so a holder of derived data can keep it
 * when the later edits did not concern it.
 */
#include <algorithm>
#include <utility>

#include "scene/mod/process_counters.hpp"
#include "scene/mod/scene.hpp"
#include "scene/mod/scene_loops.hpp"

namespace vorn::scene {

Scene::Scene() : Scene(zaruziru::Document()) {}

Scene::Scene(zaruziru::Document drawing) : document(std::move(drawing)) {
  model_viewports.push_back(ModelViewport{});
  document_stamp = draw_edit_stamp();
  geometry_stamp = draw_edit_stamp();
}

void Scene::mark_document_changed() {
  document_stamp = draw_edit_stamp();
  light_cache.clear();
  geometry_stamp = draw_edit_stamp();
  extents_cache.reset();
  // The wire lists are moved out before the memo is reset, so that letting go of them is left to
  // the pool instead of holding up this call.
  for (WireMemo* memo : {&memo_a_, &memo_b_}) {
    std::vector<std::shared_ptr<const void>> lists;
    lists.reserve(memo->wires.size());
    for (auto& [h, list] : memo->wires) lists.push_back(std::move(list));
    *memo = WireMemo{};
    release_on_pool(std::move(lists));
  }
  // The block content of the old state is of no more use: it is given back now, not while the next
  // build holds the new content beside it.
  space_content_cache_.clear();
  push_change_record(document_stamp, {}, true);
}

void Scene::invalidate_handles(const std::vector<EntityChange>& changes) {
  // A change that touches a light brings the light list up to date and drops the computed lights.
  const auto is_light = [this](Handle h) {
    const zaruziru::AnyEntity* e = document.get_entity(h);
    return e && e->kind() == zaruziru::EntityKind::Light;
  };
  bool lights = false;
  for (const auto& [h, kind] : changes) {
    lights = lights || is_light(h);
    // A removed light can no longer be looked up in the document, so the cached lists are searched
    // for its handle too.
    for (const auto& [key, list] : light_cache) lights = lights || std::find(list.begin(), list.end(), h) != list.end();
  }
  if (lights) {
    for (const auto& [h, kind] : changes) object_data.light_handles.insert(h, is_light(h));
    light_cache.clear();
  }
  document_stamp = draw_edit_stamp();
  // An added entity has no wires in the memos yet, so only the other kinds drop theirs.
  for (const auto& [h, kind] : changes)
    if (kind != ChangeKind::Added) drop_entity_wire_caches(h);
  extents_cache.reset();
  push_change_record(document_stamp, changes, false);
}

void Scene::drop_entity_wire_caches(Handle h) {
  memo_a_.wires.erase(h);
  memo_b_.wires.erase(h);
}

void Scene::push_change_record(std::uint64_t stamp, std::vector<EntityChange> changes, bool all) {
  // The pending flags are taken and emptied for every record, even a whole-document one, so they
  // cannot leak into the next edit.
  HandleMap<std::uint8_t> taken = std::move(removed_flags);
  removed_flags = {};
  ChangeRecord record;
  if (!all) {
    for (const auto& [h, kind] : changes)
      if (kind == ChangeKind::Removed)
        if (auto it = taken.find(h); it != taken.end()) record.removed_flags.emplace(h, it->second);
  }
  record.changes = std::move(changes);
  record.stamp = stamp;
  record.all = all;
  change_history.push(std::move(record));
}

std::optional<std::vector<EntityChange>> Scene::changes_since(std::uint64_t stamp) const {
  return change_history.changes_since(stamp);
}

bool Scene::stamp_is_current(std::uint64_t stamp) const {
  // Only image changes count here. A removed entity is judged by its recorded flags, and counts as
  // an image when it has none.
  return change_history.still_valid(stamp, document_stamp, [this](Handle h, ChangeKind kind, std::optional<std::uint8_t> flags) {
    if (kind == ChangeKind::Removed) return !flags || (*flags & removed_flag::kImage) != 0;
    return image_models.contains(h);
  });
}

bool Scene::handle_unchanged_since(std::uint64_t stamp) const {
  // The same test for wipeouts.
  return change_history.still_valid(stamp, document_stamp, [this](Handle h, ChangeKind kind, std::optional<std::uint8_t> flags) {
    if (kind == ChangeKind::Removed) return !flags || (*flags & removed_flag::kWipeout) != 0;
    const zaruziru::AnyEntity* e = document.get_entity(h);
    return e && e->kind() == zaruziru::EntityKind::Wipeout;
  });
}

bool Scene::text_unchanged_since(std::uint64_t stamp) const {
  return change_history.still_valid(stamp, document_stamp, [this](Handle h, ChangeKind kind, std::optional<std::uint8_t> flags) {
    if (kind == ChangeKind::Removed) return !flags || (*flags & removed_flag::kText) != 0;
    // An entity added or changed and gone since is passed over.
    const zaruziru::AnyEntity* e = document.get_entity(h);
    return e && may_carry_text(*e);
  });
}

}  // namespace vorn::scene
