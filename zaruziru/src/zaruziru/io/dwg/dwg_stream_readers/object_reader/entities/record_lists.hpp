#pragma once

// Counts of lists made safe before anything is reserved for them, under the source rules of the
// record's streams, and the fixed blocks several entity decoders read.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_counts.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru::record_lists {

// A count of items whose data-stream part takes at least `min_item_bits` bits: 0 when the count is
// 0 or below, at most `cap`, and no more than the rest of the record can hold (a larger claim marks
// the record as cut short).
inline std::size_t data_count(DwgObjectReader& r, std::int64_t count, std::uint32_t min_item_bits,
                              std::size_t cap = kMaxListCount) {
  return r.data.bounded_count(count, cap, min_item_bits);
}

// A count of handles read under the handle source rule, each at least its code byte.
inline std::size_t handle_count(DwgObjectReader& r, std::int64_t count, std::size_t cap = kMaxListCount) {
  return r.handle_reader().bounded_count(count, cap, kMinHandleBits);
}

// `count` handles read in turn, at most as many as the handle stream can still hold.
inline std::vector<Handle> read_handles(DwgObjectReader& r, std::int64_t count, std::size_t cap = kMaxListCount) {
  const std::size_t n = handle_count(r, count, cap);
  std::vector<Handle> handles;
  handles.reserve(n);
  for (std::size_t i = 0; i < n; ++i) handles.push_back(r.read_handle());
  return handles;
}

// The records a POLYLINE or an INSERT with attributes owns, as its handle stream lists them: from
// AC1018 each of them in order, before that the first and the last, whose records link the rest
// through their next-entity handles; then the SEQEND.
struct OwnedRecords {
  std::vector<Handle> handles;
  bool first_and_last = false;
  Handle seqend;
};

inline OwnedRecords read_owned_records(DwgObjectReader& r, std::uint8_t family, std::uint32_t owned_count) {
  OwnedRecords owned;
  owned.first_and_last = before(family, R2004);
  owned.handles = read_handles(r, owned.first_and_last ? 2 : owned_count);
  owned.seqend = r.read_handle();
  return owned;
}

// A count of texts read under the text source rule, each at least its length prefix. Texts of a
// string stream are read at its cursor, which moves while the reader's own position stays, so the
// bits from the cursor on bound the count as well: lists of texts nested in lists stay linear.
inline std::size_t text_count(DwgObjectReader& r, std::int64_t count, std::size_t cap = kMaxListCount) {
  BitReader& source = r.text_reader();
  if (source.string_cursor() >= 0) {
    const auto record_bits = static_cast<std::int64_t>(source.length() * 8);
    const std::int64_t left = record_bits > source.string_cursor() ? record_bits - source.string_cursor() : 0;
    cap = std::min(cap, static_cast<std::size_t>(left / kMinBsBits));
  }
  return source.bounded_count(count, cap, kMinBsBits);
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
