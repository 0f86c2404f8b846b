/*
 * Reads and fills the handles of records nested inside an INSERT, a polyline or a mesh. Collecting
 * and giving share one walk, visit_inner_handles, and differ only in the callable they pass, so
 * both meet the records in the same order. The search for the highest handle has a switch of its
 * own and changes nothing. An entity of another kind yields a null handle, adds nothing to the
 * list and uses up no new handle.
 */
#include "document/entity_handles.hpp"

#include <algorithm>
#include <type_traits>

#include "entities/records.hpp"

namespace zaruziru {

Handle highest_inner_entity_handle_of_holder(const AnyEntity& entity) {
  Handle top;
  auto raise = [&top](Handle h) { top = std::max(top, h); };
  switch (entity.kind()) {
    case EntityKind::Insert:
      for (const auto& a : entity.get_if<Insert>()->attributes) raise(a.common.handle);
      break;
    case EntityKind::Polyline2D: {
      const auto& p = *entity.get_if<Polyline2D>();
      for (const auto& v : p.vertices)
        if (v.handle) raise(*v.handle);
      if (p.seqend_handle) raise(*p.seqend_handle);
      break;
    }
    case EntityKind::Polyline3D: {
      const auto& p = *entity.get_if<Polyline3D>();
      for (const auto& v : p.vertices)
        if (v.handle) raise(*v.handle);
      if (p.seqend_handle) raise(*p.seqend_handle);
      break;
    }
    case EntityKind::PolygonMesh: {
      const auto& mesh = *entity.get_if<PolygonMesh>();
      for (const auto& v : mesh.vertices) raise(v.common.handle);
      if (mesh.seqend_handle) raise(*mesh.seqend_handle);
      break;
    }
    case EntityKind::PolyfaceMesh: {
      const auto& mesh = *entity.get_if<PolyfaceMesh>();
      for (const auto& v : mesh.vertices) raise(v.common.handle);
      for (const auto& f : mesh.faces) raise(f.common.handle);
      break;
    }
    default: break;
  }
  return top;
}

namespace {

// Calls `slot` with each inner record's handle, as std::optional<Handle>& or Handle& (0 is none).
template <class Entity, class Slot>
void visit_inner_handles(Entity& entity, Slot&& slot) {
  switch (entity.kind()) {
    case EntityKind::Insert: {
      auto& insert = *entity.template get_if<Insert>();
      // Without attributes the SEQEND slot is passed over too, so giving handles to a plain INSERT
      // allocates nothing. The polylines and meshes below offer their SEQEND slot even when they
      // hold no vertices.
      if (insert.attributes.empty()) break;
      for (auto& a : insert.attributes) slot(a.common.handle);
      slot(insert.seqend_handle);
      break;
    }
    case EntityKind::Polyline2D: {
      auto& p = *entity.template get_if<Polyline2D>();
      for (auto& v : p.vertices) slot(v.handle);
      slot(p.seqend_handle);
      break;
    }
    case EntityKind::Polyline3D: {
      auto& p = *entity.template get_if<Polyline3D>();
      for (auto& v : p.vertices) slot(v.handle);
      slot(p.seqend_handle);
      break;
    }
    case EntityKind::PolygonMesh: {
      auto& mesh = *entity.template get_if<PolygonMesh>();
      for (auto& v : mesh.vertices) slot(v.common.handle);
      slot(mesh.seqend_handle);
      break;
    }
    case EntityKind::PolyfaceMesh: {
      auto& mesh = *entity.template get_if<PolyfaceMesh>();
      for (auto& v : mesh.vertices) slot(v.common.handle);
      for (auto& f : mesh.faces) slot(f.common.handle);
      slot(mesh.seqend_handle);
      break;
    }
    default: break;
  }
}

}  // namespace

void collect_inner_entity_handles(const AnyEntity& entity, std::vector<Handle>& out) {
  const auto add = [&out](Handle h) {
    if (!h.is_null()) out.push_back(h);
  };
  visit_inner_handles(entity, [&](const auto& h) {
    // A slot is either a plain Handle or an optional one, and the branch is picked at compile time
    // for each type. An empty optional and one holding 0 are both left out.
    if constexpr (std::is_same_v<std::decay_t<decltype(h)>, Handle>)
      add(h);
    else if (h)
      add(*h);
  });
}

void give_inner_entity_handles(AnyEntity& entity, const std::function<Handle()>& allocate) {
  // For a polyline with one vertex at 2A, one without a handle and no SEQEND handle, allocate runs
  // twice: for the second vertex, then for the SEQEND. Handles already set stay as they are.
  visit_inner_handles(entity, [&](auto& h) {
    if constexpr (std::is_same_v<std::decay_t<decltype(h)>, Handle>) {
      if (h.is_null()) h = allocate();
    } else if (!h || h->is_null()) {
      h = allocate();
    }
  });
}

}  // namespace zaruziru
