#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/document/notifications.hpp"
#include "zaruziru/io/dxf/reader/dxf_stream_reader.hpp"

namespace zaruziru {

// A record that no section holds, the start of the next section or the end of the file: a section
// that meets one has lost its ENDSEC.
inline bool starts_after_sections(std::string_view record) { return record == "SECTION" || record == "EOF"; }

// For a group 0 pair a section's reader has just read: whether the section ends there without its
// ENDSEC. It does at an EOF pair, which is pushed back, and at a SECTION pair that the name of a
// section (a group 2 pair) follows, which then waits to be read; the section loop takes the next
// section from there and notes the missing end. A SECTION pair without a name after it is no start
// of a section, and is left to the reader.
inline CadResult<bool> ends_without_endsec(DxfStreamReader& stream, DxfPair& pair) {
  if (pair.value_text() == "EOF") {
    stream.push_back(std::move(pair));
    return true;
  }
  if (pair.value_text() != "SECTION") return false;
  auto next = stream.peek_pair();
  if (!next) return std::unexpected(std::move(next.error()));
  return *next && **next == 2;
}
namespace table_reading {
struct DimStylesWithoutValues;
}

// What every section reader receives: the read's pair reader, borrowed for the section, and the
// number of records the section reader has read.
struct DxfSectionReader {
  DxfStreamReader& stream;
  std::uint64_t records = 0;
  // The drawing's notes, for records that could be read only in part; none drops such notes.
  NotificationList* notes = nullptr;
  // The ENTITIES and OBJECTS sections of an ASCII file are read in runs of records of about
  // this many bytes on the worker pool (record_runs.hpp).
  std::size_t record_run_bytes = kDefaultRecordRunBytes;
  // Where the DIMSTYLE table notes its records without dimension variables, for a header that
  // comes after the table; none when a table is read on its own.
  table_reading::DimStylesWithoutValues* dim_styles_without_values = nullptr;

  static constexpr std::size_t kDefaultRecordRunBytes = std::size_t{128} << 10;

  explicit DxfSectionReader(DxfStreamReader& s, NotificationList* n = nullptr) : stream(s), notes(n) {}

  void count_record() {
    if (records != UINT64_MAX) ++records;
  }
  void note(NotificationType kind, std::string message) {
    if (notes) notes->push(kind, std::move(message));
  }
};

}  // namespace zaruziru
