#include "zaruziru/io/dwg/codec/checksum.hpp"

#include <algorithm>

#include "zaruziru/io/dwg/little_endian.hpp"

namespace zaruziru {

namespace {

constexpr std::uint32_t kAdlerModulus = 65521;
// The longest run whose 32-bit sums cannot overflow before they are reduced.
constexpr std::size_t kAdlerRun = 5552;
// "AdSk" read little-endian: the constant the files of other programs carry.
constexpr std::uint32_t kPageMask = 0x4164536B;

// The byte the AC1021 word order puts at index i of a whole 8-byte group.
constexpr std::uint8_t kGroupOrder[8] = {6, 7, 4, 5, 2, 3, 0, 1};

}  // namespace

std::uint32_t adler_checksum(std::uint32_t seed, std::span<const std::uint8_t> bytes) {
  std::uint32_t s1 = seed & 0xFFFF;
  std::uint32_t s2 = seed >> 16;
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t end = std::min(bytes.size(), pos + kAdlerRun);
    for (; pos + 8 <= end; pos += 8) {
      const std::uint8_t* b = bytes.data() + pos;
      s1 += b[0], s2 += s1, s1 += b[1], s2 += s1, s1 += b[2], s2 += s1, s1 += b[3], s2 += s1;
      s1 += b[4], s2 += s1, s1 += b[5], s2 += s1, s1 += b[6], s2 += s1, s1 += b[7], s2 += s1;
    }
    for (; pos < end; ++pos) {
      s1 += bytes[pos];
      s2 += s1;
    }
    s1 %= kAdlerModulus;
    s2 %= kAdlerModulus;
  }
  return (s2 << 16) | s1;
}

std::uint32_t checksum_ac21_page(std::uint32_t seed, std::span<const std::uint8_t> bytes) {
  const std::uint32_t start = (seed + static_cast<std::uint32_t>(bytes.size())) * 214013u + 2531011u;
  std::uint32_t s1 = start & 0xFFFF;
  std::uint32_t s2 = start >> 16;
  const std::size_t n = bytes.size();
  const std::size_t whole = n / 8 * 8;
  auto byte_at = [&](std::size_t i) -> std::uint8_t {
    if (i < whole) return bytes[i - i % 8 + kGroupOrder[i % 8]];
    const std::size_t tail = n - whole;
    const std::size_t j = i - whole;
    if (tail >= 4 && j < 4) return bytes[whole + (j ^ 2)];
    return bytes[i];
  };
  // 5552 is a multiple of 8, so a run never splits a group.
  for (std::size_t pos = 0; pos < n;) {
    const std::size_t end = std::min(n, pos + kAdlerRun);
    if (end <= whole) {
      for (; pos < end; pos += 8) {
        const std::uint8_t* g = bytes.data() + pos;
        s1 += g[6], s2 += s1, s1 += g[7], s2 += s1, s1 += g[4], s2 += s1, s1 += g[5], s2 += s1;
        s1 += g[2], s2 += s1, s1 += g[3], s2 += s1, s1 += g[0], s2 += s1, s1 += g[1], s2 += s1;
      }
    } else {
      for (; pos < end; ++pos) {
        s1 += byte_at(pos);
        s2 += s1;
      }
    }
    s1 %= kAdlerModulus;
    s2 %= kAdlerModulus;
  }
  return (s2 << 16) | s1;
}

void mask_page_header(std::span<std::uint8_t> header, std::uint32_t value) {
  const std::uint32_t mask = value ^ kPageMask;
  for (std::size_t i = 0; i + 4 <= header.size(); i += 4) store_u32le(header.data() + i, load_u32le(header.data() + i) ^ mask);
}

}  // namespace zaruziru
