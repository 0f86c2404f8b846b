#include "document/entity_handles.hpp"

#include <algorithm>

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

}  // namespace zaruziru
