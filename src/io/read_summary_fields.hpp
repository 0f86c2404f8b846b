#pragma once

// The read summary's counters and flags under the names the load path reasons with. The readers
// fill the summary's generic counters in a fixed order: sections read, source records, records read,
// failed sections; and the flags: source data present, recovery mode, stream complete.

#include <cstdint>

#include "zaruziru/document/notifications.hpp"

namespace vorn::io {

inline std::uint64_t sections_read(const zaruziru::ReadSummary& s) { return s.counter0; }
inline std::uint64_t source_record_count(const zaruziru::ReadSummary& s) { return s.counter1; }
inline std::uint64_t records_read(const zaruziru::ReadSummary& s) { return s.counter2; }
inline std::uint64_t failed_section_count(const zaruziru::ReadSummary& s) { return s.counter3; }
inline bool has_source_data(const zaruziru::ReadSummary& s) { return s.flag0 == 1; }
inline bool read_in_recovery(const zaruziru::ReadSummary& s) { return s.flag1 != 0; }
inline bool stream_complete(const zaruziru::ReadSummary& s) { return s.flag2 != 0; }

// A read that found drawing data: at least one section read and records both present and read. A
// drawing whose sections were all read to the EOF marker without a fault holds data too, even when
// they are empty or there is only a header (an ENTITIES section with nothing in it is an empty
// drawing, not a broken file); a file with no section at all holds nothing.
inline bool holds_usable_drawing_data(const zaruziru::ReadSummary& s) {
  if (has_source_data(s) && source_record_count(s) != 0 && records_read(s) != 0) return true;
  const bool any_section = (has_source_data(s) && sections_read(s) != 0) || s.header_section_read;
  return any_section && failed_section_count(s) == 0 && s.error_count == 0 && stream_complete(s);
}

// Whether a read leaves doubt about the drawing: failed sections, error notes or a stream that did
// not reach its normal end.
inline bool summary_is_clean(const zaruziru::ReadSummary& s) {
  return failed_section_count(s) == 0 && s.error_count == 0 && stream_complete(s);
}

}  // namespace vorn::io
