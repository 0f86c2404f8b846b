#pragma once

// Turning a drawing path into a Document: the reader is chosen by the file's extension (backup and
// autosave files by their first bytes), the readers run strictly or in recovery mode, and a read
// that found no drawing data counts as a failure. Every document read here passes the post-read
// fix-ups before it is handed on.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "zaruziru/document/document.hpp"
#include "zaruziru/document/notifications.hpp"
#include "zaruziru/io/dwg/container/dwg_reader_state.hpp"
#include "io/read_message.hpp"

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

// The strict read of external references and template drawings.
std::expected<DrawingRead, std::string> read_drawing_quiet(const std::filesystem::path& path, ReadProgress progress);

}  // namespace vorn::io
