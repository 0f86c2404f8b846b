#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/entities/records/lw_vertex_list.hpp"

namespace zaruziru {

// One vertex of the simple point polyline.
struct PolylineVertex {
  Vector3 location;
  double start_width = 0.0;
  double end_width = 0.0;
  double bulge = 0.0;

  bool operator==(const PolylineVertex&) const = default;
};

// A polyline of world points (the kind that editing code builds; DXF POLYLINE records are read as
// Polyline2D, Polyline3D, PolygonMesh or PolyfaceMesh).
struct Polyline : EntityRecord<EntityKind::Polyline, Polyline> {
  std::vector<PolylineVertex> vertices;
  bool closed = false;

  Polyline() = default;
};

// VERTEX of a 2-D POLYLINE; the location lies in the object coordinate system of the polyline's normal.
struct Vertex2D {
  Vector3 location;              // DXF 10
  double start_width = 0.0;      // DXF 40
  double end_width = 0.0;        // DXF 41
  double bulge = 0.0;            // DXF 42
  double tangent_direction = 0.0;  // DXF 50, as read
  std::int32_t id = 0;
  std::uint8_t flags = 0;        // DXF 70, low 8 bits
  // The handle of its VERTEX record in a DWG file.
  std::optional<Handle> handle;

  bool operator==(const Vertex2D&) const = default;
};

// 2-D POLYLINE (POLYLINE without the 3-D, mesh and polyface bits).
struct Polyline2D : EntityRecord<EntityKind::Polyline2D, Polyline2D> {
  std::int16_t flags = 0;                 // DXF 70
  std::uint8_t smooth_surface_type = 0;   // DXF 75: 0, 5, 6 or 8
  double thickness = 0.0;                 // DXF 39
  double elevation = 0.0;                 // DXF 30
  Vector3 normal{0, 0, 1};                // DXF 210
  std::vector<Vertex2D> vertices;
  double default_start_width = 0.0;       // DXF 40
  double default_end_width = 0.0;         // DXF 41
  // The handle of the closing SEQEND record of a DWG file.
  std::optional<Handle> seqend_handle;

  Polyline2D() = default;
  bool closed() const { return (flags & 1) != 0; }
};

// VERTEX of a 3-D POLYLINE (world point).
struct Vertex3D {
  ShortString layer{"0"};
  std::optional<Handle> handle;
  Vector3 location;
  std::int32_t flags = 0;  // DXF 70 of the VERTEX

  bool operator==(const Vertex3D&) const = default;
};

// 3-D POLYLINE (POLYLINE flag 8), written with AcDb3dPolylineVertex vertices and SEQEND.
struct Polyline3D : EntityRecord<EntityKind::Polyline3D, Polyline3D> {
  std::vector<Vertex3D> vertices;
  double default_start_width = 0.0;
  double default_end_width = 0.0;
  double elevation = 0.0;
  Vector3 normal{0, 0, 1};
  bool closed = false;       // POLYLINE flag 1
  bool curve_fit = false;    // POLYLINE flag 4
  bool closed_n = false;     // POLYLINE flag 32
  bool plinegen = false;     // POLYLINE flag 128
  std::uint8_t smooth_surface_type = 0;
  // The handle of the closing SEQEND record of a DWG file.
  std::optional<Handle> seqend_handle;

  Polyline3D() = default;
};

// LWPOLYLINE; vertices lie in the object coordinate system of the normal at `elevation`.
struct LwPolyline : EntityRecord<EntityKind::LwPolyline, LwPolyline> {
  LwVertexList vertices;
  bool closed = false;          // DXF 70 bit 1
  bool plinegen = false;        // DXF 70 bit 128
  double elevation = 0.0;       // DXF 38
  double thickness = 0.0;       // DXF 39
  double constant_width = 0.0;  // DXF 43
  Vector3 normal{0, 0, 1};      // DXF 210

  LwPolyline() = default;
  // Appends a vertex with bulge, widths and id 0.
  void add_vertex(double x, double y) { vertices.push_back(LwVertex{x, y}); }
};

// VERTEX of a polygon mesh.
struct PolygonMeshVertex {
  CommonEntityData common;
  Vector3 location;
  std::int16_t flags = 0;

  bool operator==(const PolygonMeshVertex&) const = default;
};

// POLYLINE with the polygon-mesh bit (16).
struct PolygonMesh : EntityRecord<EntityKind::PolygonMesh, PolygonMesh> {
  std::vector<PolygonMeshVertex> vertices;
  double elevation = 0.0;
  Vector3 normal{0, 0, 1};
  std::int16_t smooth_surface_type = 0;  // 0, 5, 6 or 8
  std::int16_t flags = 0;
  std::int16_t m_count = 0;    // DXF 71
  std::int16_t n_count = 0;    // DXF 72
  std::int16_t m_density = 0;  // DXF 73
  std::int16_t n_density = 0;  // DXF 74
  // The handle of the closing SEQEND record of a DWG file.
  std::optional<Handle> seqend_handle;

  PolygonMesh() = default;
};

// VERTEX of a polyface mesh that holds a location.
struct PolyfaceMeshVertex {
  CommonEntityData common;
  Vector3 location;
  double start_width = 0.0;
  double end_width = 0.0;
  double bulge = 0.0;
  std::int16_t flags = 0;

  bool operator==(const PolyfaceMeshVertex&) const = default;
};

// VERTEX of a polyface mesh that holds a face: 1-based vertex indices, negative for an invisible edge.
struct PolyfaceFace {
  CommonEntityData common;
  std::optional<Color> color;
  std::int16_t flags = 0;
  std::array<std::int16_t, 4> vertex_indices{};  // DXF 71 to 74

  bool operator==(const PolyfaceFace&) const = default;
};

// POLYLINE with the polyface-mesh bit (64).
struct PolyfaceMesh : EntityRecord<EntityKind::PolyfaceMesh, PolyfaceMesh> {
  std::vector<PolyfaceMeshVertex> vertices;
  std::vector<PolyfaceFace> faces;
  double elevation = 0.0;         // DXF 30
  Vector3 normal{0, 0, 1};        // DXF 210
  std::uint16_t flags = 64;       // low 8 bits of DXF 70
  double default_start_width = 0.0;
  double default_end_width = 0.0;
  // The handle of the closing SEQEND record of a DWG file.
  std::optional<Handle> seqend_handle;

  PolyfaceMesh() = default;
};

}  // namespace zaruziru
