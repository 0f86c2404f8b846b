#pragma once

#include <filesystem>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/document/notifications.hpp"

namespace zaruziru {

class Document;

// A request to write one document as a DXF file.
struct DxfWriter {
  const Document& document;
  // false: ASCII DXF; true: binary DXF.
  bool binary = false;
};

// What a successful write reports: what it could not carry into the file.
struct DxfWriteReport {
  NotificationList notes;
};

// Writes the document as a DXF file at `path`: HEADER, CLASSES, TABLES, BLOCKS, ENTITIES, OBJECTS,
// ACDSDATA and EOF. The file is written under a temporary name beside the target, synced and then
// renamed over it, so that a failed write leaves the target as it was and no partial file behind.
// Errors are of kind Io.
CadResult<DxfWriteReport> write_dxf(const DxfWriter& request, const std::filesystem::path& path);

// The same bytes written to an open descriptor (which stays open), without the temporary file.
CadResult<DxfWriteReport> write_dxf_to_descriptor(const DxfWriter& request, int fd);

}  // namespace zaruziru
