#pragma once

// Small drawings of each entity kind that brings records of its own into a file (the attributes of
// an INSERT, the vertices of the polylines and meshes, the face records of a polyface mesh and the
// SEQEND closing each run), as a reader leaves them: the inner records hold the handles the file
// gave them, the highest of the drawing, and the drawing's stored seed may lie below them.
// Header-only: this folder holds no test program of its own.

#include <algorithm>
#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/document/entity_handles.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/entities/records/texts.hpp"

namespace zaruziru::test_support {

enum class InnerRecordKind { Insert, Polyline, Polyline2D, Polyline3D, PolygonMesh, PolyfaceMesh };

struct InnerRecordDrawing {
  std::string name;
  InnerRecordKind kind;
  // The stored seed ($HANDSEED and the document's own) set to 1, below every handle in use.
  bool low_seed;
  // Every other inner record held without a handle, so that the writer gives it one.
  bool some_without_handles;
};

inline std::vector<InnerRecordDrawing> inner_record_drawings() {
  const std::pair<InnerRecordKind, const char*> kinds[] = {
      {InnerRecordKind::Insert, "Insert"},         {InnerRecordKind::Polyline, "Polyline"},
      {InnerRecordKind::Polyline2D, "Polyline2D"}, {InnerRecordKind::Polyline3D, "Polyline3D"},
      {InnerRecordKind::PolygonMesh, "PolygonMesh"}, {InnerRecordKind::PolyfaceMesh, "PolyfaceMesh"}};
  std::vector<InnerRecordDrawing> out;
  for (const auto& [kind, name] : kinds)
    for (const bool low_seed : {false, true})
      for (const bool some_without : {false, true})
        out.push_back({std::string(name) + (low_seed ? ", low seed" : ", stored seed") +
                           (some_without ? ", some without handles" : ""),
                       kind, low_seed, some_without});
  return out;
}

// Two entities of the kind in model space and one in a block that model space inserts; the inner
// records' handles are given last, so that they are the highest in use.
inline Document inner_record_drawing(const InnerRecordDrawing& c, CadVersion version) {
  Document d = Document::with_version(version);
  BlockRecord block("PIECE");
  block.handle = d.allocate_handle();
  (void)d.block_records.add(block);
  (void)d.add_entity_to_block(EntityPtr(std::make_shared<Line>(Vector3{0, 0, 0}, Vector3{1, 1, 0})), "PIECE");
  BlockRecord holder("HOLDER");
  holder.handle = d.allocate_handle();
  (void)d.block_records.add(holder);
  (void)d.add_entity(EntityPtr(std::make_shared<Insert>("HOLDER", Vector3{5, 5, 0})));

  std::size_t record = 0;
  // The handle of the next inner record: none for every other one when the case says so.
  const auto next_inner = [&]() -> Handle {
    const bool without = c.some_without_handles && (record++ % 2 == 1);
    return without ? Handle{} : d.allocate_handle();
  };
  const auto optional_inner = [&]() -> std::optional<Handle> {
    const Handle h = next_inner();
    return h.is_null() ? std::nullopt : std::optional<Handle>(h);
  };
  const auto point = [](int i, int j = 0) { return Vector3{static_cast<double>(i), static_cast<double>(j), 0}; };

  std::vector<EntityPtr> made;
  for (int n = 0; n < 3; ++n) {
    switch (c.kind) {
      case InnerRecordKind::Insert: {
        auto insert = std::make_shared<Insert>("PIECE", point(n, 3));
        for (const char* tag : {"A", "B", "C"}) insert->attributes.push_back(AttributeEntity(tag, "value"));
        made.push_back(insert);
        break;
      }
      case InnerRecordKind::Polyline: {
        auto p = std::make_shared<Polyline>();
        for (int i = 0; i < 3; ++i) p->vertices.push_back(PolylineVertex{point(i, n)});
        made.push_back(p);
        break;
      }
      case InnerRecordKind::Polyline2D: {
        auto p = std::make_shared<Polyline2D>();
        for (int i = 0; i < 3; ++i) p->vertices.push_back(Vertex2D{.location = point(i, n)});
        made.push_back(p);
        break;
      }
      case InnerRecordKind::Polyline3D: {
        auto p = std::make_shared<Polyline3D>();
        for (int i = 0; i < 3; ++i) p->vertices.push_back(Vertex3D{.location = point(i, n)});
        made.push_back(p);
        break;
      }
      case InnerRecordKind::PolygonMesh: {
        auto mesh = std::make_shared<PolygonMesh>();
        mesh->m_count = 2;
        mesh->n_count = 2;
        for (int i = 0; i < 4; ++i) mesh->vertices.push_back(PolygonMeshVertex{.location = point(i % 2, i / 2 + 3 * n)});
        made.push_back(mesh);
        break;
      }
      case InnerRecordKind::PolyfaceMesh: {
        auto mesh = std::make_shared<PolyfaceMesh>();
        for (int i = 0; i < 4; ++i)
          mesh->vertices.push_back(PolyfaceMeshVertex{.location = point(i % 2, i / 2 + 3 * n), .flags = 64 | 128});
        PolyfaceFace face;
        face.vertex_indices = {1, 2, 4, 3};
        mesh->faces.push_back(face);
        face.vertex_indices = {1, 2, 3, 0};
        mesh->faces.push_back(face);
        made.push_back(mesh);
        break;
      }
    }
  }
  // The last one goes into the block.
  for (std::size_t i = 0; i < made.size(); ++i) {
    if (i + 1 < made.size()) {
      (void)d.add_entity(made[i]);
    } else {
      (void)d.add_entity_to_block(made[i], "HOLDER");
    }
  }
  made.clear();
  // The inner records' handles, in file order, as a reader gives them.
  for (const EntityPtr& e : d.entities) {
    AnyEntity* entity = d.get_entity_mut(e->handle());
    if (auto* insert = entity->get_if<Insert>(); insert && !insert->attributes.empty()) {
      for (AttributeEntity& a : insert->attributes) a.set_handle(next_inner());
      insert->seqend_handle = optional_inner();
    } else if (auto* p2 = entity->get_if<Polyline2D>()) {
      for (Vertex2D& v : p2->vertices) v.handle = optional_inner();
      p2->seqend_handle = optional_inner();
    } else if (auto* p3 = entity->get_if<Polyline3D>()) {
      for (Vertex3D& v : p3->vertices) v.handle = optional_inner();
      p3->seqend_handle = optional_inner();
    } else if (auto* mesh = entity->get_if<PolygonMesh>()) {
      for (PolygonMeshVertex& v : mesh->vertices) v.common.handle = next_inner();
      mesh->seqend_handle = optional_inner();
    } else if (auto* faces = entity->get_if<PolyfaceMesh>()) {
      for (PolyfaceMeshVertex& v : faces->vertices) v.common.handle = next_inner();
      for (PolyfaceFace& f : faces->faces) f.common.handle = next_inner();
      faces->seqend_handle = optional_inner();
    }
  }
  // A layer without a handle, as a drawing read from an R12 DXF file has: the writer gives it one.
  (void)d.layers.add(Layer("NO HANDLE"));
  if (Layer* layer = d.layers.get_mut("NO HANDLE")) layer->handle = Handle{};
  if (c.low_seed) {
    d.header.handseed = Handle{1};
    d.next_handle = Handle{1};
  }
  return d;
}

// The handles the drawing holds for the records inside its entities, which a save keeps: in a DWG
// file those of each sequence that holds a handle for every record (the others take consecutive
// fresh ones), in a DXF file all but the SEQENDs (which it gives fresh ones, but for the one of a
// polyface mesh).
inline std::vector<Handle> kept_inner_handles(const Document& d, bool dxf) {
  std::vector<Handle> out;
  std::vector<InnerRecord> inner;
  for (const EntityPtr& e : d.entities) {
    inner.clear();
    append_inner_records(*e, inner);
    if (!dxf && std::ranges::any_of(inner, [](const InnerRecord& r) { return r.handle.is_null(); })) continue;
    for (const InnerRecord& r : inner)
      if (!r.handle.is_null() && (!dxf || !r.sequence_end || e->kind() == EntityKind::PolyfaceMesh))
        out.push_back(r.handle);
  }
  return out;
}

}  // namespace zaruziru::test_support
