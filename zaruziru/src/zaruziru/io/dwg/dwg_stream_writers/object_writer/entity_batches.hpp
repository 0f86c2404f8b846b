#pragma once

#include <cstddef>

#include "zaruziru/entities/any_entity.hpp"

namespace zaruziru {

// Runs of fewer entities are not worth the hand-off to the work pool.
inline constexpr std::size_t kMinEntityBatchRun = 1024;
// A slice of a run holds at least this many entities.
inline constexpr std::size_t kMinEntityBatchSlice = 512;

// Kinds whose records take no handle of their own beyond the entity's and leave no data-storage
// record, so that their encoding depends on nothing another record changes.
bool entity_is_batchable(const AnyEntity& entity);
// Entities per slice of a run: about four slices per pool thread, never fewer than the minimum.
std::size_t entity_batch_slice_length(std::size_t run_length, std::size_t threads);

}  // namespace zaruziru
