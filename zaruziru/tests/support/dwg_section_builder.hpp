#pragma once

// Builds the framed classes and header sections of DWG files for tests.

#include <cstdint>
#include <vector>

#include "bit_packer.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/section_frame.hpp"

namespace zaruziru::testing_support {

// Sentinel, RL size, the 4 further bytes when `long_size`, the data, a 2-byte check value and 16
// bytes of end sentinel.
inline std::vector<std::uint8_t> framed_section(const SectionSentinel& sentinel, const std::vector<std::uint8_t>& data,
                                                bool long_size, std::int32_t declared_size) {
  std::vector<std::uint8_t> out(sentinel.begin(), sentinel.end());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(declared_size) >> (8 * i)));
  if (long_size) out.insert(out.end(), 4, 0);
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), 18, 0xEE);
  return out;
}

inline std::vector<std::uint8_t> framed_section(const SectionSentinel& sentinel, const std::vector<std::uint8_t>& data,
                                                bool long_size = false) {
  return framed_section(sentinel, data, long_size, static_cast<std::int32_t>(data.size()));
}

// From AC1021 a section's data ends with its string stream: appends the strings, the size word(s)
// and the flag bit, and patches the leading RL (at bit 0 of `data`) with the data's size in bits.
inline void close_with_string_stream(BitPacker& data, const BitPacker& strings) {
  data.append(strings);
  const std::uint32_t size = strings.count;
  if (size >= 0x8000) data.le(size >> 15, 2).le((size & 0x7FFF) | 0x8000, 2);
  else data.le(size, 2);
  data.bit(true);
  data.set_bits(0, __builtin_bswap32(data.count), 32);
}

}  // namespace zaruziru::testing_support
