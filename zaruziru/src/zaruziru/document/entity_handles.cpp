/*
 * Walks the attributes, vertices, faces and closing SEQEND inside an entity to list their handles,
 * find the largest or fill in missing ones. One visitor picks the record type by entity kind and
 * hands each record to a callback. A const entity yields read-only handles; only
 * give_inner_entity_handles passes a mutable one and so can write through the same walk.
 */
#include "zaruziru/document/entity_handles.hpp"

#include <algorithm>
#include <optional>
#include <type_traits>

#include "zaruziru/entities/records.hpp"

namespace zaruziru {

namespace {

// Calls `slot(record, handle, sequence_end)` for each record inside an entity, in file order, with
// the record's address and its handle field, as std::optional<Handle>& or Handle& (0 is none). The
// one list of inner records: the handle seed, the readers and both writers walk it.
template <class Entity, class Slot>
void visit_inner_records(Entity& entity, Slot&& slot) {
  const auto seqend = [&slot](auto& handle) { slot(&handle, handle, true); };
  switch (entity.kind()) {
    case EntityKind::Insert: {
      auto& insert = *entity.template get_if<Insert>();
      if (insert.attributes.empty()) break;
      for (auto& a : insert.attributes) slot(&a, a.common.handle, false);
      seqend(insert.seqend_handle);
      break;
    }
    case EntityKind::Polyline2D: {
      auto& p = *entity.template get_if<Polyline2D>();
      // Unlike an INSERT without attributes, a polyline or mesh without vertices still yields its
      // SEQEND.
      for (auto& v : p.vertices) slot(&v, v.handle, false);
      seqend(p.seqend_handle);
      break;
    }
    case EntityKind::Polyline3D: {
      auto& p = *entity.template get_if<Polyline3D>();
      for (auto& v : p.vertices) slot(&v, v.handle, false);
      seqend(p.seqend_handle);
      break;
    }
    case EntityKind::PolygonMesh: {
      auto& mesh = *entity.template get_if<PolygonMesh>();
      for (auto& v : mesh.vertices) slot(&v, v.common.handle, false);
      seqend(mesh.seqend_handle);
      break;
    }
    case EntityKind::PolyfaceMesh: {
      auto& mesh = *entity.template get_if<PolyfaceMesh>();
      for (auto& v : mesh.vertices) slot(&v, v.common.handle, false);
      // Faces follow all vertices, so with 4 vertices and 1 face the face is the fifth record and
      // the SEQEND the sixth.
      for (auto& f : mesh.faces) slot(&f, f.common.handle, false);
      seqend(mesh.seqend_handle);
      break;
    }
    // The cases must match holds_inner_records: a kind handled only here would be passed over by
    // highest_inner_entity_handle, and a handle seed could end up below its inner handles.
    default: break;
  }
}

Handle stored_handle(const Handle& h) { return h; }
// An empty optional and a stored 0 both give 0, so callers need one test for a missing handle.
Handle stored_handle(const std::optional<Handle>& h) { return h.value_or(Handle{}); }

}  // namespace

void append_inner_records(const AnyEntity& entity, std::vector<InnerRecord>& out) {
  visit_inner_records(entity, [&out](const void* record, const auto& h, bool sequence_end) {
    // The record pointer is borrowed from the entity and dangles once that is destroyed.
    out.push_back(InnerRecord{record, stored_handle(h), sequence_end});
  });
}

Handle highest_inner_entity_handle_of_holder(const AnyEntity& entity) {
  Handle top;
  visit_inner_records(entity, [&top](const void*, const auto& h, bool) { top = std::max(top, stored_handle(h)); });
  return top;
}

void collect_inner_entity_handles(const AnyEntity& entity, std::vector<Handle>& out) {
  visit_inner_records(entity, [&out](const void*, const auto& h, bool) {
    if (const Handle stored = stored_handle(h); !stored.is_null()) out.push_back(stored);
  });
}

void give_inner_entity_handles(AnyEntity& entity, const std::function<Handle()>& allocate) {
  visit_inner_records(entity, [&](const void*, auto& h, bool) {
    // Existing handles stay, so a repeated call allocates nothing unless allocate returned 0.
    if (stored_handle(h).is_null()) h = allocate();
  });
}

}  // namespace zaruziru
