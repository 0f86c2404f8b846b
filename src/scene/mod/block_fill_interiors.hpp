#pragma once

// The interiors of the fills inside block definitions, cut with the open's other fills on the file-
// open worker's pool, offered to the fills block references place. A placed fill whose boundary has
// the same points as a block fill's (a reference that only moves the block, where the move changes
// none of the points' bits) takes that fill's interior instead of being cut at upload: an interior
// depends on its boundary's points alone, so the fill draws as it would with a cut of its own.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "vorn_core/geometry/hatch_model.hpp"

namespace vorn::scene {

struct BlockFillInteriors {
  // By the digest of the boundary's points (their bits, loop breaks included).
  std::unordered_multimap<std::uint64_t, std::shared_ptr<const FillInterior>> by_boundary;
};

// Keeps the interior of a fill that was cut with it, once for each set of boundary points.
void keep_block_fill_interior(BlockFillInteriors& kept, const HatchModel& fill);

// Gives the fill the kept interior of a boundary of the same points, and that boundary, if one is kept.
void adopt_block_fill_interior(const BlockFillInteriors& kept, HatchModel& fill);

}  // namespace vorn::scene
