#pragma once

#include <functional>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/entities/any_entity.hpp"

namespace zaruziru {

// Whether the kind holds records inside it that a file writes after the entity, under handles of
// their own: the attributes of an INSERT, the vertices of the polylines and meshes, the face records
// of a polyface mesh, and the SEQEND that closes each such sequence.
inline bool holds_inner_records(EntityKind kind) {
  switch (kind) {
    case EntityKind::Insert:
    case EntityKind::Polyline2D:
    case EntityKind::Polyline3D:
    case EntityKind::PolygonMesh:
    case EntityKind::PolyfaceMesh: return true;
    default: return false;
  }
}

// One record inside an entity: the address the writers know it by (the vertex, the attribute, the
// face, or the entity's SEQEND handle field) and the handle the document holds for it (0 for none).
struct InnerRecord {
  const void* record = nullptr;
  Handle handle;
  // The SEQEND that closes the sequence.
  bool sequence_end = false;
};

// The records inside an entity, in the order a file lays them out. An INSERT without attributes
// holds none, not even a SEQEND.
void append_inner_records(const AnyEntity& entity, std::vector<InnerRecord>& out);

// The out-of-line part of highest_inner_entity_handle for the kinds that hold such records.
Handle highest_inner_entity_handle_of_holder(const AnyEntity& entity);

// The largest handle that an entity holds for records inside it (every record append_inner_records
// gives, SEQENDs included). 0 when it holds none. Whole-document passes call this for every entity,
// so the common kinds return without a call.
inline Handle highest_inner_entity_handle(const AnyEntity& entity) {
  return holds_inner_records(entity.kind()) ? highest_inner_entity_handle_of_holder(entity) : Handle{};
}

// The handles of the records inside an entity, in the order a file lays them out; records without a
// handle of their own are left out.
void collect_inner_entity_handles(const AnyEntity& entity, std::vector<Handle>& out);

// Gives the records inside an entity that have no handle one from `allocate`, in the same order.
void give_inner_entity_handles(AnyEntity& entity, const std::function<Handle()>& allocate);

}  // namespace zaruziru
