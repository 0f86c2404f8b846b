#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/document/notifications.hpp"
#include "zaruziru/io/dwg/container/dwg_file_header.hpp"
#include "zaruziru/io/dwg/container/dwg_reader_state.hpp"
#include "zaruziru/io/dwg/dwg_record_decoders.hpp"

namespace zaruziru {

class FileBytes;

// A read DWG drawing with what the reader reports about it.
struct DwgReadOutput {
  Document document;
  ReadSummary summary;
};

// The container of a DWG file once its file header and maps are read: what extract_section needs.
struct DwgContainer {
  std::string version_text;
  DwgLayoutFamily family = DwgLayoutFamily::AC15;
  DwgFileHeader header;
};

// Recognises the version and reads the file header and the maps of its layout (cursor from 0).
CadResult<DwgContainer> read_dwg_container(DwgReader& reader);

// Reads a DWG file (AC1012 to AC1032) into a document: the file header of the version's layout, the
// sections AcDb:Classes, AcDb:Header, AcDb:Handles and AcDb:AcDbObjects handed to the record
// decoders, then the data-storage, preview and summary-information sections and the round-trip
// passes. A failing section becomes a note; a failing file header is the error, or in recovery mode
// an empty document that carries it.
CadResult<DwgReadOutput> read_dwg(DwgReader reader,
                                  const DwgRecordDecoders& decoders = installed_dwg_record_decoders());

// Reads the file at `path` (memory-mapped).
CadResult<DwgReadOutput> read_dwg_file(const std::filesystem::path& path, bool recovery = false,
                                       DwgProgress progress = {});

// Reads a file already opened as `bytes`, which the read keeps alive; `path` names it in notes.
CadResult<DwgReadOutput> read_dwg_file_bytes(std::shared_ptr<const FileBytes> bytes, const std::filesystem::path& path,
                                             bool recovery = false, DwgProgress progress = {});

// Success when the first bytes are "AC" and four ASCII digits; otherwise invalid_dwg_header_error().
CadResult<void> check_dwg_signature(std::span<const std::uint8_t> first_bytes);

// InvalidFileHeader "Invalid or damaged DWG file header".
CadError invalid_dwg_header_error();

}  // namespace zaruziru
