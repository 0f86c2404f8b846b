/*
 * Replaces the line-number block with a checked copy from its template drawing. The new definition
 * is imported under a staging name and tested for the required tags; only then is the old one
 * removed and the staged one renamed. That order keeps the old definition in place through each
 * failure exit. The helpers note their changes in the scene's open undo step, so removal and
 * renaming can be taken back together.
 */
#include "previewer/templates/line_number_template.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "previewer/path/path_records.hpp"

namespace vorn::previewer::templates {
namespace {

using zaruziru::Handle;

using path::kLineNumberTags;

// The name the new definition is built under until it has passed its check.
constexpr std::string_view kStagingName = "线号块$import";

// Accepts any range of entity pointers, so it serves both a whole template and one block; null
// pointers and other kinds are skipped. There is one flag per tag, so two definitions of the same
// tag do not make up for a missing one. Tags match in any ASCII case.
template <class Entities>
bool has_required_tags(const Entities& entities) {
  std::array<bool, kLineNumberTags.size()> found{};
  for (const zaruziru::AnyEntity* entity : entities) {
    const auto* def = entity ? entity->get_if<zaruziru::AttributeDefinition>() : nullptr;
    if (!def) continue;
    for (std::size_t i = 0; i < kLineNumberTags.size(); ++i)
      if (zaruziru::ascii_iequals(def->tag, kLineNumberTags[i])) found[i] = true;
  }
  return std::all_of(found.begin(), found.end(), [](bool b) { return b; });
}

bool block_complete(const zaruziru::Document& document, std::string_view name) {
  const zaruziru::BlockRecord* record = document.block_records.get(name);
  if (!record || record->entity_handles.empty()) return false;
  std::vector<const zaruziru::AnyEntity*> owned;
  // A handle without an entity gives a null pointer here, which has_required_tags passes over.
  for (Handle h : record->entity_handles) owned.push_back(document.get_entity(h));
  return has_required_tags(owned);
}

// Takes the block's record and every entity it owns out of the drawing, noting both in the open
// undo step.
void remove_block(scene::Scene& scene, std::string_view name) {
  zaruziru::Document& document = scene.document;
  // An absent block returns before anything is logged, so the call can be made without knowing
  // whether the block exists.
  if (!document.block_records.contains(name)) return;
  scene.log_tables();
  auto record = document.block_records.remove(name);
  if (!record) return;
  std::vector<Handle> handles = record->entity_handles;
  handles.push_back(record->block_entity_handle);
  handles.push_back(record->end_block_handle);
  // BLOCK or ENDBLK may also stand in the record's own list; without duplicates no handle is
  // logged or taken out twice.
  std::sort(handles.begin(), handles.end());
  handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
  for (Handle h : handles) {
    if (h.is_null()) continue;
    // The entity must be fetched for the undo step before take_entity removes it.
    if (auto previous = document.get_entity_shared(h)) scene.log_changed_handle(h, std::move(previous));
    (void)document.take_entity(h);
  }
}

// The staged definition takes the block's name: its record and its BLOCK entity.
void rename_block(scene::Scene& scene, std::string_view from, std::string_view to) {
  zaruziru::Document& document = scene.document;
  scene.log_tables();
  // The record leaves the table and is added again, so that it is found under its new name. Its
  // handle stays the same, which keeps the owner handles of its entities valid.
  auto record = document.block_records.remove(from);
  if (!record) return;
  record->name = std::string(to);
  if (auto previous = document.get_entity_shared(record->block_entity_handle))
    scene.log_changed_handle(record->block_entity_handle, std::move(previous));
  if (auto* entity = document.get_entity_mut(record->block_entity_handle))
    if (auto* block = entity->get_if<zaruziru::Block>()) block->name = std::string(to);
  (void)document.block_records.add(std::move(*record));
}

}  // namespace

bool line_number_block_complete(const zaruziru::Document& document) {
  return block_complete(document, kLineNumberBlock);
}

std::expected<void, std::string> import_line_number_template(scene::Scene& scene, bool force,
                                                             const TemplateFolders& folders) {
  zaruziru::Document& document = scene.document;
  // A complete definition serves without the template.
  if (!force && line_number_block_complete(document)) return {};
  const auto path = template_drawing_path(kLineNumberTemplate, folders);
  if (!path) return std::unexpected(fmt::format("missing Model/{}", kLineNumberTemplate));
  auto read = read_template_drawing(*path);
  if (!read) return std::unexpected(std::move(read.error()));
  const zaruziru::Document& source = **read;
  // A first check over every entity of the template, in whatever block, refuses an unsuitable file
  // before the drawing is touched.
  std::vector<const zaruziru::AnyEntity*> all;
  for (const auto& entity : source.iter_entities()) all.push_back(entity.get());
  if (!has_required_tags(all)) return std::unexpected(std::string(kLineNumberTemplateIncomplete));

  // A staged block left in the drawing would make the import refuse its name as taken.
  remove_block(scene, kStagingName);
  if (auto imported = import_template_document(scene, source, kLineNumberTemplate, kStagingName); !imported) {
    remove_block(scene, kStagingName);
    return imported;
  }
  // The first check can pass on a tag that sits inside a nested block. The staged block owns just
  // the template's model-space entities, so the tags are looked for again among those.
  if (!block_complete(document, kStagingName)) {
    remove_block(scene, kStagingName);
    scene.mark_document_changed();
    return std::unexpected(std::string(kLineNumberTemplateIncomplete));
  }
  // The old definition has to free the name before the staged one takes it. INSERTs name their
  // block, so those already placed then show the new definition.
  remove_block(scene, kLineNumberBlock);
  rename_block(scene, kStagingName, kLineNumberBlock);
  scene.mark_document_changed();
  return {};
}

}  // namespace vorn::previewer::templates
