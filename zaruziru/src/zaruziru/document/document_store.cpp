/*
 * Keeps a document's entity list, its handle index and the block records' entity lists in step
 * while entities are added, fetched, replaced and removed. The index maps a handle to a position
 * in the list, so an entity is indexed at the list's current size and then appended, with no other
 * append in between. The add_entity variants meet in add_entity_with_owner, which also settles
 * ownership, while the bulk and shared inserts touch only list and index. Entities and objects may
 * be shared through their pointers, so the mutable getters detach them first. Handle seeds, counts
 * and block name tests complete the set.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/document/entity_handles.hpp"
#include "zaruziru/document/record_prefetch.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"

namespace zaruziru {

namespace {

// Stays at the largest value instead of wrapping round to the null handle.
Handle above(Handle h) { return Handle{h.value == UINT64_MAX ? h.value : h.value + 1}; }

bool is_block_marker(const AnyEntity& e) {
  return e.kind() == EntityKind::Block || e.kind() == EntityKind::BlockEnd;
}


// Linear search. A null handle is refused up front, since it would otherwise match a record that
// has no handle yet.
BlockRecord* block_record_by_handle(SymbolTable<BlockRecord>& records, Handle h) {
  if (h.is_null()) return nullptr;
  for (auto& r : records)
    if (r.handle == h) return &r;
  return nullptr;
}

}  // namespace

// Only ever raises: after handle 0x50 a seed of 0x40 becomes 0x51, while one of 0x80 stays. Both
// seeds are kept up because allocate_handle starts from the greater of them.
void Document::raise_seeds_above(Handle h) {
  Handle next = above(h);
  if (header.handseed < next) header.handseed = next;
  if (next_handle < next) next_handle = next;
}

// Gives the entity a handle that is its own and indexes it at the position it is about to take.
// The caller must hold an unshared entity, because its handle may change, and must append it next.
void Document::apply_handle_rules_and_index(AnyEntity& entity) {
  const std::size_t position = entities.size();
  const Handle h = entity.handle();
  if (h.is_null()) {
    entity.set_handle(allocate_handle());
    entity_index.insert_or_assign(entity.handle(), position);
    return;
  }
  // Done before the index is tried, so that a fresh handle allocated further down starts from
  // seeds already raised past this one.
  raise_seeds_above(h);
  if (entity_index.insert(h, position)) return;
  // A second entity under a handle in use would leave the first one unreachable by handle.
  const Handle fresh = allocate_handle();
  note_taken_handle(h, entity.kind(), fresh);
  entity.set_handle(fresh);
  entity_index.insert_or_assign(fresh, position);
}

void Document::note_taken_handle(Handle taken, EntityKind kind, Handle fresh) {
  notifications.push(NotificationType::Warning,
                     fmt::format("Entity handle {} is already in use; the {} entity was given handle {}",
                                 taken.to_display(), entity_kind_name(kind), fresh.to_display()));
}

void Document::reserve_entities(std::size_t n) {
  entities.reserve(n);
  entity_index.reserve(n);
}

// The common path of the adds: settle the handle, then the owner, then the owner's entity list,
// and append last. A block name that is not found is no error; the entity then keeps the owner
// handle it came with. The returned handle can differ from the one passed in when that was null or
// taken.
CadResult<Handle> Document::add_entity_with_owner(EntityPtr entity, std::optional<std::string_view> block_name) {
  if (!entity) return std::unexpected(CadError::other("No entity to add"));
  // The handle and owner are written below, and other holders of the same entity must not see
  // that.
  make_entity_unique(entity);
  AnyEntity& e = *entity;

  // The attributes' handles raise the seed before the insert gets its own, so a fresh handle for
  // the insert cannot be one its attributes already carry. Raising the header seed alone is
  // enough, as allocate_handle takes the greater of the two.
  Insert* insert = e.get_if<Insert>();
  if (insert)
    for (const auto& a : insert->attributes)
      if (header.handseed < above(a.common.handle)) header.handseed = above(a.common.handle);
  apply_handle_rules_and_index(e);
  const Handle handle = e.handle();
  // Runs after the insert's handle is final, since that handle becomes the owner of every
  // attribute.
  if (insert) {
    for (auto& a : insert->attributes) {
      if (a.common.handle.is_null()) a.common.handle = allocate_handle();
      a.common.owner_handle = handle;
    }
  }

  CommonEntityData& common = e.common;
  // A block name overrides any owner the entity carries. Without one, an owner already set is
  // kept, and only a null owner is replaced by paper or model space.
  BlockRecord* named = block_name ? block_records.get_mut(*block_name) : nullptr;
  if (block_name) {
    if (named) common.owner_handle = named->handle;
  } else if (common.owner_handle.is_null()) {
    if (common.in_paper_space() && !header.paper_space_block_handle.is_null())
      common.owner_handle = header.paper_space_block_handle;
    else if (!header.model_space_block_handle.is_null())
      common.owner_handle = header.model_space_block_handle;
  }

  const EntityKind kind = e.kind();
  // Block markers are reached through the record's own two handles and attributes through their
  // insert, so none of them is listed among a record's entities.
  if (kind != EntityKind::Block && kind != EntityKind::BlockEnd && kind != EntityKind::AttributeEntity) {
    // Readers add the entities of one block after another: try the record of the previous add first,
    // then the one after it and the newest one (where the next block's entities start), so that a
    // drawing of many blocks is not searched record by record for each block.
    BlockRecord* owner = nullptr;
    auto& records = block_records.entries_mut();
    if (!common.owner_handle.is_null() && !records.empty()) {
      // With 100 records and a last position of 7, this tries 7, 8 and 99. The remembered position
      // may be out of date: the bounds and the handle are both checked before it is used.
      for (const std::size_t position : {last_owner_position_, last_owner_position_ + 1, records.size() - 1}) {
        if (position < records.size() && records[position].handle == common.owner_handle) {
          owner = &records[position];
          last_owner_position_ = position;
          break;
        }
      }
    }
    // Full search when the three guesses miss. The position comes from pointer distance, which
    // relies on the records lying in one contiguous array.
    if (!owner && (owner = block_record_by_handle(block_records, common.owner_handle))) {
      last_owner_position_ = static_cast<std::size_t>(owner - records.data());
    }
    if (owner) {
      owner->entity_handles.push_back(handle);
    } else if (block_name) {
      // Reached when the named record has a null handle and so cannot be found by handle.
      if (named) named->entity_handles.push_back(handle);
    } else if (BlockRecord* model = block_records.get_mut("*Model_Space")) {
      // The owner handle names no record here. The entity goes to model space and its owner is
      // rewritten to match, so that list and owner agree.
      model->entity_handles.push_back(handle);
      common.owner_handle = model->handle;
    }
  }

  entities.push_back(std::move(entity));
  return handle;
}

CadResult<Handle> Document::add_entity(EntityPtr entity) {
  return add_entity_with_owner(std::move(entity), std::nullopt);
}

CadResult<Handle> Document::add_entity_to_block(EntityPtr entity, std::string_view block_name) {
  return add_entity_with_owner(std::move(entity), block_name);
}

// Resolves the layout to its block record and adds the entity to that block by name. Both look-ups
// come before the add, so an unknown layout or block record fails without changing the document.
CadResult<Handle> Document::add_entity_to_layout(EntityPtr entity, std::string_view layout_name) {
  if (!entity) return std::unexpected(CadError::other("No entity to add"));
  make_entity_unique(entity);
  // A viewport with a status above 1 and no frozen layers of its own takes over the layers marked
  // as frozen in new viewports; a list it already has is left alone.
  if (auto* viewport = entity->get_if<Viewport>(); viewport && viewport->status > 1 && viewport->frozen_layers.empty())
    for (const auto& layer : layers)
      if (layer.frozen_in_new_viewports) viewport->frozen_layers.push_back(layer.handle);

  Handle layout_handle;
  Handle layout_block;
  bool found = false;
  for (const auto& [h, object] : objects) {
    if (const auto* layout = object->get_if<Layout>(); layout && layout->name == layout_name) {
      layout_handle = h;
      layout_block = layout->block_record;
      found = true;
      break;
    }
  }
  if (!found)
    return std::unexpected(CadError::other(fmt::format("Layout '{}' not found", layout_name)));
  const BlockRecord* record = block_record_by_handle(block_records, layout_block);
  if (!record) return std::unexpected(CadError::other(fmt::format("Block record for layout '{}' not found", layout_name)));

  // Read now because the entity is moved away by the add.
  const bool is_viewport = entity->kind() == EntityKind::Viewport;
  // A copy, so that the name does not depend on the block records while the add works on them.
  std::string block_name = record->name;
  CadResult<Handle> added = add_entity_to_block(std::move(entity), block_name);
  if (added && is_viewport) {
    if (auto* layout = get_object_as_mut<Layout>(layout_handle)) {
      // The layout lists a viewport once, and the first one added also becomes its last active
      // viewport if none is set.
      if (std::find(layout->viewport_handles.begin(), layout->viewport_handles.end(), *added) ==
          layout->viewport_handles.end())
        layout->viewport_handles.push_back(*added);
      if (layout->last_active_viewport.is_null()) layout->last_active_viewport = *added;
    }
  }
  return added;
}

// Adds without setting an owner or listing the entity in a block record. The handle is kept only
// if it is neither null nor taken, so callers should use the returned one. The entity must not be
// null.
Handle Document::add_entity_keep_handle(EntityPtr entity) {
  make_entity_unique(entity);
  apply_handle_rules_and_index(*entity);
  Handle h = entity->handle();
  entities.push_back(std::move(entity));
  return h;
}

// Stores the pointer as it is, without detaching it. Nothing may be altered on a shared entity, so
// a null or taken handle is refused instead of replaced. The seeds are not raised either.
bool Document::insert_entity_shared(EntityPtr entity) {
  if (!entity) return false;
  Handle h = entity->handle();
  if (h.is_null() || !entity_index.insert(h, entities.size())) return false;
  entities.push_back(std::move(entity));
  return true;
}

// Moves a whole list in, leaving it empty; block records are not updated. Example: with a seed of
// 0x20 and handles 0x30, null, 0x30, the walk raises the seed to 0x31, the second entity gets
// 0x31, the third gets 0x32 with a warning, and next_handle ends at 0x33.
Handle Document::append_entities(std::vector<EntityPtr>& list) {
  std::uint64_t s = std::max(header.handseed, next_handle).value;
  if (s >= kFirstDamagedHandleSeed) s = next_handle_seed().value;
  // Entities without a handle, and entities whose handle an earlier one already holds, take the
  // next free value above every handle of the list, in list order. The list is walked once, the
  // entities placed and the others indexed as it goes; no handle given out can be one of the list's.
  entities.reserve(entities.size() + list.size());
  entity_index.reserve(entities.size() + list.size());
  std::vector<std::size_t> without_own_handle;
  // The entities were made on other cores: their first bytes, then their index slots, are asked for
  // ahead, so that the walk, which no other thread shares, does not wait for each.
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i + kRecordsAhead < list.size() && list[i + kRecordsAhead]) prefetch_record(list[i + kRecordsAhead].get());
    // Reading the handle already touches the record, so the index slot is asked for at half the
    // distance, after the record's own bytes were requested.
    if (const std::size_t j = i + kRecordsAhead / 2; j < list.size() && list[j]) entity_index.prefetch(list[j]->handle());
    EntityPtr& e = list[i];
    if (!e) continue;
    const Handle h = e->handle();
    // Handles in the damaged range are kept and indexed but do not push the seed up.
    if (!h.is_null() && h.value >= s && h.value < kFirstDamagedHandleSeed) s = h.value + 1;
    if (h.is_null() || !entity_index.insert(h, entities.size())) without_own_handle.push_back(entities.size());
    entities.push_back(std::move(e));
  }
  // Handles are given out only after the walk, when s lies above every undamaged handle of the
  // list; doing it earlier could hand out one that a later entity carries.
  for (const std::size_t position : without_own_handle) {
    EntityPtr& e = entities[position];
    make_entity_unique(e);
    const Handle h = e->handle();
    const Handle fresh{s};
    if (!h.is_null()) note_taken_handle(h, e->kind(), fresh);
    e->set_handle(fresh);
    if (s != UINT64_MAX) ++s;
    entity_index.insert_or_assign(fresh, position);
  }
  list.clear();
  // Set outright and not merely raised, so a next_handle from the damaged range is replaced by the
  // recomputed value.
  next_handle = Handle{s};
  if (header.handseed < next_handle) header.handseed = next_handle;
  return header.handseed;
}

const AnyEntity* Document::get_entity(Handle h) const {
  auto pos = entity_index.find(h);
  return pos && *pos < entities.size() ? entities[*pos].get() : nullptr;
}

EntityPtr Document::get_entity_shared(Handle h) const {
  auto pos = entity_index.find(h);
  return pos && *pos < entities.size() ? entities[*pos] : nullptr;
}

// Detaches a shared entity before handing it out, so a pointer obtained earlier from get_entity
// may still refer to the old instance. Changing the handle through the result would leave the
// index pointing from the old one.
AnyEntity* Document::get_entity_mut(Handle h) {
  auto pos = entity_index.find(h);
  if (!pos || *pos >= entities.size()) return nullptr;
  EntityPtr& slot = entities[*pos];
  make_entity_unique(slot);
  return slot.get();
}

// An unknown entity counts as such only while it has no proxy graphics; with graphics it can be
// drawn and is treated like any other entity.
bool is_unknown_record(const AnyEntity& e) {
  if (e.kind() != EntityKind::UnknownEntity) return false;
  const auto& graphics = e.common.extra().proxy_graphics;
  return !graphics || graphics->empty();
}

namespace {

// Counted on the worker pool: every entity of a large drawing is a separate allocation to visit.
template <class Counted>
std::size_t count_entities(const std::vector<EntityPtr>& entities, Counted counted) {
  // Each worker sums its own range and the sums are added, so the result does not depend on the
  // split. The predicate runs on several threads at once and must not change shared state.
  return tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, entities.size(), 16384), std::size_t{0},
      [&](const tbb::blocked_range<std::size_t>& range, std::size_t n) {
        for (std::size_t i = range.begin(); i != range.end(); ++i)
          if (entities[i] && counted(*entities[i])) ++n;
        return n;
      },
      std::plus<>());
}

}  // namespace

// Markers and unknown records are left out, so this and unknown_record_count never count the same
// entity.
std::size_t Document::entity_count() const {
  return count_entities(entities, [](const AnyEntity& e) { return !is_block_marker(e) && !is_unknown_record(e); });
}

std::size_t Document::unknown_record_count() const { return count_entities(entities, is_unknown_record); }

// Fills the gap with the last entity instead of shifting the rest, which is quick but changes the
// order: removing B from A, B, C, D leaves A, D, C, with D re-indexed from 3 to 1. Block records
// keep listing the removed handle, and look-ups for it then return null.
EntityPtr Document::remove_entity(Handle h) {
  auto pos = entity_index.find(h);
  if (!pos || *pos >= entities.size()) return nullptr;
  entity_index.erase(h);
  std::size_t i = *pos;
  EntityPtr removed = std::move(entities[i]);
  // When the removed entity is itself the last one there is nothing to move, and the pop below is
  // enough.
  if (i + 1 != entities.size()) {
    entities[i] = std::move(entities.back());
    // Only re-point the index when it still names the moved entity's old slot.
    Handle moved = entities[i]->handle();
    if (auto moved_pos = entity_index.find(moved); moved_pos && *moved_pos == entities.size() - 1)
      entity_index.insert_or_assign(moved, i);
  }
  entities.pop_back();
  return removed;
}

// The result is held by the caller alone: if another holder still shares the entity, a clone is
// returned.
EntityPtr Document::take_entity(Handle h) {
  EntityPtr e = remove_entity(h);
  if (e && e.use_count() > 1) return e->clone();
  return e;
}

// Swaps in the new entity and returns the old one. The handles must be equal, which is why neither
// the index nor any block record needs an update. Null means the replacement was refused, or that
// the slot was empty.
EntityPtr Document::replace_entity(Handle h, EntityPtr entity) {
  if (!entity || entity->handle() != h) return nullptr;
  auto pos = entity_index.find(h);
  if (!pos || *pos >= entities.size()) return nullptr;
  std::swap(entities[*pos], entity);
  return entity;
}

// --- Objects ---------------------------------------------------------------------------------

const CadObject* Document::get_object(Handle h) const {
  auto it = objects.find(h);
  return it == objects.end() ? nullptr : it->second.get();
}

// Copy on write, as for entities: a shared object is cloned into this document's slot first, so
// pointers taken earlier may refer to the previous instance.
CadObject* Document::get_object_mut(Handle h) {
  auto it = objects.find(h);
  if (it == objects.end() || !it->second) return nullptr;
  if (it->second.use_count() > 1) it->second = it->second->clone();
  return it->second.get();
}

// An object already stored under the same handle is replaced without notice, and the seeds are not
// raised.
void Document::insert_object(ObjectPtr object) {
  if (!object) return;
  Handle h = object->handle;
  objects.insert_or_assign(h, std::move(object));
}

ObjectPtr Document::remove_object(Handle h) {
  auto it = objects.find(h);
  if (it == objects.end()) return nullptr;
  ObjectPtr removed = std::move(it->second);
  objects.erase(it);
  return removed;
}

// --- Seeds and counts ------------------------------------------------------------------------

Handle Document::next_handle_seed() const {
  // Never below the seed the file stored: handles of records deleted before the file was written
  // may still be named elsewhere (in other drawings, in a program's records), so they are not given
  // out again, unless it is damaged (kFirstDamagedHandleSeed); so is a handle in use there, which a
  // damaged seed gave.
  std::uint64_t s = 1;
  // Starts at 1 because 0 is the null handle. A stored seed in the damaged range is ignored, and
  // the scan below finds a value from the handles in use.
  for (Handle stored : {next_handle, header.handseed})
    if (stored.value < kFirstDamagedHandleSeed) s = std::max(s, stored.value);
  // The seed always lies one past the greatest handle seen: at 0x20, handle 0x1F changes nothing
  // and 0x20 gives 0x21.
  auto raise = [&s](Handle h) {
    if (h.value >= s && h.value < kFirstDamagedHandleSeed) s = h.value + 1;
  };
  for (const auto& e : entities) {
    if (!e) continue;
    // Markers are passed over here; the block record scan below raises the handles a record holds
    // for its two markers.
    if (!is_block_marker(*e)) raise(e->handle());
    raise(highest_inner_entity_handle(*e));
  }
  for (const auto& [h, object] : objects) raise(h);
  auto scan = [&raise](const auto& table) {
    raise(table.handle);
    for (const auto& entry : table) raise(entry.handle);
  };
  scan(layers);
  scan(linetypes);
  scan(text_styles);
  scan(dim_styles);
  scan(app_ids);
  scan(views);
  scan(vports);
  scan(ucss);
  scan(viewport_entity_headers);
  // Block records are scanned apart, since each one names its markers and its entities too,
  // including handles with no entity behind them.
  raise(block_records.handle);
  for (const auto& r : block_records) {
    raise(r.handle);
    raise(r.block_entity_handle);
    raise(r.end_block_handle);
    for (Handle h : r.entity_handles) raise(h);
  }
  return Handle{s};
}

// Counts the handles a writer may need beyond those the document holds. A polyline with 4 vertices
// adds 5, one for each vertex and one for its SEQEND.
std::size_t Document::unassigned_handle_count() const {
  std::size_t n = 0;
  std::vector<InnerRecord> inner;
  for (const auto& e : entities) {
    if (!e || is_block_marker(*e)) continue;
    if (const auto* p = e->get_if<Polyline>()) {
      // Its vertices and its SEQEND exist in a file only.
      n += p->vertices.size() + 1;
      continue;
    }
    if (!holds_inner_records(e->kind())) continue;
    // The buffer is reused from entity to entity and append_inner_records adds to it, so it must
    // be emptied first.
    inner.clear();
    append_inner_records(*e, inner);
    for (const InnerRecord& r : inner)
      // A SEQEND is always counted: a writer may give it a fresh handle even when the document holds
      // one, and a spare handle costs nothing.
      if (r.handle.is_null() || r.sequence_end) ++n;
  }
  for (const auto& [h, object] : objects)
    if (const auto* sort = object->get_if<SortEntitiesTable>()) n += sort->entries.size();
  for (const auto& layer : layers)
    if (layer.handle.is_null()) ++n;
  return n;
}

// Keeps the order and any repeats of the input; handles with no entity or of another kind drop
// out.
std::vector<Handle> Document::viewport_handles(const std::vector<Handle>& handles) const {
  std::vector<Handle> out;
  for (Handle h : handles)
    if (const AnyEntity* e = get_entity(h); e && e->kind() == EntityKind::Viewport) out.push_back(h);
  return out;
}

std::size_t Document::table_entry_count() const {
  return layers.size() + linetypes.size() + text_styles.size() + block_records.size() + dim_styles.size() +
         app_ids.size() + views.size() + vports.size() + ucss.size() + viewport_entity_headers.size();
}

// The counters, flags, source and diagnostics are passed through as given; the rest is a snapshot
// of the document at the time of the call, so errors pushed later are not included.
ReadSummary Document::read_summary(std::uint8_t source, std::uint64_t counter0, std::uint64_t counter1,
                                   std::uint64_t counter2, std::uint64_t counter3, std::uint8_t flag0,
                                   std::uint8_t flag1, std::uint8_t flag2, ReaderDiagnostics diagnostics) const {
  ReadSummary s;
  s.version = std::string(display_text(version));
  s.diagnostics = std::move(diagnostics);
  s.counter0 = counter0;
  s.counter1 = counter1;
  s.counter2 = counter2;
  s.counter3 = counter3;
  // Each of these two counts walks all the entities, so the summary is not free on a large
  // drawing.
  s.entity_count = entity_count();
  s.unknown_record_count = unknown_record_count();
  s.object_count = objects.size();
  s.table_entry_count = table_entry_count();
  s.error_count = notifications.error_count();
  s.flag0 = flag0;
  s.flag1 = flag1;
  s.flag2 = flag2;
  s.source = source;
  s.document_byte = reader_byte;
  return s;
}

// --- Names -----------------------------------------------------------------------------------

bool is_paper_space_name(std::string_view name) {
  // Case matters here and any ending is accepted, unlike in collect_paper_space_block_handles
  // below, which ignores case and allows only digits after the name.
  return name.size() >= 12 && name.starts_with("*Paper_Space");
}

void collect_paper_space_block_handles(const SymbolTable<BlockRecord>& block_records,
                                       std::unordered_set<Handle>& out) {
  constexpr std::string_view kPaper = "*PAPER_SPACE";
  for (const auto& r : block_records) {
    std::string upper = ascii_upper(r.name);
    if (!upper.starts_with(kPaper)) continue;
    std::string_view rest = std::string_view(upper).substr(kPaper.size());
    // An empty rest passes, so *Paper_Space counts as well as *Paper_Space0, while
    // *Paper_Space_old does not.
    if (std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) out.insert(r.handle);
  }
}

// Exact, case-sensitive match; the first of several equal names wins. The pointer refers into the
// given vector and lasts only as long as that is unchanged.
const ExtendedDataRecord* find_named_entry(const std::vector<ExtendedDataRecord>& records, std::string_view name) {
  for (const auto& r : records)
    if (r.application_name == name) return &r;
  return nullptr;
}

}  // namespace zaruziru
