#pragma once

#include <optional>

#include "zaruziru/objects/family_objects.hpp"
#include "scene/inspector/object_property.hpp"

namespace vorn::scene {

// The group of one object of the render and view-representation family, or nothing for a kind
// that has none.
std::optional<ObjectPropertyGroup> render_object_group(const zaruziru::MiscObjectRecord& object);

}  // namespace vorn::scene
