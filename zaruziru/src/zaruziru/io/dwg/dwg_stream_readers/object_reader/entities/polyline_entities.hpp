#pragma once

// Bodies of the polyline family: the POLYLINE heads, their VERTEX records and LWPOLYLINE. The heads
// return their owned-object count only; the builder gathers the vertex records that follow a head.

#include <cstdint>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgVertex2d {
  std::uint8_t flags = 0;
  Vector3 point;
  double start_width = 0.0;
  double end_width = 0.0;
  double bulge = 0.0;
  std::int32_t vertex_id = 0;  // from AC1024
  double tangent_direction = 0.0;

  bool operator==(const DwgVertex2d&) const = default;
};

// VERTEX 3D, VERTEX MESH and VERTEX PFACE.
struct DwgVertex3d {
  std::uint8_t flags = 0;
  Vector3 point;

  bool operator==(const DwgVertex3d&) const = default;
};

// VERTEX PFACE FACE: 1-based vertex indices, negative for an invisible edge, as stored.
struct DwgPolyfaceFace {
  std::int16_t indices[4] = {0, 0, 0, 0};

  bool operator==(const DwgPolyfaceFace&) const = default;
};

struct DwgPolyline2d {
  std::uint16_t flags = 0;
  std::uint16_t curve_type = 0;
  double start_width = 0.0;
  double end_width = 0.0;
  double thickness = 0.0;
  double elevation = 0.0;
  Vector3 extrusion{0, 0, 1};
  std::uint32_t owned_count = 0;  // from AC1018

  bool operator==(const DwgPolyline2d&) const = default;
};

struct DwgPolyline3dFlags {
  std::uint8_t curve_flags = 0;   // the curve or spline type
  std::uint8_t closed_flags = 0;  // bit 0: closed
  std::uint32_t owned_count = 0;  // from AC1018

  bool operator==(const DwgPolyline3dFlags&) const = default;
};

struct DwgPolyfaceMesh {
  std::uint16_t vertex_count = 0;
  std::uint16_t face_count = 0;
  std::uint32_t owned_count = 0;  // from AC1018

  bool operator==(const DwgPolyfaceMesh&) const = default;
};

struct DwgPolygonMesh {
  std::uint16_t flags = 0;
  std::uint16_t curve_type = 0;
  std::uint16_t m_vertex_count = 0;
  std::uint16_t n_vertex_count = 0;
  std::uint16_t m_density = 0;
  std::uint16_t n_density = 0;
  std::uint32_t owned_count = 0;  // from AC1018

  bool operator==(const DwgPolygonMesh&) const = default;
};

struct DwgLwVertex {
  double x = 0.0;
  double y = 0.0;
  double bulge = 0.0;
  double start_width = 0.0;
  double end_width = 0.0;
  std::int32_t id = 0;

  bool operator==(const DwgLwVertex&) const = default;
};

// LWPOLYLINE flag bits.
namespace lwpolyline_flag {
inline constexpr std::uint16_t kHasNormal = 1;
inline constexpr std::uint16_t kHasThickness = 2;
inline constexpr std::uint16_t kHasConstantWidth = 4;
inline constexpr std::uint16_t kHasElevation = 8;
inline constexpr std::uint16_t kHasBulges = 16;
inline constexpr std::uint16_t kHasWidths = 32;
inline constexpr std::uint16_t kPlinegen = 256;
inline constexpr std::uint16_t kClosed = 512;
inline constexpr std::uint16_t kHasVertexIds = 1024;
}  // namespace lwpolyline_flag

struct DwgLwPolyline {
  std::uint16_t flags = 0;
  double constant_width = 0.0;
  double elevation = 0.0;
  double thickness = 0.0;
  Vector3 normal{0, 0, 1};
  std::vector<DwgLwVertex> vertices;

  bool operator==(const DwgLwPolyline&) const = default;
};

DwgVertex2d read_vertex_2d(DwgObjectReader& r, std::uint8_t family);
DwgVertex3d read_vertex_3d(DwgObjectReader& r);
DwgPolyfaceFace read_polyface_face(DwgObjectReader& r);
DwgPolyline2d read_polyline_2d(DwgObjectReader& r, std::uint8_t family);
DwgPolyline3dFlags read_polyline_3d_flags(DwgObjectReader& r, std::uint8_t family);
DwgPolyfaceMesh read_polyface_mesh(DwgObjectReader& r, std::uint8_t family);
DwgPolygonMesh read_polygon_mesh(DwgObjectReader& r, std::uint8_t family);
// Points are stored against the previous point from AC1015, unless `raw_points` asks for two raw
// doubles each (the form of entities embedded in other data).
DwgLwPolyline read_lwpolyline(DwgObjectReader& r, std::uint8_t family, bool raw_points);

}  // namespace zaruziru
