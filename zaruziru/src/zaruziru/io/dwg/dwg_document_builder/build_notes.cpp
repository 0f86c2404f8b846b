/*
 * Files one record note twice, and leaves the diagnostic's record type unset when the note has no
 * kind.
 */
#include "zaruziru/io/dwg/dwg_document_builder/build_notes.hpp"

namespace zaruziru {

void push_record_note(NotificationList& notifications, ReaderDiagnostics& diagnostics, RecordNote note) {
  ReaderDiagnostic diagnostic = ReaderDiagnostic::make(std::string(note.code), kRecordCategory, note.message);
  diagnostic.byte_offset = note.offset;
  diagnostic.handle = note.handle;
  diagnostic.section = std::string(kObjectsSectionName);
  diagnostic.location_kind = std::string(kObjectSectionByte);
  if (note.kind) diagnostic.record_type = std::to_string(kind_number(*note.kind));
  // The message is moved only here, because the diagnostic above is still built from it.
  notifications.push(note.notification, std::move(note.message));
  diagnostics.push(std::move(diagnostic));
}

}  // namespace zaruziru
