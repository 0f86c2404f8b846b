/*
 * Supplies the out-of-line half of the reader: the two errors for running out of bytes, the
 * bounds-checked read that read_at also goes through, and the paired recording of a failed stage.
 */
#include "zaruziru/io/dwg/container/dwg_reader_state.hpp"

namespace zaruziru {

CadError unexpected_end_error() { return CadError::io("failed to fill whole buffer"); }

CadError pointer_past_end_error() {
  return CadError::invalid_file_format("a position or size in the file points past its end");
}

CadResult<std::span<const std::uint8_t>> DwgReader::read_bytes(std::uint64_t n) {
  // The cursor is compared first so that the subtraction cannot wrap: with 100 bytes and the
  // cursor at 90, n = 11 fails.
  if (cursor > data.size() || n > data.size() - cursor) {
    cursor = data.size();
    return std::unexpected(known_whole ? pointer_past_end_error() : unexpected_end_error());
  }
  auto bytes = data.subspan(cursor, n);
  cursor += n;
  return bytes;
}

void DwgReader::report(NotificationList& notifications, ReaderDiagnostics& diagnostics, std::string_view code,
                       std::uint8_t category, std::optional<std::string_view> section, std::string message) {
  ReaderDiagnostic diagnostic = ReaderDiagnostic::make(std::string(code), category, message);
  if (section) diagnostic.section = std::string(*section);
  diagnostics.push(std::move(diagnostic));
  notifications.push(NotificationType::Error, std::move(message));
}

}  // namespace zaruziru
