#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "document/notifications.hpp"
#include "io/dxf/reader/dxf_stream_reader.hpp"

namespace zaruziru {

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
