/*
 * Gathers what the viewer keeps about a loaded document. A pass over the object map sorts handles
 * into local vectors by kind, a pass over the entities adds further lights, and the property
 * groups come from a walk of their own. The vectors are then moved into the result, so they must
 * not be read afterwards.
 */
#include "scene/inspector/object_property_list.hpp"

#include <algorithm>
#include <unordered_set>

#include "zaruziru/objects/render_viewrep_records.hpp"
#include "scene/inspector/object_property_groups.hpp"

namespace vorn::scene {

namespace {

using namespace zaruziru;

// Takes the vector by value so that callers can move it in, and returns it as const because copies
// of the result share it.
SharedHandles sorted(std::vector<Handle> handles) {
  std::stable_sort(handles.begin(), handles.end());
  return std::make_shared<const std::vector<Handle>>(std::move(handles));
}

}  // namespace

DocumentObjectData object_property_list(const Document& document) {
  std::vector<Handle> dynamic_blocks, assoc, lights, suns, geo;
  for (const auto& [handle, object] : document.objects) {
    if (!object) continue;
    switch (object->kind()) {
      case ObjectKind::GeoData: geo.push_back(handle); break;
      case ObjectKind::DynamicBlockObject: dynamic_blocks.push_back(handle); break;
      case ObjectKind::AssociativeObject: assoc.push_back(handle); break;
      case ObjectKind::MiscObject: {
        const RenderViewRepData* data = object->get_if<MiscObjectRecord>()->value.data.get();
        // A miscellaneous record may carry no data; it then adds neither lights nor a sun.
        if (!data) break;
        if (const auto* list = data->get_if<LightList>())
          for (const LightListEntry& entry : list->lights) lights.push_back(entry.handle);
        if (data->get_if<Sun>()) suns.push_back(handle);
        break;
      }
      default: break;
    }
  }

  // A light named by a light list and present as a LIGHT entity is listed once, where the list
  // names it.
  std::unordered_set<Handle> seen;
  // Keeps the order of first appearance and is not sorted. Lists naming 7, 3, 7 followed by light
  // entities 3 and 9 give 7, 3, 9.
  std::vector<Handle> unique_lights;
  for (Handle h : lights)
    if (seen.insert(h).second) unique_lights.push_back(h);
  for (const EntityPtr& entity : document.entities) {
    // The insert comes last in the condition, so only light entities are entered into the seen
    // set.
    if (entity && entity->kind() == EntityKind::Light && seen.insert(entity->handle()).second)
      unique_lights.push_back(entity->handle());
  }

  DocumentObjectData data;
  data.property_groups = std::make_shared<const ObjectPropertyList>(object_property_groups(document));
  data.dynamic_block_handles = sorted(std::move(dynamic_blocks));
  data.assoc_handles = sorted(std::move(assoc));
  data.light_handles = SharedHandleSet(std::move(unique_lights));
  data.sun_handles = sorted(std::move(suns));
  data.geo_data_handles = sorted(std::move(geo));
  return data;
}

}  // namespace vorn::scene
