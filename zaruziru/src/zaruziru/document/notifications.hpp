#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

// Messages longer than this many characters are cut and marked.
inline constexpr std::size_t kMaxNoteChars = 2000;
// Appended to a cut message: the ellipsis U+2026, a blank and the bracketed words.
inline constexpr std::string_view kTruncationMark = "\u2026 [message truncated]";

// Keeps the first 2,000 characters (not bytes) and appends the truncation mark when longer.
std::string cut_message(std::string message);

// Warnings and errors say what is wrong with the drawing read; they reach the user. Info notes trace
// how a read went (versions, map sizes, stored check values) and say nothing wrong.
enum class NotificationType : std::uint8_t { NotImplemented = 0, NotSupported = 1, Warning = 2, Error = 3, Info = 4 };

std::string_view to_string(NotificationType kind);

struct Notification {
  std::string message;
  NotificationType kind = NotificationType::Warning;

  // "[Kind] message".
  std::string display() const;
};

// The bounded list of human-readable notes of one read.
class NotificationList {
 public:
  static constexpr std::size_t kCapacity = 1000;

  void push(NotificationType kind, std::string message);
  void append(NotificationList other);

  const std::vector<Notification>& entries() const { return entries_; }
  std::uint64_t omitted_count() const { return omitted_count_; }
  std::uint64_t omitted_error_count() const { return omitted_error_count_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Notifications of kind Error plus the refused ones of that kind, saturating.
  std::uint64_t error_count() const;

 private:
  std::vector<Notification> entries_;
  std::uint64_t omitted_count_ = 0;
  std::uint64_t omitted_error_count_ = 0;
};

// One structured note of a reader.
struct ReaderDiagnostic {
  std::optional<std::uint64_t> byte_offset;
  std::optional<std::uint64_t> line;
  std::optional<Handle> handle;
  std::string code;
  std::string message;
  std::optional<std::string> section;
  // "file-byte" or "object-section-byte": what byte_offset counts from.
  std::optional<std::string> location_kind;
  std::optional<std::string> record_type;
  // Reader stage: 0 file header, 1 classes, 2 header, 3 handles, 4 object section set-up,
  // 5 records and streams, 6 DXF section structure.
  std::int32_t category = 0;

  static ReaderDiagnostic make(std::string code, std::int32_t category, std::string message);
};

class ReaderDiagnostics {
 public:
  static constexpr std::size_t kMaxPushed = 999;

  void push(ReaderDiagnostic diagnostic);

  const std::vector<ReaderDiagnostic>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<ReaderDiagnostic> entries_;
};

// What a reader reports about a finished read.
struct ReadSummary {
  std::string version;
  ReaderDiagnostics diagnostics;
  // Reader counters, passed through as the reader gives them.
  std::uint64_t counter0 = 0;
  std::uint64_t counter1 = 0;
  std::uint64_t counter2 = 0;
  std::uint64_t counter3 = 0;
  // Entities other than BLOCK and ENDBLK and the records nothing draws (unknown_record_count).
  std::uint64_t entity_count = 0;
  // Records of names no kind of the reader reads, without graphics of their own (a VERTEX left
  // without its POLYLINE, an ENDSEC a damaged byte renamed): kept as read, but not drawn, so not
  // counted as entities.
  std::uint64_t unknown_record_count = 0;
  std::uint64_t object_count = 0;
  std::uint64_t table_entry_count = 0;
  std::uint64_t error_count = 0;
  // Records the read dropped as damaged: DWG records that could not be framed, failed their check or
  // could not be decoded; DXF records of a failing section and the record the end of a cut file is
  // in.
  std::uint64_t records_dropped = 0;
  // Of those, the entities: a dropped DWG record the catalog types as an entity, a dropped DXF entity
  // record, and the entities of a DXF block that was lost with its definition.
  std::uint64_t entities_dropped = 0;
  // Of those, the records whose kind the read could not tell (a DWG record whose type it could not
  // read): entities or not, the file does not say.
  std::uint64_t kind_unknown_dropped = 0;
  // Records kept as far as they could be read (a DWG record whose decoding ran past its data): in the
  // drawing, but not whole.
  std::uint64_t records_kept_in_part = 0;
  // Reader flags, passed through.
  std::uint8_t flag0 = 0;
  std::uint8_t flag1 = 0;
  std::uint8_t flag2 = 0;
  // 0 when the DWG reader built the summary, 1 for the DXF reader.
  std::uint8_t source = 0;
  std::uint8_t document_byte = 0;
  // The DXF reader read a HEADER section to its end (its counters leave HEADER and CLASSES out).
  bool header_section_read = false;
};

inline std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  std::uint64_t s = a + b;
  return s < a ? UINT64_MAX : s;
}

}  // namespace zaruziru
