/*
 * Replaces one application's extended data on an entity by rebuilding the record list without its
 * entries, appending the new one and clearing its raw blocks.
 */
#include "previewer/media_viewer/app_data.hpp"

#include <algorithm>

#include "scene/mod/marker_references.hpp"

namespace vorn::previewer {

void ensure_app_id(zaruziru::Document& document, zaruziru::Handle entity, std::string_view application,
                   const std::optional<std::vector<zaruziru::ExtendedDataValue>>& values) {
  using zaruziru::Handle;
  // Comes before the entity lookup, so the name ends up registered even when the entity is
  // missing.
  if (values) scene::register_application(document, application);
  std::optional<Handle> id_handle;
  if (const zaruziru::AppId* id = document.app_ids.get(application)) id_handle = id->handle;
  zaruziru::AnyEntity* target = document.get_entity_mut(entity);
  if (!target) return;
  zaruziru::ExtendedData& data = target->common.extra_mut().extended_data;
  std::vector<zaruziru::ExtendedDataRecord> kept;
  for (zaruziru::ExtendedDataRecord& record : data.records) {
    if (record.application_name != application) kept.push_back(std::move(record));
  }
  if (values) kept.push_back(zaruziru::ExtendedDataRecord{std::string(application), *values});
  data.records = std::move(kept);
  if (id_handle) {
    // Raw blocks carry the application's handle instead of its name, so without a registered id
    // none can be matched.
    std::erase_if(data.raw_blocks, [&](const zaruziru::RawExtendedDataBlock& b) { return b.application == *id_handle; });
  }
}

}  // namespace vorn::previewer
