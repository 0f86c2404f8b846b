#pragma once

#include <functional>
#include <vector>

#include "document/handle.hpp"
#include "entities/any_entity.hpp"

namespace zaruziru {

// The out-of-line part of highest_inner_entity_handle for the four kinds that hold such records.
Handle highest_inner_entity_handle_of_holder(const AnyEntity& entity);

// The largest handle that an entity holds for records inside it: the attributes of an INSERT and
// the vertices and faces of polylines and meshes that carry their own handle. 0 when it holds none.
// Whole-document passes call this for every entity, so the common kinds return without a call.
inline Handle highest_inner_entity_handle(const AnyEntity& entity) {
  switch (entity.kind()) {
    case EntityKind::Insert:
    case EntityKind::Polyline3D:
    case EntityKind::PolygonMesh:
    case EntityKind::PolyfaceMesh: return highest_inner_entity_handle_of_holder(entity);
    default: return Handle{};
  }
}

// The handles of the records inside an entity (attributes, vertices, faces, SEQENDs), in the order a
// file lays them out; records without a handle of their own are left out.
void collect_inner_entity_handles(const AnyEntity& entity, std::vector<Handle>& out);

// Gives the records inside an entity that have no handle one from `allocate`, in the same order.
void give_inner_entity_handles(AnyEntity& entity, const std::function<Handle()>& allocate);

}  // namespace zaruziru
