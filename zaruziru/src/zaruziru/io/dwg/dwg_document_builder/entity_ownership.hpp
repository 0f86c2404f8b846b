#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "zaruziru/document/document.hpp"

namespace zaruziru {

// What the owner of each entity is decided from.
struct OwnerContext {
  const std::unordered_map<Handle, Handle>* owner_links = nullptr;
  std::unordered_set<Handle> block_records;
  Handle model_space;
  Handle paper_space;
  bool model_space_known = false;
  bool paper_space_known = false;
};

// Whether a block record's list of entities can hold an entity of this kind: not BLOCK, ENDBLK and
// ATTRIB, which their block or INSERT holds.
bool listed_by_block_record(EntityKind kind);

// The owner of one entity: the block record whose record lists it, else its own owner, else the
// space its entity mode names; an owner that is no block record becomes model space. Writes the
// owner into the entity (copying it first when it is shared). Leaves the kinds no block record lists
// alone.
void resolve_entity_owner(EntityPtr& entity, const OwnerContext& context);

// The offset of the record an entity handle was read from, when known.
using RecordOffsetLookup = std::function<std::optional<std::uint64_t>(Handle)>;

// Gives every entity to the block record that owns it and rebuilds each block record's list of
// owned entities: in the order of the list its record carried, else by record offset when a lookup
// is given, else in entity-list order. The owner decision runs on the work pool.
void assign_owners(Document& document, const std::unordered_map<Handle, Handle>* owner_links,
                   const RecordOffsetLookup& record_offset);

}  // namespace zaruziru
