#include "io/save/save_copy.hpp"

#include <string>
#include <unordered_set>
#include <vector>

#include "entities/records.hpp"
#include "objects/all_objects.hpp"

namespace vorn::io {

namespace {

using zaruziru::Document;
using zaruziru::Handle;

// The names of a table's entries that a bound reference added ("{reference}|..."), in table order.
template <class Table>
std::vector<std::string> bound_names(const Table& table, const std::vector<std::string>& prefixes) {
  std::vector<std::string> names;
  for (const auto& entry : table)
    for (const std::string& prefix : prefixes)
      if (entry.name.starts_with(prefix)) {
        names.push_back(entry.name);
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
    bool bound = !record.entity_handles.empty();
    for (const auto& e : document.entities) {
      if (bound) break;
      bound = e->common.owner_handle == record.handle && e->kind() != zaruziru::EntityKind::Block &&
              e->kind() != zaruziru::EntityKind::BlockEnd;
    }
    if (!bound) continue;
    prefixes.push_back(record.name + "|");
    references.insert(record.handle);
  }
  if (prefixes.empty()) return;

  std::unordered_set<Handle> bound_records;
  for (const std::string& name : bound_names(document.block_records, prefixes)) {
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
  document.entity_index.clear();
  document.entity_index.reserve(document.entities.size());
  for (std::size_t i = 0; i < document.entities.size(); ++i)
    document.entity_index.insert_or_assign(document.entities[i]->handle(), i);
  for (auto& record : document.block_records)
    if (references.contains(record.handle)) std::erase_if(record.entity_handles, [&](Handle h) { return removed.contains(h); });

  std::vector<Handle> tables;
  for (const auto& [handle, object] : document.objects)
    if (const auto* table = object->get_if<zaruziru::SortEntitiesTable>(); table && (references.contains(table->block_owner) || bound_records.contains(table->block_owner)))
      tables.push_back(handle);
  for (const Handle h : tables) document.objects.erase(h);
}

}  // namespace vorn::io
