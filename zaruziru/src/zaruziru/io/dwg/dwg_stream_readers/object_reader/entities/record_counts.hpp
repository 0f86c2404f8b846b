#pragma once

// What the entity decoders bound their counts with: the cap of a list, and the fewest bits one
// item of a list can take, so that a count is checked against the bits the record still holds
// (BitReader::bounded_count) before anything is allocated for it.

#include <cstddef>
#include <cstdint>

namespace zaruziru {

// Lists of a record never hold more items than this, whatever their count says.
inline constexpr std::size_t kMaxListCount = 100'000;

// The shortest forms of the bit codes: BS, BL, BD and DD can be a bare 2-bit code.
inline constexpr std::uint32_t kMinBsBits = 2;
inline constexpr std::uint32_t kMinBlBits = 2;
inline constexpr std::uint32_t kMinBdBits = 2;
inline constexpr std::uint32_t kMinDdBits = 2;
inline constexpr std::uint32_t kMin3BdBits = 3 * kMinBdBits;
inline constexpr std::uint32_t kRcBits = 8;
inline constexpr std::uint32_t kRdBits = 64;
inline constexpr std::uint32_t k2RdBits = 2 * kRdBits;
// A handle reference is at least its code byte.
inline constexpr std::uint32_t kMinHandleBits = 8;

}  // namespace zaruziru
