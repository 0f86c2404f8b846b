#pragma once

// Where each record of the document goes in the file, and the handle it is written under, worked
// out in file order before the first section is written: every record of the file gets a handle of
// its own, the stored one unless it is 0 or an earlier record of the file holds it already, in
// which case a fresh handle is taken.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/document/handle_index.hpp"
#include "zaruziru/document/notifications.hpp"
#include "zaruziru/entities/any_entity.hpp"

namespace zaruziru {

class Document;

// The nine symbol tables in the order of the TABLES section.
enum class DxfTable : std::uint8_t { VPort, LType, Layer, Style, View, Ucs, AppId, DimStyle, BlockRecord };
inline constexpr std::size_t kDxfTableCount = 9;

// One block record with its BLOCK and ENDBLK records and the entities its definition holds, in
// write order.
struct BlockFrame {
  Handle record;
  Handle begin;
  Handle end;
  std::vector<const AnyEntity*> entities;
};

// An empty block written for the dimensions that name a block the drawing lacks (a DWG record
// without one, whose name the reader made up; a DXF record naming none): readers drop a dimension
// without its block, and keep one whose block is empty.
struct StandInBlock {
  std::string name;  // the name the dimensions give, or "*D" and a number no block of the drawing has
  Handle record;
  Handle begin;
  Handle end;
};

struct PlacementPlan {
  static constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);

  std::array<Handle, kDxfTableCount> table_handles{};
  // One per block record, in the order of the block record table.
  std::vector<BlockFrame> block_frames;
  // The records written under another handle than the one they hold (or under one when they hold
  // none), by address.
  std::unordered_map<const void*, Handle> renamed;
  // The stand-in blocks, written after the drawing's own, and the one each dimension that needs
  // one names, by the dimension's address.
  std::vector<StandInBlock> stand_in_blocks;
  std::unordered_map<const void*, std::size_t> stand_in_of;
  // Positions in the block record table of "*Model_Space" and "*Paper_Space" (letter case ignored).
  std::size_t model_space_position = kNoPosition;
  std::size_t paper_space_position = kNoPosition;

  // The handle the plan gives a record that holds `stored`.
  Handle handle_of(const void* record, Handle stored) const {
    if (auto it = renamed.find(record); it != renamed.end()) return it->second;
    return stored;
  }
};

// Plans the tables, the block frames, the entities and then the objects that the file holds.
// Fresh handles are taken from `next_handle` on and added to `known_handles` (the handles of the
// file's records that are no entities of the document's index); what the plan leaves out or
// changes is noted in `notes`.
PlacementPlan plan_placement(const Document& document, Handle& next_handle, HandleIndex& known_handles,
                             NotificationList& notes);

}  // namespace zaruziru
