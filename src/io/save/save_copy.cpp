/*
 * Removes merged-in reference content from a document in place, and separately puts back values
 * that a load changed. Removal first gathers the name prefixes and record handles of the bound
 * references, then matches table entries, entities and draw-order tables against them. For base
 * points, block_base_points takes a snapshot, moved_blocks keeps the entries whose base point is
 * gone in a later state, and restore_read_values uses entries with these fields to shift the
 * entities back.
 */
#include "io/save/save_copy.hpp"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/all_objects.hpp"

namespace vorn::io {

namespace {

using zaruziru::Document;
using zaruziru::Handle;

// The names of a table's entries that a bound reference added ("{reference}|..."), in table order.
template <class Table>
std::vector<std::string> bound_names(const Table& table, const std::vector<std::string>& prefixes) {
  // The names are copied out so that a caller can remove entries afterwards, not while the table
  // is still being iterated.
  std::vector<std::string> names;
  for (const auto& entry : table)
    for (const std::string& prefix : prefixes)
      if (entry.name.starts_with(prefix)) {
        names.push_back(entry.name);
        // One match is enough: with the prefixes "A|" and "A|B|", the name "A|B|x" starts with
        // both and would be listed twice.
        break;
      }
  return names;
}

}  // namespace

void leave_out_bound_references(Document& document) {
  // The references that hold bound entities, and the block records that hold what they merged in.
  std::vector<std::string> prefixes;
  std::unordered_set<Handle> references;
  for (const auto& record : document.block_records) {
    if (!(record.is_xref || record.is_xref_overlay)) continue;
    // A filled handle list settles it. For an empty one the entities are searched for one that the
    // record owns, and block markers do not count.
    bool bound = !record.entity_handles.empty();
    for (const auto& e : document.entities) {
      if (bound) break;
      bound = e->common.owner_handle == record.handle && e->kind() != zaruziru::EntityKind::Block &&
              e->kind() != zaruziru::EntityKind::BlockEnd;
    }
    if (!bound) continue;
    // The bar ends the match at the reference's full name: "Site|" takes "Site|Walls" but not
    // "Site2|Walls".
    prefixes.push_back(record.name + "|");
    references.insert(record.handle);
  }
  if (prefixes.empty()) return;

  std::unordered_set<Handle> bound_records;
  for (const std::string& name : bound_names(document.block_records, prefixes)) {
    // The handle is read before the removal, because the entities below are matched by owner
    // handle and the name no longer finds the record by then.
    if (const auto* record = document.block_records.get(name)) bound_records.insert(record->handle);
    (void)document.block_records.remove(name);
  }
  for (const std::string& name : bound_names(document.layers, prefixes)) (void)document.layers.remove(name);
  for (const std::string& name : bound_names(document.linetypes, prefixes)) (void)document.linetypes.remove(name);

  // The entities in one pass that keeps the order of the drawing's own: all of a bound block, and
  // all but the BLOCK and ENDBLK markers of a reference's own record, which the file has.
  std::unordered_set<Handle> removed;
  std::vector<zaruziru::EntityPtr> kept;
  kept.reserve(document.entities.size());
  for (zaruziru::EntityPtr& entity : document.entities) {
    const Handle owner = entity->common.owner_handle;
    const bool marker = entity->kind() == zaruziru::EntityKind::Block || entity->kind() == zaruziru::EntityKind::BlockEnd;
    if (bound_records.contains(owner) || (references.contains(owner) && !marker)) {
      removed.insert(entity->handle());
      continue;
    }
    kept.push_back(std::move(entity));
  }
  document.entities = std::move(kept);
  // The index maps handles to positions, and each dropped entity shifts those behind it: with
  // position 1 dropped, the entity from position 3 sits at 2. Of equal handles the last position
  // wins.
  document.entity_index.clear();
  document.entity_index.reserve(document.entities.size());
  for (std::size_t i = 0; i < document.entities.size(); ++i)
    document.entity_index.insert_or_assign(document.entities[i]->handle(), i);
  // The references' own records stay in the table, so their lists must lose the handles of the
  // dropped entities; the handles of kept markers remain.
  for (auto& record : document.block_records)
    if (references.contains(record.handle)) std::erase_if(record.entity_handles, [&](Handle h) { return removed.contains(h); });

  // The handles are gathered first, since erasing inside the loop would invalidate the iterator it
  // stands on.
  std::vector<Handle> tables;
  for (const auto& [handle, object] : document.objects)
    if (const auto* table = object->get_if<zaruziru::SortEntitiesTable>(); table && (references.contains(table->block_owner) || bound_records.contains(table->block_owner)))
      tables.push_back(handle);
  for (const Handle h : tables) document.objects.erase(h);
}

void restore_read_values(Document& document, const ReadValues& values) {
  std::unordered_map<Handle, zaruziru::BlockRecord*> records;
  if (!values.block_bases.empty())
    for (auto& record : document.block_records) records.emplace(record.handle, &record);
  for (const auto& [record_handle, read] : values.block_bases) {
    const auto found = records.find(record_handle);
    if (found == records.end()) continue;
    zaruziru::BlockRecord* record = found->second;
    for (const Handle h : record->entity_handles) {
      zaruziru::AnyEntity* e = document.get_entity_mut(h);
      if (!e || e->kind() == zaruziru::EntityKind::Block || e->kind() == zaruziru::EntityKind::BlockEnd) continue;
      // Adds the offset back: with moved_by (10, 5, 0), a point at (2, 3, 0) goes to (12, 8, 0).
      // Nothing marks this as done, so a second call on the same document would shift the entities
      // again.
      e->translate(read.moved_by);
    }
    if (zaruziru::AnyEntity* marker = document.get_entity_mut(record->block_entity_handle))
      if (auto* block = marker->get_if<zaruziru::Block>()) block->base_point = read.block_base_point;
    record->base_point = read.record_base_point;
  }
  for (const auto& [handle, name] : values.file_names) {
    if (zaruziru::AnyEntity* e = document.get_entity_mut(handle)) {
      if (auto* image = e->get_if<zaruziru::RasterImage>(); image && image->image_file == name.resolved)
        image->image_file = name.as_read;
    } else if (auto* def = document.get_object_as_mut<zaruziru::UnderlayDefinition>(handle);
               def && def->file_path == name.resolved) {
      def->file_path = name.as_read;
    }
  }
}

namespace {

// The comparison is negated so that a NaN length counts as at the origin too.
bool base_at_origin(const zaruziru::Vector3& p) { return !(p.length() > 1e-12); }

}  // namespace

std::map<zaruziru::Handle, ReadBlockBase> block_base_points(const zaruziru::Document& document) {
  std::map<zaruziru::Handle, ReadBlockBase> out;
  for (const auto& record : document.block_records) {
    ReadBlockBase read;
    read.record_base_point = record.base_point;
    // The record's point stands in when no BLOCK entity is found for the record.
    read.block_base_point = record.base_point;
    const auto* block = document.get_entity_as<zaruziru::Block>(record.block_entity_handle);
    if (block) read.block_base_point = block->base_point;
    // The BLOCK entity's base point decides where it has one, as it does for the move.
    read.moved_by = block && !base_at_origin(block->base_point) ? block->base_point : record.base_point;
    if (!base_at_origin(read.record_base_point) || !base_at_origin(read.block_base_point)) out[record.handle] = read;
  }
  return out;
}

std::map<zaruziru::Handle, ReadBlockBase> moved_blocks(const std::map<zaruziru::Handle, ReadBlockBase>& before,
                                                       const zaruziru::Document& after) {
  std::map<zaruziru::Handle, ReadBlockBase> out;
  const auto now = block_base_points(after);
  // A handle is missing from `now` when both its base points are at the origin, or when its record
  // is gone from the later document.
  for (const auto& [handle, read] : before) {
    // The spaces are left where they are; every other block that had a base point now has none.
    if (now.contains(handle) || base_at_origin(read.moved_by)) continue;
    out[handle] = read;
  }
  return out;
}

}  // namespace vorn::io
