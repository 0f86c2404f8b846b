/*
 * Turns lists of entities into block definitions of the open drawing. The record and its BLOCK and
 * ENDBLK are built first, because the entities need the record's handle as their owner; the
 * entities then go in one by one. Handles come from the document's two seeds, and the additions
 * are noted in the scene's open undo step. One entry point shifts the entities and reports their
 * handles, the other leaves them in place and stores the base point.
 */
#include "previewer/templates/block_from_entities.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"

namespace vorn::previewer::templates {
namespace {

using zaruziru::Handle;

// The larger of the two seeds: a handle there and above is free.
std::uint64_t free_handle_start(const zaruziru::Document& document) {
  return std::max(document.next_handle.value, document.header.handseed.value);
}

// Both seeds move together, so the next free_handle_start finds the same value in either.
void set_seeds(zaruziru::Document& document, std::uint64_t next) {
  document.next_handle = Handle{next};
  document.header.handseed = Handle{next};
}

// An INSERT's attributes and a 3-D polyline's vertices carry handles of their own: they take fresh
// consecutive handles before the entity itself is added.
void renew_sub_record_handles(zaruziru::Document& document, zaruziru::AnyEntity& entity) {
  std::uint64_t next = free_handle_start(document);
  // Counts the handles handed out so far: with a seed of 0x50, three attributes take 0x50 to 0x52
  // and the seeds move to 0x53. Other kinds of entity leave it at 0 and the seeds alone.
  std::size_t given = 0;
  if (auto* insert = entity.get_if<zaruziru::Insert>()) {
    for (auto& attribute : insert->attributes) attribute.common.handle = Handle{next + given++};
  } else if (auto* polyline = entity.get_if<zaruziru::Polyline3D>()) {
    for (auto& vertex : polyline->vertices) vertex.handle = Handle{next + given++};
  }
  if (given > 0) set_seeds(document, next + given);
}

// An entity added as part of a block definition, noted in the open undo step as new.
std::optional<Handle> add_logged(scene::Scene& scene, zaruziru::EntityPtr entity) {
  const auto added = scene.document.add_entity(std::move(entity));
  if (added) scene.log_changed_handle(*added, nullptr);
  return added ? std::optional<Handle>(*added) : std::nullopt;
}

// The record, its BLOCK and its ENDBLK under h, h + 1 and h + 2. The open undo step keeps the
// tables as they were before.
Handle add_block_record(scene::Scene& scene, std::string_view name, const zaruziru::Vector3& base_point) {
  zaruziru::Document& document = scene.document;
  scene.log_tables();
  // With 0x100 free, the record is 0x100, its BLOCK 0x101 and its ENDBLK 0x102; both frame
  // entities name 0x100 as their owner.
  const Handle h{free_handle_start(document)};
  zaruziru::BlockRecord record{std::string(name)};
  record.handle = h;
  record.block_entity_handle = Handle{h.value + 1};
  record.end_block_handle = Handle{h.value + 2};
  (void)document.block_records.add(std::move(record));
  set_seeds(document, h.value + 1);

  zaruziru::Block block;
  block.name = std::string(name);
  block.base_point = base_point;
  block.common.handle = Handle{h.value + 1};
  block.common.owner_handle = h;
  (void)add_logged(scene, std::make_shared<zaruziru::Block>(std::move(block)));
  zaruziru::BlockEnd end;
  end.common.handle = Handle{h.value + 2};
  end.common.owner_handle = h;
  (void)add_logged(scene, std::make_shared<zaruziru::BlockEnd>(std::move(end)));
  return h;
}

Handle add_owned(scene::Scene& scene, zaruziru::EntityPtr entity, Handle owner) {
  // Someone else may still hold this entity, and the handle and owner written below would change
  // it for them too, so a shared one is cloned first.
  if (entity.use_count() > 1) entity = entity->clone();
  renew_sub_record_handles(scene.document, *entity);
  // The handle it carried belongs to the drawing it came from. The one that counts is what
  // add_entity returns; a refused add is reported as a null handle.
  entity->common.handle = Handle{};
  entity->common.owner_handle = owner;
  return add_logged(scene, std::move(entity)).value_or(Handle{});
}

}  // namespace

// The name is judged after trimming, so " *X " is refused for its star, the mark of layout and
// anonymous blocks. The count is the length of the list, null entries included.
std::string block_refusal(const zaruziru::Document& document, std::string_view name, std::size_t entity_count) {
  const std::string_view trimmed = zaruziru::trim_unicode_whitespace(name);
  if (trimmed.empty()) return "Block name cannot be empty.";
  if (trimmed.front() == '*') return "Block name cannot start with '*'.";
  if (document.block_records.contains(trimmed)) return fmt::format("Block \"{}\" already exists.", trimmed);
  if (entity_count == 0) return "Nothing to make into a block.";
  return {};
}

std::expected<std::vector<Handle>, std::string> make_block_from_entities(scene::Scene& scene,
                                                                       std::vector<zaruziru::EntityPtr> entities,
                                                                       std::string_view name,
                                                                       const zaruziru::Vector3& base) {
  zaruziru::Document& document = scene.document;
  if (std::string refusal = block_refusal(document, name, entities.size()); !refusal.empty())
    return std::unexpected(std::move(refusal));
  const std::string_view trimmed = zaruziru::trim_unicode_whitespace(name);
  // The base point stays at zero because the entities themselves are shifted below. With a base of
  // (10, 5, 0), a point at (12, 5, 0) ends up at (2, 0, 0).
  const Handle owner = add_block_record(scene, trimmed, zaruziru::Vector3{0.0, 0.0, 0.0});
  std::vector<Handle> handles;
  handles.reserve(entities.size());
  for (auto& entity : entities) {
    // Null entries are passed over, so the result can be shorter than the list that came in.
    if (!entity) continue;
    // Cloned before the move, or another holder of the entity would see it shift.
    if (entity.use_count() > 1) entity = entity->clone();
    entity->translate(zaruziru::Vector3{-base.x, -base.y, -base.z});
    handles.push_back(add_owned(scene, std::move(entity), owner));
  }
  scene.mark_document_changed();
  return handles;
}

void define_block_if_missing(scene::Scene& scene, std::string_view name, const zaruziru::Vector3& base,
                             std::vector<zaruziru::EntityPtr> entities) {
  zaruziru::Document& document = scene.document;
  // The drawing's own definition wins over the one brought along. The name is compared and stored
  // as it stands, without trimming.
  if (name.empty() || document.block_records.contains(name)) return;
  const Handle owner = add_block_record(scene, name, base);
  for (auto& entity : entities)
    if (entity) (void)add_owned(scene, std::move(entity), owner);
  scene.mark_document_changed();
}

}  // namespace vorn::previewer::templates
