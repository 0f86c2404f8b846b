#include "zaruziru/io/dwg/dwg_document_builder/entity_ownership.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace zaruziru {

bool listed_by_block_record(EntityKind kind) {
  return kind != EntityKind::Block && kind != EntityKind::BlockEnd && kind != EntityKind::AttributeEntity;
}

void resolve_entity_owner(EntityPtr& entity, const OwnerContext& context) {
  if (!listed_by_block_record(entity->kind())) return;
  const Handle handle = entity->handle();
  Handle candidate = entity->common.owner_handle;
  if (context.owner_links) {
    if (auto link = context.owner_links->find(handle); link != context.owner_links->end()) candidate = link->second;
  }
  if (candidate.is_null())
    candidate = entity->common.space == std::uint8_t{1} && context.paper_space_known ? context.paper_space
                                                                                     : context.model_space;
  const bool is_block_record = context.block_records.contains(candidate);
  if (!is_block_record && context.model_space_known) candidate = context.model_space;
  if (candidate != entity->common.owner_handle) {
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
// come in their order already: that is checked first, for a short list without allocating; the keys
// of a long one are looked up on the work pool, each range with its own copy of the lookup.
template <class KeyOf>
void sort_by_keys(std::vector<Handle>& list, const KeyOf& key_of) {
  constexpr std::uint64_t kMissing = UINT64_MAX;
  constexpr std::size_t kLongList = 16384;
  std::vector<std::uint64_t> keys;
  if (list.size() < kLongList) {
    KeyOf lookup = key_of;
    std::uint64_t previous = 0;
    bool sorted = true;
    for (Handle h : list) {
      const std::uint64_t key = lookup(h).value_or(kMissing);
      if (key < previous) {
        sorted = false;
        break;
      }
      previous = key;
    }
    if (sorted) return;
    keys.reserve(list.size());
    for (Handle h : list) keys.push_back(lookup(h).value_or(kMissing));
  } else {
    keys.resize(list.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, list.size(), 4096),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                        KeyOf lookup = key_of;
                        for (std::size_t i = range.begin(); i != range.end(); ++i)
                          keys[i] = lookup(list[i]).value_or(kMissing);
                      });
    if (std::is_sorted(keys.begin(), keys.end())) return;
  }
  std::vector<std::pair<std::uint64_t, Handle>> keyed;
  keyed.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) keyed.emplace_back(keys[i], list[i]);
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
  for (const BlockRecord& record : document.block_records)
    record_numbers.emplace(record.handle, static_cast<std::uint32_t>(record_numbers.size() + 1));

  // The owner of each entity is decided on the work pool, which also notes the number of the
  // block record that lists it (0 when none does) and its handle, so that the lists below are
  // made from these without visiting the entities again.
  std::vector<EntityPtr>& entities = document.entities;
  std::vector<std::uint32_t> owner_numbers(entities.size(), 0);
  std::vector<Handle> handles(entities.size());
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, entities.size(), 512),
                    [&](const tbb::blocked_range<std::size_t>& range) {
                      for (std::size_t i = range.begin(); i != range.end(); ++i) {
                        EntityPtr& entity = entities[i];
                        if (!entity) continue;
                        resolve_entity_owner(entity, context);
                        if (!listed_by_block_record(entity->kind())) continue;
                        const auto found = record_numbers.find(entity->common.owner_handle);
                        if (found == record_numbers.end()) continue;
                        owner_numbers[i] = found->second;
                        handles[i] = entity->handle();
                      }
                    });
  std::vector<std::vector<Handle>> lists(record_numbers.size() + 1);
  {
    std::vector<std::size_t> counts(lists.size(), 0);
    for (const std::uint32_t number : owner_numbers) ++counts[number];
    for (std::size_t n = 1; n < lists.size(); ++n) lists[n].reserve(counts[n]);
  }
  for (std::size_t i = 0; i < entities.size(); ++i)
    if (const std::uint32_t number = owner_numbers[i]; number != 0) lists[number].push_back(handles[i]);
  std::vector<std::uint32_t>().swap(owner_numbers);
  std::vector<Handle>().swap(handles);

  for (BlockRecord& record : document.block_records.entries_mut()) {
    std::vector<Handle> list = std::exchange(lists[record_numbers.at(record.handle)], {});
    if (list.size() > 1) {
      const auto carried = document.block_entities.find(record.handle);
      if (carried != document.block_entities.end() && !carried->second.empty()) {
        std::unordered_map<Handle, std::uint64_t> positions;
        positions.reserve(carried->second.size());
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
