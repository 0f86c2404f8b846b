#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The CRCs of the DWG container, shared by the reader and the writer. Pure functions.
namespace zaruziru {

// The 16-bit CRC of the AC1012-AC1015 structures (reflected polynomial 0x8005, no inversion); with
// seed 0 this is CRC-16/ARC. Empty input gives the seed.
std::uint16_t crc16_update(std::uint16_t seed, std::span<const std::uint8_t> bytes);

// AC1021 CRCs read their input with the four 16-bit words of every 8-byte group reversed
// (b6 b7 b4 b5 b2 b3 b0 b1); a tail of 4-7 bytes has its first two words swapped, a shorter tail
// keeps its order.
std::vector<std::uint8_t> swap_words_for_crc64(std::span<const std::uint8_t> bytes);

// CRC-64 of the ECMA-182 polynomial, most significant bit first, over the AC1021 word order; the seed
// is inverted before and the register after. Empty input gives the seed unchanged.
std::uint64_t crc64_normal(std::uint64_t seed, std::span<const std::uint8_t> bytes);

// The reflected form (table of the bit reversal of 0xAD93D23594C935A9) over the AC1021 word order;
// the seed is inverted before, the result is not. Empty input gives NOT seed.
std::uint64_t crc64_reflected(std::uint64_t seed, std::span<const std::uint8_t> bytes);

// The CRC of AC1021 pages and maps: crc64_reflected from a start value derived from the seed and the
// length n: x1 = (seed + n) * 214013 + 2531011, x2 = (x1 * 214013 + 2531011) mod 2^32, start
// (x2 << 32) | (x1 mod 2^32).
std::uint64_t crc64_page(std::uint64_t seed, std::span<const std::uint8_t> bytes);

// The check value of the AC1021 metadata record: crc64_normal over its first 0x108 bytes and eight
// zero bytes in place of its own CRC field. The record must hold at least 0x110 bytes.
std::uint64_t crc64_metadata(std::span<const std::uint8_t> record);

// The writer's length-derived CRC-64 seed: with L the length, A = L * 214013 + 2531011,
// B = A * 214013 + 2531011, the seed is (A << 32) + B + L, all wrapping in 64 bits.
std::uint64_t crc64_seed_for_length(std::uint64_t length);

}  // namespace zaruziru
