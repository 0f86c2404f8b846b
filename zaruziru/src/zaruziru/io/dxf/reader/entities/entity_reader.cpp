/*
 * Sends a reader's notes to the section's list when there is one, so that records read on worker
 * threads leave the document alone, and turns a malformed record into a null entity, failing only
 * when skip_record does.
 */
#include "zaruziru/io/dxf/reader/entities/entity_reader.hpp"

#include "zaruziru/document/document.hpp"

namespace zaruziru::entity_reading {

void EntityReadContext::note(NotificationType kind, std::string message) const {
  if (section.notes)
    section.notes->push(kind, std::move(message));
  else
    document.notifications.push(kind, std::move(message));
}

CadResult<EntityPtr> drop_malformed_record(EntityReadContext& context, std::string message) {
  context.note(NotificationType::Warning, std::move(message));
  auto skipped = skip_record(context.stream());
  if (!skipped) return std::unexpected(std::move(skipped.error()));
  return EntityPtr{};
}

}  // namespace zaruziru::entity_reading
