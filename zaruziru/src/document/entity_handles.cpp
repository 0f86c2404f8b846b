#include "document/entity_handles.hpp"

#include "entities/records.hpp"

namespace zaruziru {

void collect_inner_entity_handles(const AnyEntity& entity, std::vector<Handle>& out) {
  auto add = [&out](Handle h) {
    if (!h.is_null()) out.push_back(h);
  };
  if (const auto* insert = entity.get_if<Insert>()) {
    for (const auto& a : insert->attributes) add(a.common.handle);
  } else if (const auto* p3 = entity.get_if<Polyline3D>()) {
    for (const auto& v : p3->vertices)
      if (v.handle) add(*v.handle);
  } else if (const auto* mesh = entity.get_if<PolygonMesh>()) {
    for (const auto& v : mesh->vertices) add(v.common.handle);
  } else if (const auto* face_mesh = entity.get_if<PolyfaceMesh>()) {
    for (const auto& v : face_mesh->vertices) add(v.common.handle);
    for (const auto& f : face_mesh->faces) add(f.common.handle);
  }
}

}  // namespace zaruziru
