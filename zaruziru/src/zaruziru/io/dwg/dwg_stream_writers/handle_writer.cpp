// The object map: handle and offset deltas in chunks, each with its size and CRC.
#include <algorithm>

#include "zaruziru/io/dwg/codec/crc.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/modular_numbers.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/section_builders.hpp"

namespace zaruziru {

namespace {

// A chunk holds at most this many bytes before its CRC.
constexpr std::size_t kMaxChunk = 2032;
// The largest offset whose deltas, signed 32-bit values, a reader adds up without wrapping.
constexpr std::uint64_t kMaxMapOffset = 0x7FFFFFFF;

// Groups of 7 bits, the last one holding 6 and the sign in its bit 0x40.
void encode_offset_delta(std::vector<std::uint8_t>& out, std::int32_t delta) {
  const bool negative = delta < 0;
  std::uint64_t m = negative ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(delta)) : static_cast<std::uint64_t>(delta);
  while (m >= 64) {
    out.push_back(static_cast<std::uint8_t>((m & 0x7F) | 0x80));
    m >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(m | (negative ? 0x40 : 0)));
}

}  // namespace

void finish_handle_map_chunk(std::vector<std::uint8_t>& out, std::size_t start) {
  const std::size_t size = out.size() - start;
  out[start] = static_cast<std::uint8_t>(size >> 8);
  out[start + 1] = static_cast<std::uint8_t>(size);
  const std::uint16_t crc = crc16_update(0xC0C1, std::span<const std::uint8_t>(out).subspan(start));
  out.push_back(static_cast<std::uint8_t>(crc >> 8));
  out.push_back(static_cast<std::uint8_t>(crc));
}

CadResult<std::vector<std::uint8_t>> write_object_map_section(std::span<const HandleOffset> offsets, std::uint64_t base) {
  std::vector<HandleOffset> sorted(offsets.begin(), offsets.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const HandleOffset& a, const HandleOffset& b) { return a.handle.value < b.handle.value; });
  std::vector<std::uint8_t> out;
  out.reserve(sorted.size() * 4 + 64);
  std::size_t chunk = 0;
  out.insert(out.end(), {0, 0});
  std::uint64_t previous_handle = 0;
  std::uint32_t previous_offset = 0;
  std::vector<std::uint8_t> entry;
  for (const HandleOffset& e : sorted) {
    if (e.offset > kMaxMapOffset || base > kMaxMapOffset - e.offset)
      return std::unexpected(CadError::invalid_file_format("Object offset beyond the handle map's 2 GiB"));
    const auto offset = static_cast<std::uint32_t>(e.offset + base);
    entry.clear();
    append_modular_char(entry, e.handle.value - previous_handle);
    encode_offset_delta(entry, static_cast<std::int32_t>(offset - previous_offset));
    if (out.size() - chunk + entry.size() > kMaxChunk) {
      finish_handle_map_chunk(out, chunk);
      chunk = out.size();
      out.insert(out.end(), {0, 0});
      entry.clear();
      append_modular_char(entry, e.handle.value);
      encode_offset_delta(entry, static_cast<std::int32_t>(offset));
    }
    out.insert(out.end(), entry.begin(), entry.end());
    previous_handle = e.handle.value;
    previous_offset = offset;
  }
  finish_handle_map_chunk(out, chunk);
  chunk = out.size();
  out.insert(out.end(), {0, 0});
  finish_handle_map_chunk(out, chunk);
  return out;
}

}  // namespace zaruziru
