#pragma once

// The mending of a DWG drawing's structure right after its entities have their owners: handle
// seeds and the BLOCK and ENDBLK handles of the block records, and the named-object dictionary.

#include <vector>

#include "zaruziru/document/document.hpp"

namespace zaruziru {

// Raises the header handle seed above every handle of the file (`highest_file_handle` the largest,
// 0 when the file has none) and gives every block record nonzero BLOCK and ENDBLK handles that no
// other record uses.
void repair_block_entity_handles(Document& document, Handle highest_file_handle);

// When the header names no DICTIONARY as the named-object dictionary: adopts the ownerless
// DICTIONARY with the most entries, or builds a new root that gathers the header's dictionaries
// and the dictionaries that lost their owner.
void recover_named_object_dictionary(Document& document);

}  // namespace zaruziru
