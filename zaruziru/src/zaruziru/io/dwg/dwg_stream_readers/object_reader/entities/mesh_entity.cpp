#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/mesh_entity.hpp"

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

using record_lists::data_count;

// The face list: BL values counted together, each face its index count and then its indices. A
// face is never cut at the list's size: the last one keeps all the indices its count names.
std::vector<std::vector<std::int32_t>> read_faces(DwgObjectReader& r) {
  const std::size_t list_size = data_count(r, r.data.read_bit_long_signed(), kMinBlBits);
  std::vector<std::vector<std::int32_t>> faces;
  std::size_t counter = 0;
  while (counter < list_size) {
    const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMinBlBits);
    auto& face = faces.emplace_back();
    face.reserve(n);
    for (std::size_t i = 0; i < n; ++i) face.push_back(r.data.read_bit_long_signed());
    counter += 1 + n;
  }
  return faces;
}

}  // namespace

DwgMesh read_mesh(DwgObjectReader& r) {
  DwgMesh m;
  m.version = r.data.read_bit_short_signed();
  m.blend_crease = r.data.read_bit();
  m.subdivision_level = r.data.read_bit_long_signed();
  const std::size_t vertices = data_count(r, r.data.read_bit_long_signed(), kMin3BdBits);
  m.vertices.reserve(vertices);
  for (std::size_t i = 0; i < vertices; ++i) m.vertices.push_back(r.data.read_point3());
  m.faces = read_faces(r);
  const std::size_t edges = data_count(r, r.data.read_bit_long_signed(), 2 * kMinBlBits);
  m.edges.resize(edges);
  for (auto& edge : m.edges) {
    edge[0] = r.data.read_bit_long_signed();
    edge[1] = r.data.read_bit_long_signed();
  }
  const std::size_t creases = data_count(r, r.data.read_bit_long_signed(), kMinBdBits);
  m.creases.reserve(creases);
  for (std::size_t i = 0; i < creases; ++i) m.creases.push_back(r.data.read_bit_double());
  m.trailing_value = r.data.read_bit_long_signed();
  return m;
}

}  // namespace zaruziru
