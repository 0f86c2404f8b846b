#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zaruziru {

// Scratch storage of the AC1018 encoder: a match table of 32,768 positions. It is reset at the start
// of every call, so one compressor serves any number of calls (one per thread).
// Positions by hash slot, each tagged with the call that stored it: a slot of an earlier call reads
// as empty, so that a compressor used again (one a thread) needs no clearing.
struct Ac18Compressor {
  static constexpr std::size_t kTableSize = 32768;
  std::vector<std::uint64_t> table = std::vector<std::uint64_t>(kTableSize, 0);
  std::uint64_t calls = 0;
};

// Encodes data[start .. start + length) as an AC1018 LZ77 stream ending in 11 00 00: greedy
// single-probe hash matching (one alternate slot, no chains), distances up to 0xBFFF, a match written
// one step late so that its last byte carries the count of 1-3 literals that follow. Input of 1 to 3
// bytes, which pages never are, becomes a run of four literals padded with zeros.
std::vector<std::uint8_t> compress_ac18(Ac18Compressor& compressor, std::span<const std::uint8_t> data,
                                        std::size_t start, std::size_t length);

// The instruction writers of the encoder, appending to `out`.
void ac18_write_match(std::vector<std::uint8_t>& out, std::size_t distance, std::size_t length,
                      std::size_t literal_count);
void ac18_write_count(std::vector<std::uint8_t>& out, std::uint8_t opcode, std::size_t n, std::size_t base);

}  // namespace zaruziru
