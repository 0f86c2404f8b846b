#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/document/notifications.hpp"

namespace zaruziru {

class FileBytes;

// Progress of a read in per mille (0 to 1000); shared with the record builder and callable from any thread.
using DwgProgress = std::shared_ptr<const std::function<void(std::uint16_t)>>;

// The error of a read past the end of the file's bytes: the file is cut short.
CadError unexpected_end_error();
// The error of a read past the end of a file known to be whole: what led there, a position or a size
// the file gives, is damaged.
CadError pointer_past_end_error();

// One DWG file being read. The bytes are a view; `owner` keeps them alive when the reader holds them.
struct DwgReader {
  std::span<const std::uint8_t> data;
  std::shared_ptr<const void> owner;
  // The mapped file behind `data` when the reader maps one (kept alive by `owner`), so that its
  // pages can leave the resident memory once the large sections are copied out.
  const FileBytes* mapped_file = nullptr;
  // The read position; positions are file offsets.
  std::uint64_t cursor = 0;
  NotificationList notifications;
  // The read's diagnostics: one for each failed stage and for each fault of the file noted.
  ReaderDiagnostics diagnostics;
  std::optional<std::string> source_path;
  DwgProgress progress;
  // Recovery mode: a failed file header gives an empty document, and bad AC1021 pages are skipped.
  bool recovery = false;
  // The file is known to end where its own data says it ends (an AC1018-family file whose last bytes
  // hold the copy of its inner header): a read past its end then fails with pointer_past_end_error.
  bool known_whole = false;

  std::uint64_t size() const { return data.size(); }
  // The most bytes one section or system page of this file is assembled to: 256 times the file size
  // plus 1 MiB. No file of real drawings comes near it; a damaged file that claims more is cut here
  // instead of allocating what it claims.
  std::uint64_t max_section_bytes() const { return data.size() * 256 + (std::uint64_t{1} << 20); }
  void report_progress(std::uint16_t per_mille) const {
    if (progress && *progress) (*progress)(per_mille);
  }
  // What is wrong with the file (a check that fails, a page cut short): the user is told, and a
  // refused file names it as a cause.
  void warn(std::string message) {
    diagnostics.push(ReaderDiagnostic::make("file-fault-noted", 0, message));
    notifications.push(NotificationType::Warning, std::move(message));
  }
  // How the read went (the version, the maps' sizes, stored check values): nothing wrong.
  void trace(std::string message) { notifications.push(NotificationType::Info, std::move(message)); }

  // The next n bytes at the cursor, which moves past them; when fewer remain the cursor moves to the
  // end and the result is the unexpected-end error (the pointer error for a file known whole).
  CadResult<std::span<const std::uint8_t>> read_bytes(std::uint64_t n);
  // The n bytes at a file position, the cursor moved past them, with the same failure.
  CadResult<std::span<const std::uint8_t>> read_at(std::uint64_t position, std::uint64_t n) {
    cursor = position;
    return read_bytes(n);
  }
  // The bytes from a position to the end of the file (empty beyond it).
  std::span<const std::uint8_t> tail_from(std::uint64_t position) const {
    return position >= data.size() ? std::span<const std::uint8_t>{} : data.subspan(position);
  }

  // A failed stage of the read: one Error notification and one diagnostic with the same text.
  static void report(NotificationList& notifications, ReaderDiagnostics& diagnostics, std::string_view code,
                     std::uint8_t category, std::optional<std::string_view> section, std::string message);
};

}  // namespace zaruziru
