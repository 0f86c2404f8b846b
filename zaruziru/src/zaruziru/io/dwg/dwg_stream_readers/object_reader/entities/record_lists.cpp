/*
 * Copies a run of bits into bytes, whole bytes first and then the leftover bits one at a time.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

#include <limits>
#include <span>

namespace zaruziru::record_lists {

std::vector<std::uint8_t> read_packed_bits(BitReader& reader, std::uint64_t n) {
  const auto claimed = static_cast<std::int64_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::int64_t>::max()));
  // Marks the reader as run over when the data holds fewer bits than claimed.
  const std::size_t stored = reader.bounded_count(claimed, std::numeric_limits<std::size_t>::max(), 1);
  std::vector<std::uint8_t> packed((stored + 7) / 8, 0);
  const std::size_t whole_bytes = stored / 8;
  reader.read_bytes(std::span<std::uint8_t>(packed.data(), whole_bytes));
  // With 13 bits, bits 8 to 12 fill masks 0x80 down to 0x08 of the second byte.
  for (std::size_t i = whole_bytes * 8; i < stored; ++i)
    if (reader.read_bit()) packed[i / 8] |= static_cast<std::uint8_t>(0x80u >> (i % 8));
  // The cap of 2^61 keeps a huge claim positive when it is cast to a signed step.
  if (stored < n) reader.set_position(reader.position() + static_cast<std::int64_t>(std::min<std::uint64_t>(n - stored, std::uint64_t{1} << 61)));
  return packed;
}

}  // namespace zaruziru::record_lists
