#pragma once

// The state the passes of one DWG document build share, from the set-up to the tail.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/document/notifications.hpp"
#include "zaruziru/io/dwg/dwg_build_input.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/builder_types.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/record_decode_batch.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/owner_reference_form.hpp"
#include "zaruziru/trace/perf_trace.hpp"

namespace zaruziru {

struct DwgBuildState {
  // The objects data with the object map, encoding and version the record readers take.
  ObjectsSection section;
  std::uint8_t version_family = 0;
  NotificationList notifications;
  DwgProgress progress;

  // PERF present (any value, the empty one too): one timing line per pass on standard error.
  bool perf = false;
  // From the state's making, before the switch is read.
  PerfTimer build_start{true};

  std::vector<Handle> handles;  // every handle of the object map, ascending (until the catalog holds them)
  std::vector<std::int64_t> offsets;  // the record offset of each handle of `handles`
  Handle highest_file_handle;  // the largest handle of the object map, 0 when it has none
  // Earlier records of handles the map lists twice, by handle (in map order within one handle).
  RepeatedHandles repeated;
  std::uint64_t total_handles = 0;
  std::uint64_t catalog_failures = 0;
  std::uint32_t table_records_skipped = 0;
  std::uint32_t entity_object_records_skipped = 0;
  std::uint64_t records_cut_short = 0;  // entity and object records kept as far as their data went
  std::uint64_t entity_records_skipped = 0;  // of entity_object_records_skipped, the entities
  std::uint64_t records_processed = 0;
  // The owner forms of the object and table records, over every pass that reads them.
  OwnerFormTally owner_forms;
  // The free bits and text ends of those records.
  RecordFormTally record_forms;
  ReaderDiagnostics diagnostics;

  ClassMaps classes;
  std::vector<LocatedRecord> catalog;  // handle order
  FreshHandles fresh_handles;
  TableNameMaps names;
  std::vector<TableRecord> table_records;  // catalog order
  std::optional<Handle> transparency_appid;
  // Entity handle -> the block record whose record lists it.
  std::unordered_map<Handle, Handle> owner_links;

  // The pieces of composite entities gathered by the record decoding for the post pass.
  PendingPieces pending;

  void report_progress(std::uint16_t per_mille) const {
    if (progress && *progress) (*progress)(per_mille);
  }
  template <class... Args>
  void perf_line(fmt::format_string<Args...> format, Args&&... args) const {
    if (perf) print_perf_line(fmt::format(format, std::forward<Args>(args)...));
  }
};

}  // namespace zaruziru
