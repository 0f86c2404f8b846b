// The MESH record: vertices, faces as one counted list, edges and their creases.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/mesh_record.hpp"

#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

namespace zaruziru {

namespace {

// Indices and counts go to the file as their low 32 bits.
std::int32_t low_bits(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

}  // namespace

void write_mesh_body(DwgObjectWriter& w, const Mesh& m) {
  BitWriter& d = w.record().data;
  d.write_bit_short(m.version);
  d.write_bit(m.blend_crease);
  d.write_bit_long(m.subdivision_level);
  d.write_bit_long(low_bits(static_cast<std::int64_t>(m.vertices.size())));
  for (const Vector3& v : m.vertices) d.write_3bit_double(v);
  // The face list's size counts every face's index count and its indices.
  std::uint32_t list_size = 0;
  for (const auto& face : m.faces) list_size += static_cast<std::uint32_t>(face.size() + 1);
  d.write_bit_long(static_cast<std::int32_t>(list_size));
  for (const auto& face : m.faces) {
    d.write_bit_long(low_bits(static_cast<std::int64_t>(face.size())));
    for (std::int64_t index : face) d.write_bit_long(low_bits(index));
  }
  d.write_bit_long(low_bits(static_cast<std::int64_t>(m.edges.size())));
  for (const MeshEdge& e : m.edges) {
    d.write_bit_long(low_bits(e.first));
    d.write_bit_long(low_bits(e.second));
  }
  d.write_bit_long(low_bits(static_cast<std::int64_t>(m.edges.size())));
  for (const MeshEdge& e : m.edges) d.write_bit_double(e.crease.value_or(0.0));
  d.write_bit_long(m.reserved);
}

}  // namespace zaruziru
