// The flag byte of a polygon mesh's VERTEX_MESH records: what the record held is written back, and a
// vertex made in the program writes its own flags.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "zaruziru/entities/records/polylines.hpp"
#include "entity_record_bits.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace polygon_mesh_vertex_test {

constexpr std::uint16_t kVertexMeshRecord = 12;

std::vector<const PolygonMesh*> meshes_of(const Document& d) {
  std::vector<const PolygonMesh*> out;
  for (const auto& e : d.iter_entities())
    if (const auto* mesh = e->get_if<PolygonMesh>()) out.push_back(mesh);
  return out;
}

// TS1.dwg's mesh vertices hold 64 in their flag byte: read, the vertices keep it; saved in the
// drawing's own version, every VERTEX_MESH record has the bits it had.
TEST(PolygonMeshVertex, FlagsOfOtherProgramsRecordsComeBack) {
  const auto real_path = test_support::testdata() / "peer-a" / "2000" / "TS1.dwg";
  const auto real = read_dwg_file(real_path);
  ASSERT_TRUE(real.has_value());
  ASSERT_EQ(real->document.version, CadVersion::AC1015);
  std::size_t vertices = 0;
  for (const PolygonMesh* mesh : meshes_of(real->document))
    for (const PolygonMeshVertex& v : mesh->vertices) {
      EXPECT_EQ(v.flags, 64);
      ++vertices;
    }
  EXPECT_EQ(vertices, 12u);
  const auto r = test_support::write_and_read(real->document);
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  const auto theirs = test_support::entity_record_bits(real_path, kVertexMeshRecord);
  const auto ours = test_support::entity_record_bits(r.bytes, kVertexMeshRecord, "mesh-vertices.dwg");
  EXPECT_EQ(theirs.size(), 12u);
  for (const auto& [handle, bits] : theirs) {
    SCOPED_TRACE(handle.value);
    const auto it = ours.find(handle);
    ASSERT_NE(it, ours.end());
    EXPECT_EQ(it->second, bits);
  }
  for (const PolygonMesh* mesh : meshes_of(r.document))
    for (const PolygonMeshVertex& v : mesh->vertices) EXPECT_EQ(v.flags, 64);
}

// A mesh made in the program: its vertices' flags, the default 0 among them, are the record's flag
// byte in every version and come back as they were.
TEST(PolygonMeshVertex, NewVerticesWriteTheirOwnFlags) {
  for (const CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(static_cast<int>(version));
    Document d = Document::with_version(version);
    PolygonMesh mesh;
    mesh.m_count = 2;
    mesh.n_count = 2;
    const std::int16_t flags[] = {0, 64, 0, 64};
    for (int i = 0; i < 4; ++i) {
      PolygonMeshVertex v;
      v.location = {static_cast<double>(i % 2), static_cast<double>(i / 2), 0};
      v.flags = flags[i];
      mesh.vertices.push_back(v);
    }
    EXPECT_EQ(PolygonMeshVertex{}.flags, 0);
    const Handle h = *d.add_entity(mesh);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const auto records = test_support::entity_record_bits(r.bytes, kVertexMeshRecord, "new-mesh.dwg");
    ASSERT_EQ(records.size(), 4u);
    std::vector<std::int16_t> written;
    for (const auto& [handle, bits] : records) {
      ASSERT_GE(bits.size(), 8u);
      std::int16_t byte = 0;
      for (int k = 0; k < 8; ++k) byte = static_cast<std::int16_t>(byte << 1 | bits[static_cast<std::size_t>(k)]);
      written.push_back(byte);
    }
    EXPECT_EQ(written, (std::vector<std::int16_t>{0, 64, 0, 64}));
    const PolygonMesh* back = r.document.get_entity_as<PolygonMesh>(h);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->vertices.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(back->vertices[static_cast<std::size_t>(i)].flags, flags[i]);
      EXPECT_EQ(back->vertices[static_cast<std::size_t>(i)].location, mesh.vertices[static_cast<std::size_t>(i)].location);
    }
  }
}

}  // namespace polygon_mesh_vertex_test
}  // namespace zaruziru
