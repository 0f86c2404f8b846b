#include "zaruziru/embedded/compound_file/byte_chunk.hpp"

#include <algorithm>

namespace zaruziru {

ByteChunks split_byte_chunks(std::span<const std::uint8_t> bytes) {
  ByteChunks out;
  out.reserve((bytes.size() + kByteChunkSize - 1) / kByteChunkSize);
  for (std::size_t start = 0, index = 0; start < bytes.size(); start += kByteChunkSize, ++index) {
    std::size_t n = std::min(kByteChunkSize, bytes.size() - start);
    auto piece = bytes.subspan(start, n);
    out.push_back(ByteChunk{index, std::vector<std::uint8_t>(piece.begin(), piece.end())});
  }
  return out;
}

std::vector<std::uint8_t> collect_sorted_entries(const ByteChunks& chunks) {
  std::vector<const ByteChunk*> order;
  order.reserve(chunks.size());
  std::size_t total = 0;
  for (const ByteChunk& c : chunks) {
    order.push_back(&c);
    total += c.bytes.size();
  }
  std::stable_sort(order.begin(), order.end(), [](const ByteChunk* a, const ByteChunk* b) { return a->index < b->index; });
  std::vector<std::uint8_t> out;
  out.reserve(total);
  for (const ByteChunk* c : order) out.insert(out.end(), c->bytes.begin(), c->bytes.end());
  return out;
}

}  // namespace zaruziru
