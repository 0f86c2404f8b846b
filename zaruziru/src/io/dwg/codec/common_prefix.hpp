#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zaruziru {

// The number of equal bytes at the start of two runs, up to `limit`. Thirty-two bytes a step while
// they are equal (pages are filled out to their size with zeros, which one match covers), then eight;
// in the word that differs, the first unequal byte is found from the differing bits rather than byte
// by byte.
inline std::size_t common_prefix_length(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
  std::size_t length = 0;
  for (; length + 32 <= limit; length += 32) {
    std::uint64_t x[4];
    std::uint64_t y[4];
    std::memcpy(x, a + length, 32);
    std::memcpy(y, b + length, 32);
    if (((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) != 0) break;
  }
  for (; length + 8 <= limit; length += 8) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a + length, 8);
    std::memcpy(&y, b + length, 8);
    if (const std::uint64_t differs = x ^ y) {
      const int equal_bits =
          std::endian::native == std::endian::little ? std::countr_zero(differs) : std::countl_zero(differs);
      return length + static_cast<std::size_t>(equal_bits) / 8;
    }
  }
  while (length < limit && a[length] == b[length]) ++length;
  return length;
}

}  // namespace zaruziru
