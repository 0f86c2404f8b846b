#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zaruziru {

// The equal bytes before the first unequal one in a word of two runs that differ there.
inline std::size_t equal_bytes_of_word(std::uint64_t differs) {
  const int equal_bits =
      std::endian::native == std::endian::little ? std::countr_zero(differs) : std::countl_zero(differs);
  return static_cast<std::size_t>(equal_bits) / 8;
}

inline std::uint64_t word_difference(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint64_t x;
  std::uint64_t y;
  std::memcpy(&x, a, 8);
  std::memcpy(&y, b, 8);
  return x ^ y;
}

// The number of equal bytes at the start of two runs, up to `limit`. A word at a time, four words a
// step (pages are filled out to their size with zeros, which one match covers); in the word that
// differs, the first unequal byte is found from the differing bits rather than byte by byte.
inline std::size_t common_prefix_length(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
  std::size_t length = 0;
  for (; length + 32 <= limit; length += 32) {
    if (const std::uint64_t d = word_difference(a + length, b + length)) return length + equal_bytes_of_word(d);
    if (const std::uint64_t d = word_difference(a + length + 8, b + length + 8))
      return length + 8 + equal_bytes_of_word(d);
    if (const std::uint64_t d = word_difference(a + length + 16, b + length + 16))
      return length + 16 + equal_bytes_of_word(d);
    if (const std::uint64_t d = word_difference(a + length + 24, b + length + 24))
      return length + 24 + equal_bytes_of_word(d);
  }
  for (; length + 8 <= limit; length += 8)
    if (const std::uint64_t d = word_difference(a + length, b + length)) return length + equal_bytes_of_word(d);
  while (length < limit && a[length] == b[length]) ++length;
  return length;
}

}  // namespace zaruziru
