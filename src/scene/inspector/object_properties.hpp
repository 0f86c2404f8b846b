#pragma once

#include <optional>

#include "zaruziru/objects/render_viewrep_records.hpp"
#include "scene/inspector/object_property.hpp"

namespace vorn::scene {

// The titled rows of one object of the render and view-representation family; nothing for the
// kinds the inspector shows in groups of their own (light list, sun, render settings, render
// environment, render output) and for a record without a kind. A kind without rows gives a group
// with its title and no rows.
std::optional<ObjectPropertyGroup> object_properties(const zaruziru::RenderViewRepData& data);

}  // namespace vorn::scene
