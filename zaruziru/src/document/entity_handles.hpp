#pragma once

#include <vector>

#include "document/handle.hpp"
#include "entities/any_entity.hpp"

namespace zaruziru {

// The handles that an entity holds for records inside it: the attributes of an INSERT and the
// vertices and faces of polylines and meshes that carry their own handle. Zero handles are left out.
void collect_inner_entity_handles(const AnyEntity& entity, std::vector<Handle>& out);

}  // namespace zaruziru
