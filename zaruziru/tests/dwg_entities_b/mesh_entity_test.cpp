/*
 * Builds mesh records value by value and decodes them with read_mesh, checking how it treats
 * stored counts that are negative, too small or far too large. A record holds, in this order, the
 * head, vertices, face list, edges, creases and a trailing value, and the test must write them in
 * the order the reader takes them. decode_entity returns the mesh together with whether reading
 * ended exactly at the end of the data or ran over it.
 */
#include <gtest/gtest.h>

#include "entity_body_writers.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/mesh_entity.hpp"

namespace zaruziru {
namespace {

using testing_support::decode_entity;
using testing_support::EntityBody;

constexpr std::uint16_t kMesh = 0xFFFE;

TEST(Mesh, FaceListsAreNeverCutAtTheirSize) {
  struct Case {
    const char* name;
    // Counts the BL values of the list, not its faces: a triangle takes 4 (its count and 3
    // indices), so two make 8. A face begun within the size is read whole: with size 2 and a first
    // count of 3, all 4 values are consumed.
    std::int32_t list_size;
    std::vector<std::int32_t> values;  // the BL values of the face list as stored
    std::vector<std::vector<std::int32_t>> faces;
  };
  const Case cases[] = {
      {"two triangles in 8", 8, {3, 0, 1, 2, 3, 2, 3, 0}, {{0, 1, 2}, {2, 3, 0}}},
      {"a quad in 4", 4, {4, 0, 1, 2, 3}, {{0, 1, 2, 3}}},
      {"size 2, first count 3", 2, {3, 5, 6, 7}, {{5, 6, 7}}},
      {"one empty face", 1, {0}, {{}}},
      {"a negative count is an empty face", 2, {-4, 0}, {{}, {}}},
  };
  for (const auto& c : cases) {
    EntityBody b(CadVersion::AC1024);
    b.data.bs(2).bit(true).bl(3);
    b.data.bl(2).p3({0, 0, 0}).p3({1, 0, 0});
    b.data.bl(c.list_size);
    for (std::int32_t v : c.values) b.data.bl(v);
    b.data.bl(1).bl(0).bl(1);
    b.data.bl(1).bd(0.5);
    // Comes after the last list, so a face list read one BL short or long shows up here as well.
    b.data.bl(7);
    auto got = decode_entity(b, kMesh, [](DwgObjectReader& r) { return read_mesh(r); });
    const DwgMesh& m = got.value;
    EXPECT_EQ(m.faces, c.faces) << c.name;
    EXPECT_EQ(m.version, 2);
    EXPECT_TRUE(m.blend_crease);
    EXPECT_EQ(m.subdivision_level, 3);
    EXPECT_EQ(m.vertices.size(), 2u);
    EXPECT_EQ(m.edges, (std::vector<std::array<std::int32_t, 2>>{{0, 1}})) << c.name;
    EXPECT_EQ(m.creases, std::vector<double>{0.5});
    EXPECT_EQ(m.trailing_value, 7) << c.name;
    EXPECT_TRUE(got.ends_exactly) << c.name;
    EXPECT_FALSE(got.ran_over) << c.name;
  }
}

TEST(Mesh, VertexCounts) {
  EntityBody negative(CadVersion::AC1018);
  // The -1 is the vertex count and reads as no vertices; the three zeros after it are the face,
  // edge and crease counts.
  negative.data.bs(0).bit(false).bl(0).bl(-1).bl(0).bl(0).bl(0).bl(9);
  auto none = decode_entity(negative, kMesh, [](DwgObjectReader& r) { return read_mesh(r); });
  EXPECT_TRUE(none.value.vertices.empty());
  EXPECT_EQ(none.value.trailing_value, 9);
  EXPECT_TRUE(none.ends_exactly);

  // 150,000 vertices claimed by a record that holds a few: bounded, and reported as cut short.
  EntityBody many(CadVersion::AC1018);
  many.data.bs(0).bit(false).bl(0).bl(150'000).p3({1, 2, 3});
  auto bounded = decode_entity(many, kMesh, [](DwgObjectReader& r) { return read_mesh(r); });
  EXPECT_LT(bounded.value.vertices.size(), 100u);
  EXPECT_TRUE(bounded.ran_over);
}

}  // namespace
}  // namespace zaruziru
