#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zaruziru {

inline constexpr std::size_t kDataChunkBytes = 127;

// One piece of proxy data: at most 127 bytes, with the position of its first bit in the whole data
// and the number of bits of the whole data that lie in it. Bits count from the most significant
// bit of each byte.
struct DataChunk {
  std::vector<std::uint8_t> bytes;
  std::uint32_t index = 0;
  std::uint32_t bit_offset = 0;
  std::uint32_t bit_count = 0;

  bool operator==(const DataChunk&) const = default;
};

// Byte data in chunks, the form of all proxy data. The flag is 1 for data as read from a file (and
// whenever the bit count need not fill the last byte), 0 for data built from whole bytes.
struct ChunkedData {
  std::vector<DataChunk> chunks;
  std::uint32_t total_bit_count = 0;
  std::uint8_t data_flag = 0;

  bool operator==(const ChunkedData&) const = default;
};

ChunkedData split_binary_chunks(std::span<const std::uint8_t> bytes, std::uint32_t total_bit_count,
                                std::uint8_t data_flag);

// The whole data, ceil(total_bit_count / 8) bytes; chunks are placed by their bit offsets and the
// bits past the total count are cleared.
std::vector<std::uint8_t> join_binary_chunks(const ChunkedData& data);

}  // namespace zaruziru
