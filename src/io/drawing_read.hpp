#pragma once

// Turning a drawing path into a Document: the reader is chosen by the file's extension (backup and
// autosave files by their first bytes), the readers run strictly or in recovery mode, and a read
// that found no drawing data counts as a failure. Every document read here passes the post-read
// fix-ups before it is handed on. The file is opened once for a read: its bytes are mapped, and the
// strict read and the recovery read view the same bytes.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "zaruziru/document/document.hpp"
#include "zaruziru/document/notifications.hpp"
#include "zaruziru/io/dwg/container/dwg_reader_state.hpp"
#include "io/read_message.hpp"
#include "platform/bounded_file.hpp"

namespace zaruziru {
class FileBytes;
}

namespace vorn::io {

// Progress of a read in thousandths, callable from any thread; only the DWG reader reports.
using ReadProgress = zaruziru::DwgProgress;

struct DrawingRead {
  zaruziru::Document document;
  zaruziru::ReadSummary summary;
};

// Why the open pipeline's read failed: the reason for the user and, when the read itself went
// through but found nothing to draw, its summary.
struct LoadFailure {
  ReadMessage reason;
  std::optional<zaruziru::ReadSummary> recovery_details;
};

inline constexpr std::string_view kNoSourceDrawingRecords = "initial read returned no source drawing records";

// The bytes of a drawing file, or why it did not open as a reader reports it (the system's text,
// "not a regular file" for a device or a FIFO).
using DrawingBytes = zaruziru::CadResult<std::shared_ptr<const zaruziru::FileBytes>>;

// The bytes of a drawing file the caller opened as a regular file, without blocking (a FIFO or a
// device named as a drawing fails at once instead of hanging the parser thread), mapped; the file is
// closed, its bytes stay mapped. The open of a drawing stamps the file it reads.
DrawingBytes drawing_bytes_of(std::expected<platform::RegularFile, platform::FileOpenError> file);

// The format the file is read as: its lower-cased extension, except that "bak" and "sv$" files are
// DWG when their first four bytes are "AC10" and DXF otherwise.
std::string drawing_format(const std::filesystem::path& path);

// The read by format, strict or in recovery mode; a reader error becomes its reason for the user.
std::expected<DrawingRead, ReadMessage> read_drawing_with_recovery(const std::filesystem::path& path, bool recover,
                                                                   ReadProgress progress);

// The read of the open pipeline: strictly, and again in recovery mode when the strict read fails. A
// result without usable drawing data fails with the strict read's error, or "no usable drawing data"
// (read.noDrawingData) when the strict read found nothing wrong, and keeps the read's summary.
std::expected<DrawingRead, LoadFailure> load_drawing_file(const std::filesystem::path& path, ReadProgress progress);
// The same over the bytes of the file at `path`, opened by the caller.
std::expected<DrawingRead, LoadFailure> load_drawing_file(const std::filesystem::path& path, const DrawingBytes& bytes,
                                                          ReadProgress progress);

// The strict read of external references and template drawings.
std::expected<DrawingRead, std::string> read_drawing_quiet(const std::filesystem::path& path, ReadProgress progress);

}  // namespace vorn::io
