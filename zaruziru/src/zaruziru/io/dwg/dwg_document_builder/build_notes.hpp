#pragma once

// The notes of records that the builder cannot locate, frame or decode: one notification (an Error,
// unless the note says otherwise) and one diagnostic with the same text, located in the objects data.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/document/notifications.hpp"

namespace zaruziru {

inline constexpr std::string_view kObjectsSectionName = "AcDb:AcDbObjects";
inline constexpr std::string_view kObjectSectionByte = "object-section-byte";
// The diagnostic category of records and streams.
inline constexpr std::int32_t kRecordCategory = 5;

struct RecordNote {
  std::string_view code;
  std::string message;
  Handle handle;
  std::optional<std::uint64_t> offset;
  // The record kind as signed 16-bit decimal text, when the pass knows it.
  std::optional<std::uint16_t> kind;
  NotificationType notification = NotificationType::Error;
};

void push_record_note(NotificationList& notifications, ReaderDiagnostics& diagnostics, RecordNote note);

// A record kind as messages print it: a signed 16-bit decimal (0xFFE4 is -28).
inline std::int16_t kind_number(std::uint16_t kind) { return static_cast<std::int16_t>(kind); }

}  // namespace zaruziru
