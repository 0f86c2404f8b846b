#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zaruziru {

// UMC: bytes of 7 bits each, least significant first; bit 7 announces another byte. Reading stops
// at the end of the data; bits beyond 64 are dropped.
inline std::uint64_t read_modular_char(std::span<const std::uint8_t> data, std::size_t& at) {
  std::uint64_t value = 0;
  unsigned shift = 0;
  while (at < data.size()) {
    const std::uint8_t b = data[at++];
    if (shift < 64) value |= std::uint64_t{b & 0x7Fu} << shift;
    shift += 7;
    if ((b & 0x80) == 0) break;
  }
  return value;
}

}  // namespace zaruziru
