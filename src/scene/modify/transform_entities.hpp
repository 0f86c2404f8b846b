#pragma once

// One transform applied to the entities of a list of handles, keeping the scene consistent: entities
// on locked layers stay, text keeps its reading direction when the drawing says a mirror must not
// reverse it, the entities of a dimension's geometry block follow it, every touched entity is
// logged before its first change, cached fills are rebuilt, annotation scales re-applied and the
// cached render content invalidated.

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "scene/modify/entity_transform.hpp"

namespace vorn::modify {

using HandleChange = std::pair<zaruziru::Handle, std::uint8_t>;  // 0 added, 1 removed, 2 replaced

// What the operation asks of the scene around the document. Empty functions do nothing (a
// `log_changed` that is empty means the change log is off).
struct TransformScene {
  zaruziru::Document& document;
  std::function<bool(zaruziru::Handle)> is_on_locked_layer;
  // The entity's state before its first change, when the change log is on.
  std::function<void(zaruziru::Handle, zaruziru::EntityPtr)> log_changed;
  // Rebuilds the cached fill of a SOLID or HATCH that has one, with the cached colour.
  std::function<void(zaruziru::Handle)> rebuild_fill;
  // True when it rewrote the entity from its annotation-scale data.
  std::function<bool(zaruziru::Handle)> apply_annotation_scale;
  // Marks the change log as holding an annotation rewrite.
  std::function<void()> mark_annotation_rewritten;
  std::function<void(const std::vector<HandleChange>&)> invalidate_handles;
};

void transform_entities(TransformScene& scene, std::span<const zaruziru::Handle> handles,
                        const EntityTransform& transform);

}  // namespace vorn::modify
