#pragma once

// What the entity decoders share when they read lists and fixed blocks out of a record: the cap of
// a list, the fewest bits one item of a kind can take, and counts made safe before anything is
// reserved for them.

#include <array>
#include <cstdint>
#include <vector>

#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru::record_lists {

// A list read from a record holds at most this many items.
inline constexpr std::size_t kListCap = 100'000;

// The fewest bits a value of each code can take in the data stream: its prefix alone (BL 0 is two
// bits), a 3BD three such prefixes, a handle reference its code byte.
inline constexpr std::uint32_t kBitBits = 1;
inline constexpr std::uint32_t kBitCodeBits = 2;  // BS, BL, BD, and a T before AC1021
inline constexpr std::uint32_t kPointBits = 6;    // 3BD
inline constexpr std::uint32_t kRawDoubleBits = 64;
inline constexpr std::uint32_t kHandleBits = 8;

// A count of items whose data-stream part takes at least `min_item_bits` bits: 0 when the count is
// 0 or below, at most `cap`, and no more than the rest of the record can hold (a larger claim marks
// the record as cut short).
inline std::size_t data_count(DwgObjectReader& r, std::int64_t count, std::uint32_t min_item_bits,
                              std::size_t cap = kListCap) {
  return r.data.bounded_count(count, cap, min_item_bits);
}

// A count of handles read under the handle source rule, each at least its code byte.
inline std::size_t handle_count(DwgObjectReader& r, std::int64_t count, std::size_t cap = kListCap) {
  return r.handle_reader().bounded_count(count, cap, kHandleBits);
}

// A count of texts read under the text source rule, each at least its length prefix.
inline std::size_t text_count(DwgObjectReader& r, std::int64_t count, std::size_t cap = kListCap) {
  return r.text_reader().bounded_count(count, cap, kBitCodeBits);
}

// A 4 x 4 matrix as 16 BD, kept in reading order.
inline constexpr std::array<double, 16> kIdentity16{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

inline std::array<double, 16> read_matrix16(BitReader& data) {
  std::array<double, 16> m{};
  for (double& v : m) v = data.read_bit_double();
  return m;
}

// `n` bits from the reader's position, packed from the top bit of the first byte on, the last byte
// padded with zero bits. Bits beyond the data are not stored: the reader moves over them and reads
// them as zeros, as any read past the end does.
std::vector<std::uint8_t> read_packed_bits(BitReader& reader, std::uint64_t n);

}  // namespace zaruziru::record_lists
