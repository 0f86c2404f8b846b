#pragma once

#include <cstdint>
#include <span>

// The sums of the DWG container, shared by the reader and the writer. Pure functions.
namespace zaruziru {

// Adler's two 16-bit sums started from the seed's halves (low: s1, high: s2), reduced modulo 65521
// once per run of 5552 bytes. Seed 1 gives the Adler-32 of RFC 1950; DWG pages use seed 0 and chain
// the result as the next seed.
std::uint32_t adler_checksum(std::uint32_t seed, std::span<const std::uint8_t> bytes);

// The checksum of an AC1021 data page: Adler steps over the AC1021 word order of the bytes, started
// from (seed + length) * 214013 + 2531011 (wrapping in 32 bits).
std::uint32_t checksum_ac21_page(std::uint32_t seed, std::span<const std::uint8_t> bytes);

// XORs every whole 4-byte group (least significant byte first) with value ^ 0x4164536B: the mask of
// AC1018 data page headers, whose value is the page's file position. Applying it twice restores the
// bytes; a trailing group of 1-3 bytes is left alone.
void mask_page_header(std::span<std::uint8_t> header, std::uint32_t value);

}  // namespace zaruziru
