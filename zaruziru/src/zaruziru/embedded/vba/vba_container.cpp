/*
 * Expands the compressed container used for VBA project streams and writes containers that hold
 * raw chunks only. Reading walks the chunk headers and either copies a chunk's data or expands its
 * tokens onto the shared output. Because each chunk starts its own history, a back reference never
 * reaches into the chunk before.
 */
#include "zaruziru/embedded/vba/vba_container.hpp"

#include <algorithm>

namespace zaruziru {

namespace {

constexpr std::size_t kChunkOutput = 4096;

// Number of offset bits of a copy token after `produced` bytes of the chunk: enough bits to reach
// back over what was produced, at least 4.
unsigned offset_bits(std::size_t produced) {
  // 16 bytes produced still need 4 bits, 17 need 5, and just under 4096 need 12.
  unsigned bits = 4;
  while ((std::size_t{1} << bits) < produced) ++bits;
  return bits;
}

// Decompresses one compressed chunk's data; false when a token is malformed.
bool decompress_chunk(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out) {
  std::size_t chunk_start = out.size();
  std::size_t pos = 0;
  while (pos < data.size()) {
    // One flag byte describes up to eight items, lowest bit first: 0 is a literal byte, 1 a
    // two-byte copy token. The last group may be shorter.
    std::uint8_t flags = data[pos++];
    for (int bit = 0; bit < 8 && pos < data.size(); ++bit) {
      std::size_t produced = out.size() - chunk_start;
      if (produced >= kChunkOutput) return true;
      if (((flags >> bit) & 1) == 0) {
        out.push_back(data[pos++]);
        continue;
      }
      if (pos + 1 >= data.size()) return false;
      std::uint16_t token = static_cast<std::uint16_t>(data[pos] | (data[pos + 1] << 8));
      pos += 2;
      unsigned bits = offset_bits(produced);
      // The token's high bits hold offset - 1 and the rest length - 3. After 20 bytes the offset
      // takes 5 bits, so token 0x1802 means offset 4 and length 5.
      std::uint16_t length_mask = static_cast<std::uint16_t>(0xFFFF >> bits);
      std::size_t length = static_cast<std::size_t>(token & length_mask) + 3;
      std::size_t offset = static_cast<std::size_t>(token >> (16 - bits)) + 1;
      // This also refuses a copy token at the very start of a chunk, where nothing can be
      // referenced yet.
      if (offset > produced) return false;
      std::size_t room = kChunkOutput - produced;
      bool cut = length > room;
      length = std::min(length, room);
      std::size_t from = out.size() - offset;
      // The copy must go byte by byte, since source and target may overlap: offset 1 with length 5
      // repeats the last byte five times.
      for (std::size_t i = 0; i < length; ++i) out.push_back(out[from + i]);
      if (cut) return true;
    }
  }
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> decompress_vba_container(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes[0] != 0x01) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::size_t pos = 1;
  while (pos < bytes.size()) {
    if (bytes.size() - pos < 2) return std::nullopt;
    std::uint16_t header = static_cast<std::uint16_t>(bytes[pos] | (bytes[pos + 1] << 8));
    if (((header >> 12) & 0x7) != 0x3) return std::nullopt;
    // The low 12 bits hold the chunk's size, header included, minus 3. The result is at least 3,
    // so the loop always advances.
    std::size_t chunk_size = static_cast<std::size_t>(header & 0x0FFF) + 3;
    if (chunk_size > bytes.size() - pos) return std::nullopt;
    auto data = bytes.subspan(pos + 2, chunk_size - 2);
    if (header & 0x8000) {
      if (!decompress_chunk(data, out)) return std::nullopt;
    } else {
      out.insert(out.end(), data.begin(), data.end());
    }
    pos += chunk_size;
  }
  return out;
}

std::vector<std::uint8_t> compress_vba_container(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  out.reserve(1 + bytes.size() + 2 * ((bytes.size() + kChunkOutput - 1) / kChunkOutput));
  out.push_back(0x01);
  for (std::size_t start = 0; start < bytes.size(); start += kChunkOutput) {
    std::size_t n = std::min(kChunkOutput, bytes.size() - start);
    // The size field is n + 2 - 3, and the clear top bit marks raw data: 10 bytes give 0x3009,
    // 4096 give 0x3FFF. Empty input yields the 0x01 byte alone, which decompresses to empty
    // output.
    std::uint16_t header = static_cast<std::uint16_t>((n - 1) | 0x3000);
    out.push_back(static_cast<std::uint8_t>(header & 0xFF));
    out.push_back(static_cast<std::uint8_t>(header >> 8));
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
               bytes.begin() + static_cast<std::ptrdiff_t>(start + n));
  }
  return out;
}

}  // namespace zaruziru
