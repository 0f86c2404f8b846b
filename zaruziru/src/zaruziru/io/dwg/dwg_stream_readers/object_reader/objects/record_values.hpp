#pragma once

// Small reads that several object decoders share: a counted run of raw bytes, the whole record's
// bytes, pairs of BD or RD, a run of BD values by index range, dates and the Julian timestamps of
// index objects.

#include <array>
#include <cstdint>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_counts.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

// A time as index objects keep it: a Julian day number and the milliseconds into that day.
struct DwgJulianTimestamp {
  std::int32_t day = 0;
  std::int32_t milliseconds = 0;

  // The fractional Julian date that DXF writes under group 40.
  double julian_date() const { return day + milliseconds / 86'400'000.0; }

  bool operator==(const DwgJulianTimestamp&) const = default;
};

// A date and time as seven BS: year, month, day, hour, minute, second, millisecond.
using DwgDateTime = std::array<std::int16_t, 7>;

inline DwgDateTime read_date_time(DwgObjectReader& r) {
  DwgDateTime t{};
  for (std::int16_t& v : t) v = r.data.read_bit_short_signed();
  return t;
}

inline DwgJulianTimestamp read_julian_timestamp(DwgObjectReader& r) {
  DwgJulianTimestamp t;
  t.day = r.data.read_bit_long_signed();
  t.milliseconds = r.data.read_bit_long_signed();
  return t;
}

// RC x n from the data stream. The caller bounds n; bytes past the record are not stored.
inline std::vector<std::uint8_t> read_byte_vec(DwgObjectReader& r, std::size_t n) { return r.data.read_byte_vector(n); }

// All bytes of the record as framing cut them out, wherever its readers stand.
inline std::vector<std::uint8_t> copy_record_bytes(const DwgObjectReader& r) {
  const auto bytes = r.data.bytes();
  return {bytes.begin(), bytes.end()};
}

// Two BD, first then second.
inline Vector2 read_2bd(DwgObjectReader& r) { return r.data.read_point2(); }

// Two RD at the current bit position, unaligned.
inline Vector2 read_2rd(DwgObjectReader& r) { return r.data.read_raw_point2(); }

// end - start BD values when start < end, none otherwise; never more than the list cap, nor than the
// record can hold (a larger claim marks the record as cut short).
inline std::vector<double> collect_range_values(DwgObjectReader& r, std::int32_t start, std::int32_t end) {
  if (start >= end) return {};
  const std::size_t n = r.data.bounded_count(std::int64_t{end} - start, kMaxListCount, kMinBdBits);
  std::vector<double> values;
  values.reserve(n);
  for (std::size_t i = 0; i < n; ++i) values.push_back(r.data.read_bit_double());
  return values;
}

}  // namespace zaruziru
