#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/document/notifications.hpp"

namespace zaruziru {

class Document;

// What a DWG write reports besides its success: what it could not carry into the file, each note
// naming the record by its handle ("0x" and upper-case hexadecimal).
struct DwgWriteReport {
  NotificationList notes;
};

// Writes the document as a DWG file of its own version (AC1012 to AC1032) at `path`. The file is
// written under a temporary dot-name beside the target, synced and renamed to the target without
// replacing anything: a target that exists is refused before anything is written, and a failed
// write leaves no file behind. Errors: Io, UnsupportedVersion "Unknown version" for a document of
// no known version, and the invalid-file-format error of a layout that cannot hold a section.
CadResult<DwgWriteReport> write_dwg(const Document& document, const std::filesystem::path& path);

// A DWG save never replaces a file: true when anything stands at the path, a dangling symbolic link
// too. write_dwg refuses such a target, and every save of the program asks this before it writes.
bool dwg_target_taken(const std::filesystem::path& path);

// The same file as bytes in memory.
CadResult<std::vector<std::uint8_t>> write_dwg_bytes(const Document& document, DwgWriteReport* report = nullptr);

}  // namespace zaruziru
