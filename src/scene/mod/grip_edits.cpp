// Edits that change entities in place: a grip dragged by the user, and the states of an undo or
// redo step put back into the Document. Both leave the invalidation to their callers.

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/convert/dimension/dimension_conversion.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "scene/convert/fill_interior.hpp"
#include "scene/convert/kind_converters.hpp"
#include "scene/convert/hatch/hatch_model_build.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {

namespace {

using zaruziru::AnyEntity;
using zaruziru::EntityKind;

// The entity's own colour as drawn (not resolved): RGB, or an index colour 1..255; white otherwise.
std::array<float, 4> own_color(const AnyEntity& e) {
  const zaruziru::Color c = e.common.color;
  if (c.is_rgb()) return {c.r() / 255.0f, c.g() / 255.0f, c.b() / 255.0f, 1.0f};
  if (c.is_index() && c.index_value() != 0) {
    const auto& rgb = zaruziru::aci_palette()[c.index_value()];
    return {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f};
  }
  return {1.0f, 1.0f, 1.0f, 1.0f};
}

}  // namespace

void Scene::apply_entity_edit(Handle h, std::uint64_t grip, const GripMove& move) {
  if (is_on_locked_layer(h)) return;
  log_changed_handle(h, document.get_entity_shared(h));
  if (AnyEntity* e = document.get_entity_mut(h)) services::move_grip_world(*e, grip, move);
  if (apply_annotation_scale(h) && change_log) change_log->structure_changed = true;

  // The dimension's anonymous block no longer fits it: drawn from its own data from now on. The
  // stored name may carry blanks; the block table knows it without them.
  const auto* dim = document.get_entity_as<zaruziru::Dimension>(h);
  const std::string block_name = dim ? std::string(zaruziru::trim_unicode_whitespace(dim->base().block_name)) : "";
  if (change_log && !block_name.empty()) {
    if (const auto* record = document.block_records.get(block_name)) {
      std::vector<Handle> members = record->entity_handles;
      members.push_back(record->block_entity_handle);
      members.push_back(record->end_block_handle);
      for (Handle m : members)
        if (m.value != 0 && document.get_entity(m)) log_changed_handle(m, document.get_entity_shared(m));
    }
  }
  if (change_log) change_log->structure_changed = true;
  if (!block_name.empty()) {
    if (block_name.size() > 1 && (block_name.starts_with("*D") || block_name.starts_with("*d"))) {
      if (change_log) {
        // Undo puts the block back from the log: its entities and its record in the block table.
        log_tables();
        if (auto record = document.block_records.remove(block_name)) {
          for (Handle m : record->entity_handles) (void)document.take_entity(m);
          if (record->block_entity_handle.value != 0) (void)document.take_entity(record->block_entity_handle);
          if (record->end_block_handle.value != 0) (void)document.take_entity(record->end_block_handle);
        }
      } else {
        // Without a log nothing could bring it back: it stays, to be made again from the dimension.
        dimension_blocks_to_regenerate.insert(block_name);
      }
    }
    if (auto* edited = document.get_entity_mut(h)) edited->get_if<zaruziru::Dimension>()->base().block_name.clear();
  }
  // A text the user never placed lost its stored place to the move: the place the dimension's own
  // geometry now draws it at is stored, so that a save writes where the text stands (another
  // reader takes a place of 0,0,0 for the origin).
  if (AnyEntity* edited = dim ? document.get_entity_mut(h) : nullptr) {
    auto& moved = *edited->get_if<zaruziru::Dimension>();
    auto& base = moved.base();
    if (!base.user_text_position && base.text_middle_point.length_squared() <= 1e-16) {
      const float factor = layout_name == "Model" ? annotation_scale_factor : 1.0f;
      base.text_middle_point = entities::drawn_dimension_text_point(document, moved, factor);
    }
  }

  if (const AnyEntity* e = document.get_entity(h)) {
    if (const auto* solid = e->get_if<zaruziru::Solid>()) {
      HatchModel fill = convert::solid_fill_model(*solid, own_color(*e));
      convert::cut_interior(fill);
      fill_models[h] = std::move(fill);
    } else if (const auto* hatch = e->get_if<zaruziru::Hatch>()) {
      if (auto fill = build_hatch_model(*hatch, own_color(*e))) {
        convert::cut_interior(*fill);
        fill_models[h] = std::move(*fill);
      } else {
        fill_models.erase(h);
      }
    }
  }
}

std::vector<EntityChange> Scene::apply_entity_changes(const std::vector<EntityRevision>& revisions, bool restore_before) {
  reset_after_entity_changes();
  for (const auto& r : revisions) {
    const auto is_light = [](const zaruziru::EntityPtr& e) { return e && e->kind() == EntityKind::Light; };
    if (is_light(r.before) || is_light(r.after)) {
      light_cache.clear();
      break;
    }
  }
  std::vector<EntityChange> reports;
  for (const auto& r : revisions) {
    const zaruziru::EntityPtr& target = restore_before ? r.before : r.after;
    const bool exists = document.get_entity(r.handle) != nullptr;
    if (!target) {
      if (!exists) continue;
      record_removed_flags(r.handle);
      document.remove_entity(r.handle);
      reports.emplace_back(r.handle, ChangeKind::Removed);
    } else if (exists) {
      document.replace_entity(r.handle, target);
      reports.emplace_back(r.handle, ChangeKind::Modified);
    } else {
      document.insert_entity_shared(target);
      reports.emplace_back(r.handle, ChangeKind::Added);
    }
  }
  return reports;
}

void Scene::reset_after_entity_changes() {
  ++group_counter;
  annotation_scale_cache_.reset();
  focus_memo_.reset();
  if (focus_handle) ++selection_generation;
}

bool Scene::apply_annotation_scale(Handle h) {
  const convert::ScaleSelection selection{active_annotation_scale()};
  // The record is part of the edit: undo puts the scale's values back with the entity.
  if (change_log) {
    if (const auto* context = convert::find_annotation_context(document, h, selection)) {
      log_changed_object(context->handle, context->clone());
    }
  }
  return convert::store_entity_in_annotation_context(document, h, selection);
}

}  // namespace vorn::scene
