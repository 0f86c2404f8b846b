/*
 * Records each drawing edit as one history entry and replays entries backwards or forwards.
 * begin_edit opens the scene's change log, and commit_edit_to_history turns what was logged into
 * an entry holding both sides of each change. EditHistory moves entries between its undo and redo
 * lists, while apply_history_entry writes one side back into the scene. Without an open log a
 * commit pushes nothing, so begin_edit has to come before the edit.
 */
#include "previewer/edit_history.hpp"

#include <algorithm>
#include <cstdint>

#include "scene/modify/undo_refresh_scope.hpp"

namespace vorn::previewer {

using zaruziru::Handle;

void EditHistory::trim() {
  // On a fresh history the eleventh push drops entry 1 and sets base_ to 1, so ten undos end at
  // position 1, not 0.
  while (undo_.size() > kUndoLimit) {
    // Undoing everything that is left now ends at the state the dropped entry led to.
    base_ = undo_.front().state;
    undo_.pop_front();
  }
}

void EditHistory::push(HistoryEntry entry) {
  redo_.clear();
  // Numbers are not reused: after pushes 1 and 2 and one undo, position() is 1, and the next push
  // gets 3, because 2 named a different drawing.
  entry.state = ++last_state_;
  ++steps_;
  undo_.push_back(std::move(entry));
  trim();
}

bool EditHistory::undo(scene::Scene& scene) {
  if (undo_.empty()) return false;
  HistoryEntry entry = std::move(undo_.back());
  undo_.pop_back();
  apply_history_entry(scene, entry, HistoryDirection::Undo);
  // Counts up on an undo too, so steps() grows even where position() returns to an earlier value.
  ++steps_;
  redo_.push_back(std::move(entry));
  return true;
}

bool EditHistory::redo(scene::Scene& scene) {
  if (redo_.empty()) return false;
  HistoryEntry entry = std::move(redo_.back());
  redo_.pop_back();
  apply_history_entry(scene, entry, HistoryDirection::Redo);
  ++steps_;
  undo_.push_back(std::move(entry));
  trim();
  return true;
}

void EditHistory::clear() {
  undo_.clear();
  redo_.clear();
  // A fresh number keeps the position after a clear different from every earlier one; steps_ runs
  // on.
  base_ = ++last_state_;
}

std::vector<Handle> sorted_selection(const scene::Scene& scene) {
  std::vector<Handle> handles(scene.selected_handles.begin(), scene.selected_handles.end());
  std::sort(handles.begin(), handles.end());
  return handles;
}

void apply_history_entry(scene::Scene& scene, const HistoryEntry& entry, HistoryDirection direction) {
  const bool undo = direction == HistoryDirection::Undo;
  for (const ObjectRevision& change : entry.object_changes) {
    const zaruziru::ObjectPtr& side = undo ? change.before : change.after;
    if (!side) {
      scene.document.remove_object(change.handle);
    } else {
      // A copy goes in, so that a later edit of the document never changes the history's copy.
      scene.document.remove_object(change.handle);
      scene.document.insert_object(side->clone());
    }
  }
  const std::vector<scene::EntityChange> touched = scene.apply_entity_changes(entry.entity_changes, undo);
  // The tables go back after the entities: their block records list the entities as they were.
  if (const auto& tables = undo ? entry.tables_before : entry.tables_after) {
    scene::restore_table_state(scene.document, *tables);
    scene.mark_document_changed();
  }
  for (const auto& [handle, kind] : touched) scene.reload_entity(handle);
  if (!touched.empty()) {
    // An entity of a block definition shows in every reference of the block: those need every cache
    // derived from the document renewed, not only the entity's own.
    std::vector<modify::HandleChange> changes;
    changes.reserve(touched.size());
    for (const auto& [handle, kind] : touched) changes.emplace_back(handle, static_cast<std::uint8_t>(kind));
    if (modify::touches_block_definition(scene.document, changes)) {
      scene.mark_document_changed();
    } else {
      scene.invalidate_handles(touched);
    }
  }
  const std::vector<Handle>& selection = undo ? entry.selection_before : entry.selection_after;
  scene.set_selected_handles(scene::HandleSet(selection.begin(), selection.end()));
  // The focus is not part of an entry, so it is dropped when this step took its entity out of the
  // drawing.
  if (scene.focus_handle && scene.document.get_entity(*scene.focus_handle) == nullptr) scene.set_focus_handle(std::nullopt);
}

void begin_edit(scene::Scene& scene, std::optional<std::vector<Handle>>& saved_selection) {
  // A log still open from an uncommitted edit is discarded, so its changes stay out of the next
  // entry.
  scene.change_log.reset();
  saved_selection = sorted_selection(scene);
  scene.begin_change_log();
}

bool commit_edit_to_history(scene::Scene& scene, EditHistory& history, std::optional<std::vector<Handle>>& saved_selection) {
  std::vector<Handle> before = std::move(saved_selection).value_or(std::vector<Handle>{});
  saved_selection.reset();
  if (!scene.change_log) return false;
  scene::ChangeLog log = std::move(*scene.change_log);
  scene.change_log.reset();
  // An edit that changed only the selection makes no entry and so leaves the redo list intact.
  if (log.entity_handles.empty() && log.object_handles.empty() && !log.previous_tables) return false;
  HistoryEntry entry;
  if (log.previous_tables) {
    entry.tables_before = std::move(log.previous_tables);
    entry.tables_after = std::make_shared<const scene::TableState>(scene::table_state(scene.document));
  }
  scene::DrainedChangeLog drained = scene::drain_to_vec(std::move(log));
  for (auto& [h, before_entity] : drained.entities) {
    // The after side is read from the document now, so the commit must follow the last change of
    // the edit.
    entry.entity_changes.push_back(scene::EntityRevision{h, std::move(before_entity), scene.document.get_entity_shared(h)});
  }
  for (auto& [h, previous] : drained.objects) {
    const auto now = scene.document.objects.find(h);
    // Stays null when the edit removed the object; apply_history_entry takes a null side as a
    // removal.
    zaruziru::ObjectPtr after;
    if (now != scene.document.objects.end() && now->second) after = now->second->clone();
    if (previous) previous = previous->clone();
    entry.object_changes.push_back(ObjectRevision{std::move(previous), h, std::move(after)});
  }
  entry.selection_before = std::move(before);
  entry.selection_after = sorted_selection(scene);
  history.push(std::move(entry));
  return true;
}

}  // namespace vorn::previewer
