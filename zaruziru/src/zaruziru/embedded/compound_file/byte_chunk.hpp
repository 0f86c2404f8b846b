#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zaruziru {

inline constexpr std::size_t kByteChunkSize = 4096;

// One piece of a byte sequence kept unchanged; a sequence is held as consecutive pieces of 4096 bytes
// (the last one shorter), indexed from 0.
struct ByteChunk {
  std::uint64_t index = 0;
  std::vector<std::uint8_t> bytes;

  bool operator==(const ByteChunk&) const = default;
};

using ByteChunks = std::vector<ByteChunk>;

ByteChunks split_byte_chunks(std::span<const std::uint8_t> bytes);

// The pieces' bytes joined in index order (pieces of equal index keep their order).
std::vector<std::uint8_t> collect_sorted_entries(const ByteChunks& chunks);

}  // namespace zaruziru
