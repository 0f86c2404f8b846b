#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/document/notifications.hpp"
#include "zaruziru/io/dxf/reader/dxf_section_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_stream_reader.hpp"

namespace zaruziru {

class FileBytes;

// The settable part of a DXF read.
struct DxfReaderOptions {
  // A code page that decides how value text that is not UTF-8 is decoded; none leaves it to the file.
  std::optional<std::string> code_page;
  // Go on after errors once drawing records have been read, keeping what was read.
  bool recover = false;
};

// The entities room is made for before a DXF file of that size is read: one per 300 bytes, at
// least 16. Less than a drawing of simple entities holds (some 150 to 200 bytes a record), so that a
// file of large records does not reserve far more than it fills.
std::size_t dxf_record_count_hint(std::uint64_t file_size);

// One DXF read in progress.
struct DxfReader {
  std::optional<std::string> code_page;
  bool recover = false;
  std::unique_ptr<DxfStreamReader> stream;
  // Expected number of records: room for this many entities is reserved up front (dxf_record_count_hint).
  std::size_t record_count_hint = 16;
  // Bytes of the runs of records read in parallel (DxfSectionReader::record_run_bytes).
  std::size_t record_run_bytes = DxfSectionReader::kDefaultRecordRunBytes;

  // Picks the binary form when the bytes start with "AutoCAD Binary DXF", the ASCII form otherwise.
  // The bytes must outlive the reader unless `owner` keeps them alive.
  static CadResult<DxfReader> open(std::string_view bytes, std::shared_ptr<const FileBytes> owner = {});

  DxfReader with_options(DxfReaderOptions options) &&;
};

// A read drawing with what the reader reports about it.
struct DxfReadOutput {
  Document document;
  ReadSummary summary;
};

// Walks the file section by section into a new document. The reader and its stream are dropped at
// the end.
CadResult<DxfReadOutput> read_dxf_sections(DxfReader reader);

// Reads a DXF file (memory-mapped; the pairs view the mapping while the read runs).
CadResult<DxfReadOutput> read_dxf_file(const std::filesystem::path& path, DxfReaderOptions options = {});
// Reads DXF bytes that the caller keeps alive for the call.
CadResult<DxfReadOutput> read_dxf_bytes(std::string_view bytes, DxfReaderOptions options = {});

// A diagnostic with the stream's current location (byte offset, line, handle, record name).
ReaderDiagnostic reader_notification_at(const DxfStreamReader& stream, std::string code, std::int32_t category,
                                        std::string message);

}  // namespace zaruziru
