#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/document/notifications.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/io/dwg/container/dwg_reader_state.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/handle_reader.hpp"

namespace zaruziru {

// The hand-over from the DWG main sequence to the record builder. These types belong to the builder;
// the main sequence fills them.

struct DwgBuildInput {
  std::vector<std::uint8_t> object_data;
  // The objects read in place (AC1012 to AC1015: a view into the file, valid while the builder runs);
  // used instead of object_data when not empty.
  std::span<const std::uint8_t> object_data_in_file;
  ObjectMap object_map;
  // Records whose handle the handle map lists again for a later record: kept too, under a new handle.
  RepeatedHandles repeated_handles;
  TextEncoding text_encoding = TextEncoding::Windows1252;
  // 0 for AC1012 and AC1014, 1 AC1015, 2 AC1018, 3 AC1021, 4 AC1024 and later.
  std::uint8_t version_family = 0;
  CadVersion version = CadVersion::Unknown;
  NotificationList notifications;
  DwgProgress progress;
  // The read's recovery mode, passed on; the builder does not consult it.
  bool failsafe = false;

  // The objects, wherever they are held.
  std::span<const std::uint8_t> object_bytes() const {
    return object_data_in_file.empty() ? std::span<const std::uint8_t>(object_data) : object_data_in_file;
  }

  // Fails with UnsupportedVersion "Unknown" for a version that is not recognised.
  static CadResult<DwgBuildInput> make(std::vector<std::uint8_t> object_data, CadVersion version, ObjectMap object_map,
                                       TextEncoding text_encoding);
};

// Hands the read's progress callback to the input, releasing one it held.
void set_shared_state(DwgBuildInput& input, DwgProgress progress);

struct DwgBuildResult {
  NotificationList notifications;
  std::vector<ReaderDiagnostic> diagnostics;
  std::uint64_t records_processed = 0;
  std::uint64_t records_skipped = 0;
  // Records kept as far as they were read: their decoding ran past their data.
  std::uint64_t records_cut_short = 0;
  // Of the records skipped, those the catalog types as entities.
  std::uint64_t entity_records_skipped = 0;
  std::uint64_t kind_unknown_records_skipped = 0;  // of records_skipped, those whose type could not be read
};

}  // namespace zaruziru
