#pragma once

// A move, rotation, scale, mirror or matrix applied to entities of the open drawing: the entity
// editing routines bound to the scene, so that entities on locked layers stay, every touched entity
// is noted in an open change log before its first change, cached fills follow their entities,
// annotative entities keep their current-scale values and the changed entities are drawn anew.

#include <span>

#include "scene/modify/grips/grip_point.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::previewer {

void transform_scene_entities(scene::Scene& scene, std::span<const zaruziru::Handle> handles,
                              const entities::EntityTransform& transform);

}  // namespace vorn::previewer
