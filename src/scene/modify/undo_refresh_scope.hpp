#pragma once

// After UNDO or REDO puts a step back, the scene renews its caches of the changed entities: only
// theirs, or everything derived from the document when a change reaches into a block definition
// (every reference of that block draws it).

#include <span>

#include "zaruziru/document/document.hpp"
#include "scene/modify/transform_entities.hpp"

namespace vorn::modify {

// Whether any changed handle lies in a block definition: its entity is owned by, or its handle is
// the BLOCK or ENDBLK entity of, or is listed among the entities of, a block record that is not a
// space block. A space block is a record that some LAYOUT object shows, or whose name, ASCII letters
// upper-cased, is at least 12 bytes and begins with "*MODEL_SPACE" or "*PAPER_SPACE". Only the
// handles of the changes are read; an empty list gives false.
bool touches_block_definition(const zaruziru::Document& document, std::span<const HandleChange> changes);

// Whether the entity is drawn through the references of a block: its owner is a block record that
// is not a space block (as above). An entity without an owner belongs to model space.
bool owned_by_block_definition(const zaruziru::Document& document, const zaruziru::AnyEntity& entity);

}  // namespace vorn::modify
