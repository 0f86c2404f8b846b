#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zaruziru {

// The number of equal bytes at the start of two runs, up to `limit`. Eight bytes at a time (pages
// end in long runs of zeros); in the word that differs, the first unequal byte is found from the
// differing bits rather than byte by byte.
inline std::size_t common_prefix_length(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
  std::size_t length = 0;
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
