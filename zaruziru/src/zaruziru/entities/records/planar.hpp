#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "zaruziru/basic_types/short_string.hpp"
#include "zaruziru/entities/any_entity.hpp"

namespace zaruziru {

// SOLID (and TRACE); the corners lie in the object coordinate system of the normal.
struct Solid : EntityRecord<EntityKind::Solid, Solid> {
  std::array<Vector3, 4> corners{};  // DXF 10 to 13
  Vector3 normal{0, 0, 1};           // DXF 210
  double thickness = 0.0;            // DXF 39
  bool trace = false;                // read from a TRACE record

  Solid() = default;
  // A triangle: the fourth corner repeats the third.
  static Solid triangle(const Vector3& first, const Vector3& second, const Vector3& third) {
    Solid s;
    s.corners = {first, second, third, third};
    return s;
  }
};

// 3DFACE; world corners.
struct Face3D : EntityRecord<EntityKind::Face3D, Face3D> {
  std::array<Vector3, 4> corners{};   // DXF 10 to 13
  std::uint8_t invisible_edges = 0;   // DXF 70: 1, 2, 4, 8 for the first to fourth edge

  Face3D() = default;
};

struct MeshEdge {
  std::optional<double> crease;
  std::int64_t first = 0;
  std::int64_t second = 0;

  bool operator==(const MeshEdge&) const = default;
};

// MESH (subdivision mesh).
struct Mesh : EntityRecord<EntityKind::Mesh, Mesh> {
  std::vector<Vector3> vertices;
  std::vector<std::vector<std::int64_t>> faces;  // vertex indices of each face
  std::vector<MeshEdge> edges;
  std::int32_t subdivision_level = 0;  // DXF 91
  std::int16_t version = 2;            // DXF 71
  bool blend_crease = true;            // DXF 72
  std::int32_t reserved = 0;

  Mesh() = default;
};

struct MLineElement {
  std::vector<double> parameters;
  std::vector<double> area_fill_parameters;

  bool operator==(const MLineElement&) const = default;
};

struct MLineVertex {
  std::vector<MLineElement> elements;
  Vector3 position;                    // DXF 11
  Vector3 direction{1, 0, 0};          // DXF 12, segment direction
  Vector3 miter_direction{0, 1, 0};    // DXF 13

  bool operator==(const MLineVertex&) const = default;
};

// MLINE.
struct MLine : EntityRecord<EntityKind::MLine, MLine> {
  std::optional<Handle> style_handle;     // DXF 340
  ShortString style_name{"Standard"};     // DXF 2
  std::vector<MLineVertex> vertices;
  Vector3 normal{0, 0, 1};                // DXF 210
  double scale = 1.0;                     // DXF 40
  Vector3 start_point;                    // DXF 10
  std::int64_t style_element_count = 2;   // DXF 73
  std::uint8_t justification = 1;         // DXF 70: 0 top, 1 zero, 2 bottom
  std::uint8_t flags = 1;                 // DXF 71

  MLine() = default;
};

}  // namespace zaruziru
