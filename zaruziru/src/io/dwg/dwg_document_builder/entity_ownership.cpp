/*
 * Gives the entities of a document their owners and fills the entity list of each block record
 * from them. Owners are settled first, in parallel, from immutable lookups in an `OwnerContext`;
 * the lists are then built serially, because they depend on the final owner handles. A numbering
 * of the block records by handle joins the two steps, with 0 standing for an entity that no record
 * lists. Each list is finally put in the order the document already carries for that block, or
 * failing that in record offset order.
 */
#include "io/dwg/dwg_document_builder/entity_ownership.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace zaruziru {

// Block starts, block ends and attributes keep the owner they came with and enter no record's
// list. Owner resolution and list building both ask this, so the two must agree.
bool listed_by_block_record(EntityKind kind) {
  return kind != EntityKind::Block && kind != EntityKind::BlockEnd && kind != EntityKind::AttributeEntity;
}

// Settles one owner in order of preference: the link from `owner_links`, the entity's own owner
// handle, then a space chosen by its flag. The pointer must not be null. It is taken by reference
// because the slot may be given a clone.
void resolve_entity_owner(EntityPtr& entity, const OwnerContext& context) {
  if (!listed_by_block_record(entity->kind())) return;
  const Handle handle = entity->handle();
  Handle candidate = entity->common.owner_handle;
  // A link replaces the stored owner even when that one is set, and a null link still falls
  // through to the choice of space below.
  if (context.owner_links) {
    if (auto link = context.owner_links->find(handle); link != context.owner_links->end()) candidate = link->second;
  }
  if (candidate.is_null())
    candidate = entity->common.space == std::uint8_t{1} && context.paper_space_known ? context.paper_space
                                                                                     : context.model_space;
  // An owner that is no block record gives way to model space, but only if model space itself is
  // one; otherwise the unmatched handle stays and no list will take the entity.
  const bool is_block_record = context.block_records.contains(candidate);
  if (!is_block_record && context.model_space_known) candidate = context.model_space;
  if (candidate != entity->common.owner_handle) {
    // The entity may be shared with other holders, so it is cloned before the write and they keep
    // the old owner. An unchanged owner costs no clone.
    if (entity.use_count() > 1) entity = entity->clone();
    entity->common.owner_handle = candidate;
  }
}

namespace {

std::optional<std::uint64_t> find_key(const std::unordered_map<Handle, std::uint64_t>& keys, Handle h) {
  const auto found = keys.find(h);
  return found != keys.end() ? std::optional<std::uint64_t>(found->second) : std::nullopt;
}

// Sorts stably by key; handles without a key go after all others, in their order. Lists mostly
// come in their order already: that is checked first, without allocating.
template <class KeyOf>
void sort_by_keys(std::vector<Handle>& list, KeyOf&& key_of) {
  // The highest key stands for a missing one, so such handles sort last. With keys 5, none, 3 the
  // check stops at 3, and the sorted order is 3, 5, none.
  constexpr std::uint64_t kMissing = UINT64_MAX;
  std::uint64_t previous = 0;
  bool sorted = true;
  for (Handle h : list) {
    const std::uint64_t key = key_of(h).value_or(kMissing);
    if (key < previous) {
      sorted = false;
      break;
    }
    previous = key;
  }
  if (sorted) return;
  // Keys are looked up once per handle here, not in each comparison of the sort.
  std::vector<std::pair<std::uint64_t, Handle>> keyed;
  keyed.reserve(list.size());
  for (Handle h : list) keyed.emplace_back(key_of(h).value_or(kMissing), h);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < list.size(); ++i) list[i] = keyed[i].second;
}

}  // namespace

void assign_owners(Document& document, const std::unordered_map<Handle, Handle>* owner_links,
                   const RecordOffsetLookup& record_offset) {
  OwnerContext context;
  context.owner_links = owner_links;
  for (const BlockRecord& record : document.block_records) context.block_records.insert(record.handle);
  context.model_space = document.header.model_space_block_handle;
  context.paper_space = document.header.paper_space_block_handle;
  context.model_space_known = context.block_records.contains(context.model_space);
  context.paper_space_known = context.block_records.contains(context.paper_space);

  // The block records by handle, numbered from 1 in table order (the first of a repeated handle).
  std::unordered_map<Handle, std::uint32_t> record_numbers;
  // A repeated handle inserts nothing and leaves the size alone, so the numbers have no gaps:
  // records A, B, A, C give A 1, B 2 and C 3.
  for (const BlockRecord& record : document.block_records)
    record_numbers.emplace(record.handle, static_cast<std::uint32_t>(record_numbers.size() + 1));

  std::vector<EntityPtr>& entities = document.entities;
  // Each task writes only its own slots of the vector, and the context is complete before the loop
  // starts and is only read in it.
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, entities.size(), 512),
                    [&](const tbb::blocked_range<std::size_t>& range) {
                      for (std::size_t i = range.begin(); i != range.end(); ++i)
                        if (entities[i]) resolve_entity_owner(entities[i], context);
                    });

  // The number of the block record that lists an entity, 0 when none does (as the resolution
  // above decided it); asked twice rather than kept in a list as long as the document.
  auto owner_number = [&record_numbers](const EntityPtr& entity) -> std::uint32_t {
    if (!entity || !listed_by_block_record(entity->kind())) return 0;
    const auto found = record_numbers.find(entity->common.owner_handle);
    return found != record_numbers.end() ? found->second : 0;
  };
  // One list per number, plus slot 0, which stays empty.
  std::vector<std::vector<Handle>> lists(record_numbers.size() + 1);
  {
    std::vector<std::size_t> counts(lists.size(), 0);
    // Counting first lets each list reserve its exact size. The count in slot 0 goes unused.
    for (const EntityPtr& entity : entities) ++counts[owner_number(entity)];
    for (std::size_t n = 1; n < lists.size(); ++n) lists[n].reserve(counts[n]);
  }
  for (const EntityPtr& entity : entities)
    if (const std::uint32_t number = owner_number(entity); number != 0) lists[number].push_back(entity->handle());

  for (BlockRecord& record : document.block_records.entries_mut()) {
    // The list is moved out of its slot, so a second record with the same handle gets an empty
    // list and no entity is listed twice.
    std::vector<Handle> list = std::exchange(lists[record_numbers.at(record.handle)], {});
    if (list.size() > 1) {
      const auto carried = document.block_entities.find(record.handle);
      if (carried != document.block_entities.end() && !carried->second.empty()) {
        std::unordered_map<Handle, std::uint64_t> positions;
        positions.reserve(carried->second.size());
        // For a handle carried twice, `emplace` keeps the first position. Entities that the
        // carried list lacks go to the end in document order.
        for (std::size_t i = 0; i < carried->second.size(); ++i) positions.emplace(carried->second[i], i);
        sort_by_keys(list, [&positions](Handle h) { return find_key(positions, h); });
      } else if (record_offset) {
        sort_by_keys(list, record_offset);
      }
    }
    record.entity_handles = std::move(list);
  }
}

}  // namespace zaruziru
