/*
 * Answers queries by walking either the whole document or a given list of handles or entities.
 * Whether an entity belongs to a path or is temporary is decided by the records attached to it,
 * through has_path_record and has_temp_record. Results are handles or copies, and nothing here
 * changes the document.
 */
#include "previewer/path/path_queries.hpp"

#include "zaruziru/basic_types/unicode_text.hpp"
#include "previewer/path/path_records.hpp"

namespace vorn::previewer::path {

bool is_block_marker(const zaruziru::AnyEntity& entity) {
  return entity.kind() == zaruziru::EntityKind::Block || entity.kind() == zaruziru::EntityKind::BlockEnd;
}

std::vector<PathLineEnds> path_line_ends(const std::vector<std::pair<zaruziru::Handle, zaruziru::EntityPtr>>& entities) {
  std::vector<PathLineEnds> out;
  for (const auto& [handle, entity] : entities) {
    const auto* line = entity ? entity->get_if<zaruziru::LwPolyline>() : nullptr;
    // The empty check must come before the vertex reads below, since size() - 1 would wrap around.
    // A polyline with one vertex passes and has equal start and end.
    if (!line || !has_path_record(*entity) || line->vertices.size() == 0) continue;
    const zaruziru::LwVertex first = line->vertices[0];
    const zaruziru::LwVertex last = line->vertices[line->vertices.size() - 1];
    out.push_back({handle, {first.x, first.y, line->elevation}, {last.x, last.y, line->elevation}});
  }
  return out;
}

// Handles that are not found are skipped, so positions in the result may not match those in the
// input; each copy is paired with its handle for that reason. A handle listed twice is cloned
// twice.
std::vector<std::pair<zaruziru::Handle, zaruziru::EntityPtr>> clone_entities_by_handle(
    const zaruziru::Document& document, const std::vector<zaruziru::Handle>& handles) {
  std::vector<std::pair<zaruziru::Handle, zaruziru::EntityPtr>> out;
  for (zaruziru::Handle h : handles)
    if (const auto* entity = document.get_entity(h)) out.emplace_back(h, entity->clone());
  return out;
}

std::vector<zaruziru::AttributeDefinition> collect_entities_by_handle(const zaruziru::Document& document,
                                                                      const std::vector<zaruziru::Handle>& handles) {
  std::vector<zaruziru::AttributeDefinition> out;
  for (zaruziru::Handle h : handles)
    if (const auto* def = document.get_entity_as<zaruziru::AttributeDefinition>(h)) out.push_back(*def);
  return out;
}

// On success the result runs parallel to the tags: entry i is the definition for tag i, and a
// repeated tag repeats its definition. One unmatched tag discards the whole result, while an empty
// tag list succeeds with an empty list.
std::optional<std::vector<zaruziru::AttributeDefinition>> required_attribute_definitions(
    const std::vector<zaruziru::AttributeDefinition>& definitions, const std::vector<std::string_view>& tags) {
  std::vector<zaruziru::AttributeDefinition> out;
  for (std::string_view tag : tags) {
    const zaruziru::AttributeDefinition* found = nullptr;
    for (const auto& def : definitions)
      if (zaruziru::ascii_iequals(def.tag, tag)) {
        // Stopping here makes the first definition win when several share a tag. The pointer
        // refers into the caller's vector and is copied from below.
        found = &def;
        break;
      }
    if (!found) return std::nullopt;
    out.push_back(*found);
  }
  return out;
}

std::vector<zaruziru::Handle> scan_path_entities(const zaruziru::Document& document) {
  std::vector<zaruziru::Handle> out;
  // Null entries are skipped, and the null test has to stay first because the other two tests
  // dereference the entity.
  for (const auto& entity : document.iter_entities())
    if (entity && !is_block_marker(*entity) && has_path_record(*entity)) out.push_back(entity->handle());
  return out;
}

std::vector<zaruziru::Handle> temp_entity_handles(const zaruziru::Document& document) {
  std::vector<zaruziru::Handle> out;
  // Relies on the temporary record that mark_temp_entity attaches; an entity without it is not
  // listed, whatever its shape or colour.
  for (const auto& entity : document.iter_entities())
    if (entity && !is_block_marker(*entity) && has_temp_record(*entity)) out.push_back(entity->handle());
  return out;
}

}  // namespace vorn::previewer::path
