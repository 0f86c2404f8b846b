#pragma once

// MESH records: a subdivision mesh of vertices, faces given as lists of vertex indices, edges and
// crease values. The layout is the same in every version.

#include <array>
#include <cstdint>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgMesh {
  std::int16_t version = 0;       // DXF 71
  bool blend_crease = false;      // DXF 72
  std::int32_t subdivision_level = 0;  // DXF 91
  std::vector<Vector3> vertices;
  std::vector<std::vector<std::int32_t>> faces;  // vertex indices per face
  std::vector<std::array<std::int32_t, 2>> edges;
  std::vector<double> creases;
  std::int32_t trailing_value = 0;

  bool operator==(const DwgMesh&) const = default;
};

DwgMesh read_mesh(DwgObjectReader& r);

}  // namespace zaruziru
