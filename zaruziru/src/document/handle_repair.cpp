#include <algorithm>
#include <map>
#include <unordered_set>

#include "document/document.hpp"
#include "document/entity_handles.hpp"
#include "document/reference_rewrite.hpp"
#include "entities/records.hpp"

namespace zaruziru {

namespace {

// Calls f(table, header copy of its handle) for the ten tables in the order the repair settles them.
template <class F>
void for_each_table_in_repair_order(Document& d, F&& f) {
  HeaderVariables& h = d.header;
  f(d.vports.handle, h.vport_table_handle);
  f(d.linetypes.handle, h.linetype_table_handle);
  f(d.layers.handle, h.layer_table_handle);
  f(d.text_styles.handle, h.text_style_table_handle);
  f(d.views.handle, h.view_table_handle);
  f(d.ucss.handle, h.ucs_table_handle);
  f(d.app_ids.handle, h.app_id_table_handle);
  f(d.dim_styles.handle, h.dim_style_table_handle);
  f(d.block_records.handle, h.block_record_table_handle);
  f(d.viewport_entity_headers.handle, h.viewport_entity_header_table_handle);
}

template <class F>
void for_each_entry_handle(const Document& d, F&& f) {
  auto scan = [&f](const auto& table) {
    for (const auto& e : table) f(e.handle);
  };
  scan(d.layers);
  scan(d.linetypes);
  scan(d.text_styles);
  scan(d.dim_styles);
  scan(d.app_ids);
  scan(d.views);
  scan(d.vports);
  scan(d.ucss);
  scan(d.viewport_entity_headers);
  scan(d.block_records);
}

}  // namespace

// Settles the handle collisions a DXF file may carry: table entries and entities keep their handles;
// objects, table handles and block markers that collide with them move.
void Document::repair_handles() {
  // 1. The seed goes above every handle in use. Block markers and the handles held inside entities
  // (attributes, vertices, faces) count too, so that no handle given out below repeats one.
  std::uint64_t seed = next_handle.value;
  auto raise = [&seed](Handle h) {
    if (h.value >= seed) seed = h.value == UINT64_MAX ? h.value : h.value + 1;
  };
  std::vector<Handle> inner;
  for (const auto& e : entities) {
    if (!e) continue;
    raise(e->handle());
    inner.clear();
    collect_inner_entity_handles(*e, inner);
    for (Handle h : inner) raise(h);
  }
  for (const auto& [h, object] : objects) raise(h);
  for (const auto& r : block_records) {
    raise(r.block_entity_handle);
    raise(r.end_block_handle);
    for (Handle h : r.entity_handles) raise(h);
  }
  for_each_entry_handle(*this, raise);
  for_each_table_in_repair_order(*this, [&](Handle& table, Handle&) { raise(table); });
  next_handle = Handle{seed};
  auto fresh = [this] {
    Handle h = next_handle;
    if (next_handle.value != UINT64_MAX) ++next_handle.value;
    return h;
  };

  // 2. Handles taken by entries and entities, then by objects.
  std::unordered_set<Handle> taken;
  taken.reserve(entities.size() + objects.size() + 64);
  for_each_entry_handle(*this, [&taken](Handle h) {
    if (!h.is_null()) taken.insert(h);
  });
  for (const auto& e : entities)
    if (e && !e->handle().is_null()) taken.insert(e->handle());
  const std::unordered_set<Handle> entries_and_entities = taken;
  for (const auto& [h, object] : objects)
    if (!h.is_null()) taken.insert(h);

  // 3. Table handles; a table whose handle is taken gets a new one, mirrored in the header.
  for_each_table_in_repair_order(*this, [&](Handle& table, Handle& header_copy) {
    if (taken.contains(table)) {
      table = fresh();
      header_copy = table;
    }
    taken.insert(table);
  });

  // 4. Block markers.
  for (auto& r : block_records) {
    for (Handle* marker : {&r.block_entity_handle, &r.end_block_handle})
      if (!marker->is_null() && taken.contains(*marker)) *marker = fresh();
  }

  // 5 and 6. Objects that collide with an entry or an entity move, in ascending order of handle.
  std::vector<std::pair<Handle, Handle>> moves;
  for (const auto& [h, object] : objects)
    if (entries_and_entities.contains(h)) moves.emplace_back(h, Handle{});
  for (auto& m : moves) m.second = fresh();
  for (const auto& [from, to] : moves) {
    auto node = objects.extract(from);
    if (node.empty()) continue;
    ObjectPtr& object = node.mapped();
    if (object.use_count() > 1) object = object->clone();
    object->handle = to;
    node.key() = to;
    objects.insert(std::move(node));
  }

  // 7. References to the old handles follow the objects.
  rewrite_moved_references(*this, moves);

  // 8. Owners from the block records that list the entities.
  std::unordered_set<Handle> paper_spaces;
  collect_paper_space_block_handles(block_records, paper_spaces);
  for (const auto& r : block_records) {
    for (Handle h : r.entity_handles) {
      const AnyEntity* e = get_entity(h);
      if (!e || !e->common.owner_handle.is_null()) continue;
      get_entity_mut(h)->common.owner_handle = r.handle;
    }
  }

  // 9. Remaining owners and the space marker of every entity.
  const Handle model = header.model_space_block_handle;
  const Handle paper = header.paper_space_block_handle;
  for (auto& e : entities) {
    if (!e) continue;
    Handle owner = e->common.owner_handle;
    if (owner.is_null()) owner = e->common.in_paper_space() ? paper : model;
    std::uint8_t space = owner == model ? 2 : paper_spaces.contains(owner) ? 1 : 0;
    if (owner == e->common.owner_handle && e->common.space == space) continue;
    if (e.use_count() > 1) e = e->clone();
    e->common.owner_handle = owner;
    e->common.space = space;
  }

  // 10. Raster images without a file name take it from their image definition.
  std::map<Handle, std::string> image_files;
  for (const auto& [h, object] : objects)
    if (const auto* def = object->get_if<ImageDefinition>(); def && !def->file_name.empty())
      image_files.emplace(h, def->file_name);
  if (!image_files.empty()) {
    for (auto& e : entities) {
      const auto* image = e ? e->get_if<RasterImage>() : nullptr;
      if (!image || !image->image_file.empty() || !image->image_def_handle) continue;
      auto it = image_files.find(*image->image_def_handle);
      if (it == image_files.end()) continue;
      if (e.use_count() > 1) e = e->clone();
      e->get_if<RasterImage>()->image_file = it->second;
    }
  }

  // 11. Object completion.
  name_xrecords();
  apply_advanced_materials();
}

}  // namespace zaruziru
