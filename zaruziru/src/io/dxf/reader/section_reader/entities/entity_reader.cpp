/*
 * Helpers shared by the entity record readers: they push notes to the document, drop a record that
 * cannot be used, and take reactors and dictionary handles from application groups.
 */
#include "io/dxf/reader/section_reader/entities/entity_reader.hpp"

#include "document/document.hpp"

namespace zaruziru::entity_reading {

void EntityReadContext::note(NotificationType kind, std::string message) const {
  document.notifications.push(kind, std::move(message));
}

// Success with a null entity: the section reader adds nothing and goes on with the next record.
// Only a stream error while skipping is passed on.
CadResult<EntityPtr> drop_malformed_record(EntityReadContext& context, std::string message) {
  context.note(NotificationType::Warning, std::move(message));
  auto skipped = skip_record(context.stream());
  if (!skipped) return std::unexpected(std::move(skipped.error()));
  return EntityPtr{};
}

CadResult<void> read_own_application_group(DxfStreamReader& stream, const DxfPair& opening,
                                           CommonEntityData& common) {
  std::string_view text = opening.trimmed_text();
  // A 102 pair that opens no group, such as a lone "}", reads nothing further.
  if (!text.starts_with('{')) return {};
  const bool dictionary = text == "{ACAD_XDICTIONARY";
  const bool reactors = text == "{ACAD_REACTORS";
  // Groups of other names are read to their "}" as well, so that their 330 and 360 pairs are not
  // taken for the record's own.
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return {};
    const DxfPair& pair = **next;
    if (pair.raw_code == 102 && pair.trimmed_text() == "}") return {};
    if (dictionary && pair.raw_code == 360) {
      if (auto h = Handle::from_hex(pair.value_text())) common.extra_mut().xdictionary_handle = *h;
    } else if (reactors && pair.raw_code == 330) {
      if (auto h = Handle::from_hex(pair.value_text())) common.extra_mut().reactors.push_back(*h);
    }
  }
}

}  // namespace zaruziru::entity_reading
