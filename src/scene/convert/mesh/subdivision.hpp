#pragma once

// Catmull-Clark subdivision with semi-sharp creases, the smoothing of a MESH entity.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "scene/convert/mesh/face_list.hpp"

namespace vorn::entities {

using zaruziru::Vector3;

// An unordered vertex pair as one key: the smaller index in the high half.
inline std::uint64_t edge_key(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t lo = a < b ? a : b, hi = a < b ? b : a;
  return (std::uint64_t{lo} << 32) | hi;
}

struct SubdivisionMesh {
  std::vector<Vector3> vertices;
  FaceList faces;  // every index below the vertex count
  // Crease weights above 0 by edge_key.
  std::unordered_map<std::uint64_t, double> creases;
  // Crease weights blend between sharp and smooth (clamped to [0, 1]) rather than switch at 0.
  bool blend_creases = false;
};

// One level: every face of k corners becomes k quads around its face point. Vertices and edges on a
// boundary (one face) or on a crease stay sharp; a crease's weight drops by 1 with every level. A
// mesh without faces is left as it is.
void subdivide_once(SubdivisionMesh& mesh);

}  // namespace vorn::entities
