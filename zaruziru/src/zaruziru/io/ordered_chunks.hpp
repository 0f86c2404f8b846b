#pragma once

// A walk over a long list on the worker pool whose findings come back in list order: the list is cut
// into chunks of a fixed size, each chunk fills its own result, and the results are returned in chunk
// order. What they hold is therefore what one walk from the front gives, on any number of threads.

#include <algorithm>
#include <cstddef>
#include <vector>

#include <tbb/parallel_for.h>

namespace zaruziru {

inline constexpr std::size_t kOrderedChunk = 4096;

// Calls fill(begin, end, result) for the chunks [begin, end) of [0, n), each with a result of its own.
template <class Result, class Fill>
std::vector<Result> fill_ordered_chunks(std::size_t n, Fill&& fill) {
  const std::size_t chunks = (n + kOrderedChunk - 1) / kOrderedChunk;
  std::vector<Result> results(chunks);
  tbb::parallel_for(std::size_t{0}, chunks, [&](std::size_t chunk) {
    fill(chunk * kOrderedChunk, std::min(n, (chunk + 1) * kOrderedChunk), results[chunk]);
  });
  return results;
}

}  // namespace zaruziru
