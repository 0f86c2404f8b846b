#pragma once

// Long wires cut into pieces of bounded length, so that a block entity with a huge polyline is kept
// in the block cache (whose batches stay small) instead of being left out.

#include <cstddef>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"

namespace vorn::convert {

// The most points one piece of a cached block's wire holds.
inline constexpr std::size_t kCachedWirePointLimit = 100'000;

// The wire cut into pieces of at most `limit` points (limit >= 2). Consecutive pieces share the
// point where they meet, so the line stays unbroken; a piece never starts or ends with a run
// separator. The first piece keeps the fills, texts, snap and key points; the others carry only
// their points and the look. A wire within the limit comes back unchanged as the only piece.
std::vector<WireModel> split_wire_points(WireModel wire, std::size_t limit = kCachedWirePointLimit);

}  // namespace vorn::convert
