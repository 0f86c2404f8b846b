// Every change the product makes to the open drawing goes through these operations: they keep the
// per-entity fill and picture models current, note what a removed entity had, draw a new stamp and
// record the change, so that the space builds can patch themselves; with the change log on, they
// also record the state before, from which the application's undo is made.

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "scene/convert/fill_interior.hpp"
#include "scene/convert/kind_converters.hpp"
#include "scene/convert/style_resolution.hpp"
#include "scene/convert/hatch/hatch_model_build.hpp"
#include "scene/mod/process_counters.hpp"
#include "scene/mod/scene.hpp"
#include "platform/stored_paths.hpp"
#include "scene/model/picture_primitives.hpp"
#include "scene/modify/undo_refresh_scope.hpp"

namespace vorn::scene {

namespace {

using zaruziru::AnyEntity;
using zaruziru::EntityKind;

// The operations below answer a change to one of these markers by marking the whole document
// changed rather than by naming the one handle.
bool is_block_marker_kind(const AnyEntity& e) { return e.kind() == EntityKind::Block || e.kind() == EntityKind::BlockEnd; }

bool is_text_kind(EntityKind k) {
  switch (k) {
    case EntityKind::Text:
    case EntityKind::MText:
    case EntityKind::Dimension:
    case EntityKind::AttributeDefinition:
    case EntityKind::AttributeEntity:
    case EntityKind::Leader:
    case EntityKind::MultiLeader:
    case EntityKind::TableEntity:
    case EntityKind::Tolerance: return true;
    default: return false;
  }
}

std::string trimmed(std::string_view s) { return std::string(zaruziru::trim_unicode_whitespace(s)); }

// The fill model of an entity shown on its own.
// The fill of an entity added, replaced or reloaded, its interior cut at once.
std::optional<HatchModel> own_fill_model(const AnyEntity& e, const std::array<float, 4>& color) {
  std::optional<HatchModel> fill;
  if (const auto* hatch = e.get_if<zaruziru::Hatch>()) fill = build_hatch_model(*hatch, color);
  if (const auto* solid = e.get_if<zaruziru::Solid>()) fill = convert::solid_fill_model(*solid, color);
  // Both kinds of fill are cut here, so a model stored by the edit operations needs no later pass
  // for its interior.
  if (fill) convert::cut_interior(*fill);
  return fill;
}

// The mesh record of an entity added or replaced, split at once; its material and visual style
// are attached once the entity is stored.
std::optional<MeshLodSet> edited_mesh_record(const zaruziru::Document& document, const AnyEntity& e,
                                             const std::array<float, 4>& color) {
  if (!is_mesh_like_kind(e.kind())) return std::nullopt;
  std::optional<MeshLodSet> record = entity_mesh_record(document, e, color);
  if (record) record = split_mesh_vertices(std::move(*record));
  return record;
}

// Works on the entity as stored in the document, so it must run after the entity was added or
// replaced. When the handle is not found the record stays as it was; an entity without render
// properties gets a null visual style.
void attach_material_and_style(const zaruziru::Document& document, Handle h, const std::array<float, 4>& color,
                               const std::optional<std::filesystem::path>& folder, MeshLodSet& record) {
  const AnyEntity* stored = document.get_entity(h);
  if (!stored) return;
  apply_mesh_material(entity_mesh_material(document, *stored, color, nullptr, folder), record, document, folder);
  const auto style = entity_render_properties(document, *stored);
  record.visual_style = style ? std::make_shared<const MeshVisualStyle>(mesh_visual_style(*style)) : nullptr;
}

// The handle of the ACAD_IMAGE_DICT dictionary of the named-object dictionary, made when missing.
zaruziru::Handle image_dictionary(zaruziru::Document& document) {
  const zaruziru::Handle root = convert::ensure_named_object_dictionary(document);
  auto* named = document.get_object_as_mut<zaruziru::Dictionary>(root);
  // An entry counts only when its handle leads to a dictionary. One that points to nothing, or to
  // an object of another type, is passed over and a new dictionary is made.
  if (named)
    if (auto h = named->find("ACAD_IMAGE_DICT"); h && document.get_object_as<zaruziru::Dictionary>(*h)) return *h;
  zaruziru::Dictionary dict;
  dict.handle = document.allocate_handle();
  dict.owner_handle = root;
  const zaruziru::Handle h = dict.handle;
  document.insert_object(std::move(dict));
  if (auto* owner = document.get_object_as_mut<zaruziru::Dictionary>(root)) owner->add_entry("ACAD_IMAGE_DICT", h);
  return h;
}

}  // namespace

// The colour is resolved from the entity's style, then adjusted for contrast with the current
// background, and last faded for a locked layer. The fade comes after the contrast step, or that
// step could undo it. A locked component of 1.0 over a background of 0.2 becomes 0.5 + 0.1 = 0.6;
// alpha is not faded.
std::array<float, 4> Scene::entity_display_color(const AnyEntity& entity) const {
  auto color = convert::resolve_entity_style(document, entity, std::nullopt).color;
  const auto& bg = layout_name == "Model" ? model_background : paper_background;
  color = convert::contrast_color(color, {bg[0], bg[1], bg[2]});
  if (const auto* layer = document.layers.get(entity.common.layer.view()); layer && layer->locked)
    for (int i = 0; i < 3; ++i) color[i] = 0.5f * color[i] + 0.5f * bg[i];
  return color;
}

std::optional<ImageModel> Scene::entity_image_model(const AnyEntity& entity) const {
  const std::filesystem::path folder = drawing_dir.value_or(std::filesystem::path{});
  // The item starts out as a failure, so an entity that is neither image nor underlay, or an
  // underlay whose definition is not found, ends in the same empty result as a picture that could
  // not be loaded.
  PictureItem item = std::unexpected(std::string());
  if (const auto* image = entity.get_if<zaruziru::RasterImage>()) item = image_entity_item(*image, folder);
  if (const auto* underlay = entity.get_if<zaruziru::Underlay>())
    if (const auto* def = document.get_object_as<zaruziru::UnderlayDefinition>(underlay->definition_handle))
      item = decode_image_for_entity(*underlay, *def, folder);
  if (!item) return std::nullopt;
  return std::move(*item);
}

// Adds a layer of this name with a fresh handle when the document has none. A blank name adds
// nothing. Callers that must know whether a layer was added have to look it up before this call.
void Scene::ensure_layer(std::string_view name) {
  if (trimmed(name).empty()) return;
  if (document.layers.get(name)) return;
  zaruziru::Layer layer{std::string(name)};
  layer.handle = document.allocate_handle();
  (void)document.layers.add(std::move(layer));
}

// An unknown handle or a layer missing from the table counts as not locked.
bool Scene::is_on_locked_layer(Handle h) const {
  const AnyEntity* e = document.get_entity(h);
  if (!e) return false;
  const zaruziru::Layer* layer = document.layers.get(e->common.layer.view());
  return layer && layer->locked;
}

// Must run while the entity is still in the document and its models are still in their maps, since
// the flags are read from both; `delete_entities` calls it before it removes anything.
void Scene::record_removed_flags(Handle h) {
  const AnyEntity* e = document.get_entity(h);
  if (!e) return;
  std::uint8_t flags = 0;
  if (services::is_annotative(document, *e)) flags |= removed_flag::kAnnotative;
  if (fill_models.contains(h)) flags |= removed_flag::kFill | removed_flag::kPickable;
  if (e->kind() == EntityKind::Wipeout) flags |= removed_flag::kWipeout;
  if (image_models.contains(h)) flags |= removed_flag::kImage;
  if (mesh_models.contains(h) || block_mesh_models.contains(h)) flags |= removed_flag::kMesh | removed_flag::kPickable;
  // What an insert draws comes from its block, so the flags are set for it without looking for a
  // mesh record under its own handle.
  if (e->kind() == EntityKind::Insert) flags |= removed_flag::kMesh | removed_flag::kPickable | removed_flag::kInsert;
  if (may_carry_text(*e)) flags |= removed_flag::kText;
  removed_flags[h] = flags;
}

// The answer errs towards yes: an insert counts without a look at its block, and so does an entity
// whose linetype merely shares its name with a text style.
bool Scene::may_carry_text(const AnyEntity& e) const {
  if (e.kind() == EntityKind::Insert || is_text_kind(e.kind())) return true;
  // A complex linetype draws the glyphs of the text style it names.
  return document.text_styles.get(convert::resolve_linetype_name(document, e, std::nullopt)) != nullptr;
}

// Stores a new entity and returns its handle, or none for a null pointer or when the document
// refuses it. Fill, picture and mesh models are made first, while the entity is still in hand,
// because adding it moves it into the document; they are put in their maps only once the handle is
// known.
std::optional<Handle> Scene::add_entity(zaruziru::EntityPtr entity) {
  if (!entity) return std::nullopt;
  const std::array<float, 4> color = entity_display_color(*entity);
  std::optional<HatchModel> fill = own_fill_model(*entity, color);
  std::optional<ImageModel> image = entity_image_model(*entity);
  std::optional<MeshLodSet> mesh = edited_mesh_record(document, *entity, color);

  // An IMAGE without a definition gets one, listed in the image dictionary.
  std::optional<Handle> new_definition;
  if (auto* image_entity = entity->get_if<zaruziru::RasterImage>(); image_entity && !image_entity->image_def_handle) {
    const Handle dict = image_dictionary(document);
    zaruziru::ImageDefinition def;
    def.handle = document.allocate_handle();
    // A null state before means the object did not exist, so taking the edit back means removing
    // it.
    log_changed_object(def.handle, nullptr);
    def.file_name = image_entity->image_file;
    def.owner_handle = dict;
    // Written as "not greater than zero" so that NaN gives 0 as well as negative sizes do. A width
    // of 5e9 becomes 4294967295; converting it without the limit would be undefined.
    const auto clamp_u32 = [](double v) {
      if (!(v > 0.0)) return std::uint32_t{0};
      return static_cast<std::uint32_t>(std::min(v, 4294967295.0));
    };
    def.size_pixels = {clamp_u32(image_entity->width_pixels), clamp_u32(image_entity->height_pixels)};
    def.pixel_size = {1.0, 1.0};
    def.class_version = 0;
    def.image_loaded = true;
    def.resolution_unit = 0;
    // The dictionary entry takes the file name without folder and extension, so "plans/site.png"
    // is listed as "site". Without a usable name the definition's handle in hexadecimal serves:
    // handle 42 gives "IMAGE2A".
    std::string entry = std::filesystem::path(platform::stored_file_name(image_entity->image_file)).stem().string();
    if (entry.empty()) entry = fmt::format("IMAGE{:X}", def.handle.value);
    new_definition = def.handle;
    document.objects.erase(def.handle);
    document.insert_object(std::move(def));
    if (auto* d = document.get_object_as_mut<zaruziru::Dictionary>(dict)) d->add_entry(std::move(entry), *new_definition);
    image_entity->image_def_handle = new_definition;
  }

  bool structure_note = is_block_marker_kind(*entity);
  // Asked before `ensure_layer`, which would add the missing layer and hide that this edit changes
  // the layer table too.
  if (change_log && !trimmed(entity->common.layer.view()).empty() && !document.layers.get(entity->common.layer.view()))
    structure_note = true;
  ensure_layer(entity->common.layer.view());

  const bool marker = is_block_marker_kind(*entity);
  zaruziru::CadResult<Handle> added = std::unexpected(zaruziru::CadError{});
  // An open block space takes the entity first and becomes its owner. Otherwise the "Model"
  // layout, or work inside an active viewport of a sheet, uses the document's plain add, and only
  // a paper layout without an active viewport adds to the layout by name.
  if (space_block) {
    entity->common.owner_handle = *space_block;
    added = document.add_entity(std::move(entity));
  } else if (layout_name == "Model" || active_viewport) {
    added = document.add_entity(std::move(entity));
  } else {
    added = document.add_entity_to_layout(std::move(entity), layout_name);
  }
  if (!added) return std::nullopt;
  const Handle h = *added;

  // The definition's reactor names the image that uses it.
  if (new_definition) {
    // The links run both ways: the reactor names the image, the definition lists the reactor, and
    // the stored image names the reactor. This waits until here because the reactor needs the
    // image's final handle.
    zaruziru::ImageDefinitionReactor reactor;
    reactor.handle = document.allocate_handle();
    reactor.owner_handle = h;
    reactor.class_version = 2;
    reactor.image_handle = h;
    const Handle reactor_handle = reactor.handle;
    log_changed_object(reactor_handle, nullptr);
    document.insert_object(std::move(reactor));
    if (auto* def = document.get_object_as_mut<zaruziru::ImageDefinition>(*new_definition)) def->reactors.push_back(reactor_handle);
    if (auto* stored = document.get_entity_mut(h)) stored->get_if<zaruziru::RasterImage>()->image_def_reactor_handle = reactor_handle;
  }

  if (fill) fill_models[h] = std::move(*fill);
  if (image) image_models[h] = std::move(*image);
  if (mesh) {
    // The record was made before the entity had its handle: it is named after it now, or no pick
    // would find the mesh.
    for (auto& level : mesh->lods) level.name = fmt::format("{}", h.value);
    // Possible only now, as material and visual style are looked up through the stored entity.
    attach_material_and_style(document, h, color, drawing_dir, *mesh);
    mesh_models.insert_or_assign(h, std::move(*mesh));
  }
  log_changed_handle(h, nullptr);
  if (structure_note && change_log) change_log->structure_changed = true;
  if (marker) {
    mark_document_changed();
  } else {
    invalidate_handles({{h, ChangeKind::Added}});
    // The change above names only the new entity. When it belongs to a block definition, the
    // references that draw it have to be renewed as well.
    renew_references_of_block_member(*document.get_entity(h));
  }
  return h;
}

// Puts the given entity in place of the stored one with the same handle; false when it is null or
// no such entity exists. The old owner is kept whatever the new entity says, so a replacement
// cannot move an entity to another block.
bool Scene::replace_entity(zaruziru::EntityPtr entity) {
  if (!entity) return false;
  const Handle h = entity->handle();
  const AnyEntity* old = document.get_entity(h);
  if (!old) return false;
  entity->common.owner_handle = old->common.owner_handle;
  // Both sides are checked, since a replacement may turn a marker into another kind or the
  // reverse. It has to be settled before the old entity is replaced.
  const bool marker = is_block_marker_kind(*old) || is_block_marker_kind(*entity);
  bool structure_note = marker;
  if (change_log && !trimmed(entity->common.layer.view()).empty() && !document.layers.get(entity->common.layer.view()))
    structure_note = true;
  ensure_layer(entity->common.layer.view());
  const std::array<float, 4> color = entity_display_color(*entity);
  std::optional<HatchModel> fill = own_fill_model(*entity, color);
  std::optional<ImageModel> image = entity_image_model(*entity);
  std::optional<MeshLodSet> mesh = edited_mesh_record(document, *entity, color);
  // The log takes the shared pointer to the old entity before the document lets go of it; after
  // the replacement the state before could no longer be fetched by handle.
  log_changed_handle(h, document.get_entity_shared(h));
  if (structure_note && change_log) change_log->structure_changed = true;
  document.replace_entity(h, std::move(entity));
  // The old models go even when no new ones follow: a hatch replaced by a line would otherwise
  // keep drawing its fill.
  fill_models.erase(h);
  image_models.erase(h);
  mesh_models.erase(h);
  gpu_mesh_entries.erase(h);
  if (fill) fill_models[h] = std::move(*fill);
  if (image) image_models[h] = std::move(*image);
  if (mesh) {
    attach_material_and_style(document, h, color, drawing_dir, *mesh);
    mesh_models.insert_or_assign(h, std::move(*mesh));
  }
  if (marker) {
    // Marking the document changed names no handle, so the wires cached for this one are dropped
    // explicitly.
    drop_entity_wire_caches(h);
    mark_document_changed();
  } else {
    invalidate_handles({{h, ChangeKind::Modified}});
    renew_references_of_block_member(*document.get_entity(h));
  }
  return true;
}

// Remakes the fill, picture and mesh models from the entity as it now stands in the document, for
// a change already made there. For a handle that is no longer found, the old fill and picture are
// dropped and none take their place.
void Scene::reload_entity(Handle h) {
  std::optional<HatchModel> fill;
  std::optional<ImageModel> image;
  if (const AnyEntity* e = document.get_entity(h)) {
    fill = own_fill_model(*e, entity_display_color(*e));
    image = entity_image_model(*e);
  }
  fill_models.erase(h);
  image_models.erase(h);
  if (fill) fill_models[h] = std::move(*fill);
  if (image) image_models[h] = std::move(*image);
  rebuild_mesh_models({h});
}

// Removes the entities that are not on a locked layer, then repairs what referred to them:
// selection, focus, groups and leaders. Handles that are locked or cannot be removed are skipped
// without a report. Group and leader repairs work from the set of entities really removed, not
// from the handles passed in.
void Scene::delete_entities(const std::vector<Handle>& handles) {
  HandleSet removed;
  std::vector<EntityChange> changes;
  bool selection_changed = false;
  bool block_member_removed = false;
  for (Handle b : handles) {
    if (is_on_locked_layer(b)) continue;
    // The owner can be asked only while the entity exists, so this is noted before the removal and
    // used at the very end.
    if (const AnyEntity* e = document.get_entity(b); e && modify::owned_by_block_definition(document, *e))
      block_member_removed = true;
    log_changed_handle(b, document.get_entity_shared(b));
    record_removed_flags(b);
    if (!document.remove_entity(b)) continue;
    if (selected_handles.erase(b)) selection_changed = true;
    if (focus_handle == b) {
      focus_handle.reset();
      selection_changed = true;
    }
    fill_models.erase(b);
    image_models.erase(b);
    mesh_models.erase(b);
    block_mesh_models.erase(b);
    gpu_mesh_entries.erase(b);
    removed.insert(b);
    changes.emplace_back(b, ChangeKind::Removed);
  }
  // Raised once per call, however many selected entities went.
  if (selection_changed) ++selection_generation;

  // Groups lose the deleted members; only those that lost members now are touched (and logged),
  // and a group emptied by this deletion leaves its dictionary.
  if (!removed.empty()) {
    // The groups are collected first because an emptied one is removed from `document.objects`,
    // which must not happen during the loop over it. A group that was empty before this call has
    // no removed member, so it is not touched.
    std::vector<Handle> touched;
    for (const auto& [handle, object] : document.objects)
      if (const auto* group = object->get_if<zaruziru::Group>())
        if (std::any_of(group->entities.begin(), group->entities.end(), [&](Handle m) { return removed.contains(m); }))
          touched.push_back(handle);
    const Handle dict_handle = document.header.group_dictionary_handle;
    bool dictionary_logged = false;
    // All states before are logged in this first pass, ahead of any change in the second. The
    // dictionary is logged once, before its first entry goes, since a later copy would already
    // lack some of the groups.
    for (Handle g : touched) {
      const auto* group = document.get_object_as<zaruziru::Group>(g);
      const bool emptied =
          std::all_of(group->entities.begin(), group->entities.end(), [&](Handle m) { return removed.contains(m); });
      if (emptied && change_log && !dictionary_logged) {
        const zaruziru::CadObject* dict = document.get_object(dict_handle);
        log_changed_object(dict_handle, dict ? dict->clone() : nullptr);
        dictionary_logged = true;
      }
      log_changed_object(g, document.get_object(g)->clone());
    }
    for (Handle g : touched) {
      auto* group = document.get_object_as_mut<zaruziru::Group>(g);
      // For a group of A, B and C, deleting A and B leaves it with C. Deleting all three empties
      // it, and then both its dictionary entry and the group object go.
      std::erase_if(group->entities, [&](Handle m) { return removed.contains(m); });
      if (!group->entities.empty()) continue;
      if (auto* dict = document.get_object_as_mut<zaruziru::Dictionary>(dict_handle))
        std::erase_if(dict->entries, [g](const zaruziru::NamedHandle& e) { return e.handle == g; });
      document.remove_object(g);
    }
  }
  // A leader whose annotation went names it no more: it becomes a leader without annotation, so that
  // the drawing refers to no record it lacks (the edit is logged like the deletion).
  if (!removed.empty()) {
    // Gathered before any is changed, because `replace_entity` alters the document's entities
    // while this loop would still be walking them.
    std::vector<Handle> leaders;
    for (const zaruziru::EntityPtr& e : document.iter_entities())
      if (const auto* leader = e ? e->get_if<zaruziru::Leader>() : nullptr;
          leader && leader->annotation_handle.value != 0 && removed.contains(leader->annotation_handle))
        leaders.push_back(e->handle());
    // Handle order makes the sequence of replacements, and so of logged changes, independent of
    // the order in which the document lists its entities.
    std::sort(leaders.begin(), leaders.end());
    for (Handle h : leaders) {
      if (is_on_locked_layer(h)) continue;
      // The edit is made on a copy. The log keeps a shared pointer to the stored leader as the
      // state before, so changing that one in place would change the logged state too.
      const std::shared_ptr<zaruziru::AnyEntity> copy = document.get_entity_shared(h)->clone();
      auto* leader = copy->get_if<zaruziru::Leader>();
      leader->annotation_handle = Handle{};
      leader->annotation_type = 3;
      replace_entity(copy);
    }
  }
  if (!changes.empty()) invalidate_handles(changes);
  // Every reference of the block drew the removed entity (see renew_references_of_block_member).
  if (block_member_removed) mark_document_changed();
}

// A member of a block definition is drawn wherever the block is referenced, and a change record
// naming the member alone does not name those references. The whole document is therefore marked
// changed; for any other entity nothing happens.
void Scene::renew_references_of_block_member(const AnyEntity& entity) {
  if (modify::owned_by_block_definition(document, entity)) mark_document_changed();
}

// --- Marker block references ----------------------------------------------------------------------

}  // namespace vorn::scene
