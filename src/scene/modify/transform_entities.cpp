/*
 * Applies one transform to a list of entities in passes that depend on their order. Handles on
 * locked layers are dropped first, and the block entities of the listed dimensions are collected
 * before anything changes. The listed entities are then transformed, text angles are put back,
 * annotation scales are reapplied, and the dimension blocks follow with the same transform. The
 * list of kept angles is filled only for a mirror while the header's mirrtext is off, so restoring
 * does nothing in other cases.
 */
#include "scene/modify/transform_entities.hpp"

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"

namespace vorn::modify {

namespace {

using namespace zaruziru;

// What a mirror must not change of a text entity while the drawing keeps text readable.
struct KeptTextAngles {
  Handle handle;
  double rotation = 0.0;
  double oblique_angle = 0.0;
  // Read back for shapes only; text and mtext entries carry the default 1.0.
  double relative_x_scale = 1.0;
};

// Has to run before the transform, since it copies the values a mirror would change. Handles
// without an entity, and kinds other than Text, MText and Shape, leave no entry.
std::vector<KeptTextAngles> kept_text_angles(const Document& document, std::span<const Handle> handles) {
  std::vector<KeptTextAngles> kept;
  for (const Handle h : handles) {
    const AnyEntity* entity = document.get_entity(h);
    if (!entity) continue;
    if (const auto* text = entity->get_if<Text>()) kept.push_back({h, text->rotation, text->oblique_angle, 1.0});
    if (const auto* mtext = entity->get_if<MText>()) kept.push_back({h, mtext->rotation, 0.0, 1.0});
    if (const auto* shape = entity->get_if<Shape>()) {
      kept.push_back({h, shape->rotation, shape->oblique_angle, shape->relative_x_scale});
    }
  }
  return kept;
}

// Writes back only angles, the shape's x scale and the text's justification, so whatever else the
// mirror did, such as moving the entity, stays.
void restore_text_angles(Document& document, const std::vector<KeptTextAngles>& kept) {
  for (const KeptTextAngles& k : kept) {
    AnyEntity* entity = document.get_entity_mut(k.handle);
    if (!entity) continue;
    if (auto* text = entity->get_if<Text>()) {
      text->rotation = k.rotation;
      text->oblique_angle = k.oblique_angle;
      // The mirrored text reads the same way: left and right justification change places.
      if (text->horizontal_alignment == 0) {
        text->horizontal_alignment = 2;
      } else if (text->horizontal_alignment == 2) {
        text->horizontal_alignment = 0;
      }
      // Left-justified baseline text (0 and 0) is placed by its insertion point, so its alignment
      // point is dropped. A text just turned from left to right may have no alignment point yet
      // and takes its insertion point.
      if (text->horizontal_alignment == 0 && text->vertical_alignment == 0) {
        text->alignment_point.reset();
      } else if (!text->alignment_point) {
        text->alignment_point = text->insertion_point;
      }
    } else if (auto* mtext = entity->get_if<MText>()) {
      mtext->rotation = k.rotation;
    } else if (auto* shape = entity->get_if<Shape>()) {
      shape->rotation = k.rotation;
      shape->relative_x_scale = k.relative_x_scale;
      shape->oblique_angle = k.oblique_angle;
    }
  }
}

// The entities of the geometry blocks of the dimensions in the list, in each block's own order.
std::vector<Handle> dimension_block_entities(const Document& document, std::span<const Handle> handles) {
  std::vector<Handle> out;
  for (const Handle h : handles) {
    const auto* dimension = document.get_entity_as<Dimension>(h);
    if (!dimension) continue;
    const std::string_view name = trim_unicode_whitespace(dimension->base().block_name);
    if (name.empty()) continue;
    for (const BlockRecord& record : document.block_records.entries()) {
      // Names match without regard to ASCII case or surrounding whitespace, and the first matching
      // record wins.
      if (!ascii_iequals(record.name, name)) continue;
      out.insert(out.end(), record.entity_handles.begin(), record.entity_handles.end());
      break;
    }
  }
  return out;
}

// Call this before get_entity_mut, because it hands the log the entity as it stands now.
void log_before_change(TransformScene& scene, Handle h) {
  if (scene.log_changed) scene.log_changed(h, scene.document.get_entity_shared(h));
}

}  // namespace

void transform_entities(TransformScene& scene, std::span<const Handle> handles, const EntityTransform& transform) {
  Document& document = scene.document;
  std::vector<Handle> list;
  for (const Handle h : handles) {
    // Without a layer callback no entity counts as locked.
    if (!scene.is_on_locked_layer || !scene.is_on_locked_layer(h)) list.push_back(h);
  }
  const bool mirror = std::holds_alternative<EntityTransform::Mirror>(transform.edit);
  const bool mirror_text = document.header.mirrtext;
  std::vector<KeptTextAngles> kept;
  if (mirror && !mirror_text) kept = kept_text_angles(document, list);
  const std::vector<Handle> dependents = dimension_block_entities(document, list);

  for (const Handle h : list) {
    log_before_change(scene, h);
    if (AnyEntity* entity = document.get_entity_mut(h)) {
      transform_by_kind(*entity, transform);
      if (mirror && mirror_text) {
        // Backward (2) and upside down (4).
        if (auto* text = entity->get_if<Text>()) text->generation_flags = static_cast<std::int16_t>(text->generation_flags ^ 6);
      }
    }
    if (scene.rebuild_fill) scene.rebuild_fill(h);
  }
  restore_text_angles(document, kept);
  for (const Handle h : list) {
    // The scale is reapplied to each listed entity whether or not the log is on; only the mark
    // needs a rewrite and an active log.
    if (scene.apply_annotation_scale && scene.apply_annotation_scale(h) && scene.log_changed &&
        scene.mark_annotation_rewritten) {
      scene.mark_annotation_rewritten();
    }
  }
  for (const Handle h : dependents) {
    log_before_change(scene, h);
    if (AnyEntity* entity = document.get_entity_mut(h)) transform_by_kind(*entity, transform);
  }
  std::vector<HandleChange> changes;
  changes.reserve(list.size());
  for (const Handle h : list) changes.emplace_back(h, std::uint8_t{2});
  if (scene.invalidate_handles) scene.invalidate_handles(changes);
}

}  // namespace vorn::modify
