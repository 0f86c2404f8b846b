/*
 * Cuts byte data into pieces of at most 127 bytes that carry their bit positions, and puts such
 * pieces back together. Splitting hands out the declared bit count piece by piece; joining orders
 * the pieces by index but places them by bit offset. The joining side accepts pieces that are
 * missing, out of order or overlapping, and gaps stay zero.
 */
#include "zaruziru/embedded/proxy_payload/chunked_data.hpp"

#include <algorithm>

namespace zaruziru {

ChunkedData split_binary_chunks(std::span<const std::uint8_t> bytes, std::uint32_t total_bit_count,
                                std::uint8_t data_flag) {
  ChunkedData out;
  out.total_bit_count = total_bit_count;
  out.data_flag = data_flag;
  out.chunks.reserve((bytes.size() + kDataChunkBytes - 1) / kDataChunkBytes);
  std::uint64_t offset = 0;
  std::uint32_t index = 0;
  for (std::size_t start = 0; start < bytes.size(); start += kDataChunkBytes, ++index) {
    std::size_t n = std::min(kDataChunkBytes, bytes.size() - start);
    DataChunk chunk;
    chunk.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                       bytes.begin() + static_cast<std::ptrdiff_t>(start + n));
    chunk.index = index;
    chunk.bit_offset = static_cast<std::uint32_t>(offset);
    // Bytes past the declared total still get a chunk, but with a bit count of 0. 200 bytes with
    // 1597 bits give chunks of 1016 and 581 bits, though the second one's 73 bytes could hold 584.
    std::uint64_t left = offset >= total_bit_count ? 0 : total_bit_count - offset;
    chunk.bit_count = static_cast<std::uint32_t>(std::min<std::uint64_t>(8 * n, left));
    offset = std::min<std::uint64_t>(offset + chunk.bit_count, 0xFFFFFFFFu);
    out.chunks.push_back(std::move(chunk));
  }
  return out;
}

std::vector<std::uint8_t> join_binary_chunks(const ChunkedData& data) {
  // The output size comes from the declared bit count, which a damaged record may set far beyond the
  // bytes it carries: never allocate more than the chunks can fill.
  std::uint64_t declared = (static_cast<std::uint64_t>(data.total_bit_count) + 7) / 8;
  std::uint64_t reachable = 0;
  for (const DataChunk& chunk : data.chunks) {
    if (chunk.bit_count == 0) continue;
    std::uint64_t end = chunk.bit_offset / 8 + std::min<std::uint64_t>(chunk.bytes.size(), (chunk.bit_count + 7ull) / 8);
    reachable = std::max(reachable, end);
  }
  std::size_t length = static_cast<std::size_t>(std::min(declared, reachable));
  std::vector<std::uint8_t> out(length, 0);

  std::vector<const DataChunk*> order;
  order.reserve(data.chunks.size());
  for (const DataChunk& chunk : data.chunks) order.push_back(&chunk);
  // Where chunks overlap, the higher index is copied last and wins; the stable sort keeps list
  // order for equal indexes.
  std::stable_sort(order.begin(), order.end(), [](const DataChunk* a, const DataChunk* b) { return a->index < b->index; });
  for (const DataChunk* chunk : order) {
    if (chunk->bit_count == 0) continue;
    std::size_t p = chunk->bit_offset / 8;
    if (p >= out.size()) continue;
    std::uint64_t limit = std::min<std::uint64_t>(out.size(), p + (chunk->bit_count + 7ull) / 8);
    std::size_t n = std::min<std::size_t>(chunk->bytes.size(), static_cast<std::size_t>(limit - p));
    std::copy_n(chunk->bytes.begin(), n, out.begin() + static_cast<std::ptrdiff_t>(p));
  }
  std::uint32_t tail_bits = data.total_bit_count % 8;
  // Only a full-length result ends in the partly used byte. With 5 tail bits the mask is 0xF8.
  if (tail_bits != 0 && out.size() == declared && !out.empty())
    out.back() &= static_cast<std::uint8_t>(0xFF << (8 - tail_bits));
  return out;
}

}  // namespace zaruziru
