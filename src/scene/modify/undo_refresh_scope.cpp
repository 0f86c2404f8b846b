/*
 * Decides whether entities lie inside block definitions or in model or paper space. A block record
 * counts as a space when a layout refers to it or when its name has a space prefix, and both
 * public queries combine the two tests. The query over a list of changes gathers the layouts'
 * blocks into a set once, as it consults them for each change and record, while the query for one
 * entity has a single owner and scans the objects directly.
 */
#include "scene/modify/undo_refresh_scope.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "zaruziru/objects/layout_objects.hpp"

namespace vorn::modify {

namespace {

using namespace zaruziru;

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Only the name is folded, so the prefix has to be passed in upper case.
bool starts_with_ascii_upper(std::string_view name, std::string_view prefix) {
  if (name.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), name.begin(), [](char p, char c) { return p == ascii_upper(c); });
}

// Letters beyond ASCII are not folded, so "*Paper_Space0" is a space block and a name that only
// looks alike in another script is not.
bool is_space_block_name(std::string_view name) {
  // Both prefixes are exactly 12 bytes long, so a shorter name can match neither.
  if (name.size() < 12) return false;
  return starts_with_ascii_upper(name, "*MODEL_SPACE") || starts_with_ascii_upper(name, "*PAPER_SPACE");
}

std::unordered_set<Handle> layout_block_handles(const Document& document) {
  std::unordered_set<Handle> out;
  for (const auto& [handle, object] : document.objects) {
    if (!object) continue;
    // Layouts with a null block record are left out, so the set holds real handles only.
    if (const auto* layout = object->get_if<Layout>(); layout && !layout->block_record.is_null()) {
      out.insert(layout->block_record);
    }
  }
  return out;
}

bool shown_by_a_layout(const Document& document, Handle block) {
  for (const auto& [handle, object] : document.objects)
    if (const auto* layout = object ? object->get_if<Layout>() : nullptr; layout && layout->block_record == block) return true;
  return false;
}

}  // namespace

bool owned_by_block_definition(const Document& document, const AnyEntity& entity) {
  const Handle owner = entity.common.owner_handle;
  if (owner.is_null()) return false;
  for (const BlockRecord& record : document.block_records.entries())
    if (record.handle == owner) return !is_space_block_name(record.name) && !shown_by_a_layout(document, owner);
  // The owner is set but is no block record, so the entity is not block content.
  return false;
}

bool touches_block_definition(const Document& document, std::span<const HandleChange> changes) {
  if (changes.empty()) return false;
  const std::unordered_set<Handle> layout_blocks = layout_block_handles(document);
  for (const auto& [h, kind] : changes) {
    // An entity the step removed has no owner left to compare; the record's lists still name it.
    const AnyEntity* entity = document.get_entity(h);
    for (const BlockRecord& record : document.block_records.entries()) {
      if (layout_blocks.contains(record.handle) || is_space_block_name(record.name)) continue;
      if ((entity && entity->common.owner_handle == record.handle) || h == record.block_entity_handle ||
          h == record.end_block_handle ||
          std::find(record.entity_handles.begin(), record.entity_handles.end(), h) != record.entity_handles.end()) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace vorn::modify
