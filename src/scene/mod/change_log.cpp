// The log of one operation's touched entities and objects, from which the application makes an
// undo step: the state before of each, once per handle, in the order of first touch, and the
// tables as they were before the operation changed them. An entity's
// state before is a reference to its shared value (the Document copies before it changes a shared
// entity), an object's a copy.

#include "scene/mod/scene.hpp"

namespace vorn::scene {

void Scene::begin_change_log() { change_log = ChangeLog{}; }

void Scene::log_changed_handle(Handle h, zaruziru::EntityPtr previous) {
  if (!change_log) return;
  if (change_log->previous_entities.contains(h)) return;
  change_log->entity_handles.push_back(h);
  change_log->previous_entities.emplace(h, std::move(previous));
}

void Scene::log_changed_object(Handle h, zaruziru::ObjectPtr previous) {
  if (!change_log) return;
  if (change_log->previous_objects.contains(h)) return;
  change_log->object_handles.push_back(h);
  change_log->previous_objects.emplace(h, std::move(previous));
}

void Scene::log_tables() {
  if (!change_log || change_log->previous_tables) return;
  change_log->previous_tables = std::make_shared<const TableState>(table_state(document));
}

TableState table_state(const zaruziru::Document& document) {
  return TableState{document.block_records, document.layers, document.linetypes, document.text_styles,
                    document.dim_styles};
}

void restore_table_state(zaruziru::Document& document, const TableState& state) {
  document.block_records = state.block_records;
  document.layers = state.layers;
  document.linetypes = state.linetypes;
  document.text_styles = state.text_styles;
  document.dim_styles = state.dim_styles;
}

DrainedChangeLog drain_to_vec(ChangeLog log) {
  DrainedChangeLog out;
  for (Handle h : log.entity_handles) {
    auto it = log.previous_entities.find(h);
    out.entities.emplace_back(h, it == log.previous_entities.end() ? nullptr : std::move(it->second));
  }
  for (Handle h : log.object_handles) {
    auto it = log.previous_objects.find(h);
    out.objects.emplace_back(h, it == log.previous_objects.end() ? nullptr : std::move(it->second));
  }
  return out;
}

}  // namespace vorn::scene
