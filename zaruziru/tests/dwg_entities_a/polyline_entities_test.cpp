/*
 * Writes the vertices, faces and heads of the polyline family and LWPOLYLINE bodies, decodes them
 * and compares whole structures. The writers branch on version, family and flags just as the
 * readers must, and ends_exactly catches a branch taken on one side alone. LWPOLYLINE points go
 * through put_lw_points, where each point may be stored relative to the one before, so points must
 * be written and read in sequence.
 */
#include <gtest/gtest.h>

#include <vector>

#include "entity_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/polyline_entities.hpp"

namespace zaruziru {
namespace {

using testing_support::decode_entity;
using testing_support::EntityBody;
using testing_support::put_dd;

TEST(PolylineEntities, Vertex2dWidthsAndId) {
  struct Case {
    const char* name;
    CadVersion version;
    // The width as stored, apart from expected because a negative one changes meaning: -2.5 has to
    // decode to start and end width 2.5, with no end width in the record.
    double stored_start_width;
    DwgVertex2d expected;
  };
  const Case cases[] = {
      // A negative start width stands for both, and the bulge follows it at once.
      {"negative width", CadVersion::AC1018, -2.5, {3, {1, 2, 0}, 2.5, 2.5, 0.5, 0, 1.25}},
      {"AC1021 no id", CadVersion::AC1021, 1.0, {0, {1, 2, 3}, 1.0, 2.0, 0.0, 0, 0.0}},
      {"AC1024 id before the tangent", CadVersion::AC1024, 1.0, {0, {1, 2, 3}, 1.0, 2.0, 0.25, 77, 0.5}},
  };
  for (const auto& c : cases) {
    EntityBody b(c.version);
    const DwgVertex2d& v = c.expected;
    b.data.byte(v.flags).p3(v.point).bd(c.stored_start_width);
    if (c.stored_start_width >= 0) b.data.bd(v.end_width);
    b.data.bd(v.bulge);
    // From family 4 the id sits between bulge and tangent. Below that nothing is stored, and the
    // expected id is 0.
    if (b.family() >= 4) b.data.bl(v.vertex_id);
    b.data.bd(v.tangent_direction);
    auto got = decode_entity(b, 10, [&](DwgObjectReader& r) { return read_vertex_2d(r, b.family()); });
    EXPECT_EQ(got.value, v) << c.name;
    EXPECT_TRUE(got.ends_exactly) << c.name;
  }
}

TEST(PolylineEntities, HeadsEndWithTheOwnedCountFromAc1018) {
  for (CadVersion v : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1032}) {
    const bool owned = v >= CadVersion::AC1018;
    EntityBody p2(v);
    // BT and BE have one-bit forms for thickness 0 and the normal (0,0,1) from AC1015, the oldest
    // version in this loop.
    p2.data.bs(0x81).bs(6).bd(0.5).bd(1.5).bt(0.0).bd(2.0).be({0, 0, 1});
    if (owned) p2.data.bl(4);
    auto head2d = decode_entity(p2, 15, [&](DwgObjectReader& r) { return read_polyline_2d(r, p2.family()); });
    EXPECT_EQ(head2d.value, (DwgPolyline2d{0x81, 6, 0.5, 1.5, 0.0, 2.0, {0, 0, 1}, owned ? 4u : 0u}));
    EXPECT_TRUE(head2d.ends_exactly);

    EntityBody p3(v);
    p3.data.byte(2).byte(1);
    // 300 does not fit the one-byte form of a BL, unlike the other counts in this test.
    if (owned) p3.data.bl(300);
    auto head3d = decode_entity(p3, 16, [&](DwgObjectReader& r) { return read_polyline_3d_flags(r, p3.family()); });
    EXPECT_EQ(head3d.value, (DwgPolyline3dFlags{2, 1, owned ? 300u : 0u}));
    EXPECT_TRUE(head3d.ends_exactly);

    EntityBody pf(v);
    pf.data.bs(8).bs(6);
    if (owned) pf.data.bl(14);
    auto pface = decode_entity(pf, 29, [&](DwgObjectReader& r) { return read_polyface_mesh(r, pf.family()); });
    EXPECT_EQ(pface.value, (DwgPolyfaceMesh{8, 6, owned ? 14u : 0u}));
    EXPECT_TRUE(pface.ends_exactly);

    EntityBody pm(v);
    // The four sizes 3, 4, 5 and 7 all differ, so two of them read in the wrong order would fail
    // the comparison.
    pm.data.bs(0xFF).bs(6).bs(3).bs(4).bs(5).bs(7);
    if (owned) pm.data.bl(13);
    auto mesh = decode_entity(pm, 30, [&](DwgObjectReader& r) { return read_polygon_mesh(r, pm.family()); });
    EXPECT_EQ(mesh.value, (DwgPolygonMesh{0xFF, 6, 3, 4, 5, 7, owned ? 13u : 0u}));
    EXPECT_TRUE(mesh.ends_exactly);
  }
}

TEST(PolylineEntities, VerticesAndFaces) {
  EntityBody v(CadVersion::AC1014);
  v.data.byte(0x40).p3({1, 2, 3});
  auto vertex = decode_entity(v, 11, [](DwgObjectReader& r) { return read_vertex_3d(r); });
  EXPECT_EQ(vertex.value, (DwgVertex3d{0x40, {1, 2, 3}}));
  EXPECT_TRUE(vertex.ends_exactly);

  EntityBody f(CadVersion::AC1024);
  // The indices are signed: -2 is stored as 0xFFFE and has to come back as -2. The 0 is kept as
  // the fourth index.
  f.data.bs(1).bs(static_cast<std::uint16_t>(-2)).bs(3).bs(0);
  auto face = decode_entity(f, 14, [](DwgObjectReader& r) { return read_polyface_face(r); });
  EXPECT_EQ(face.value, (DwgPolyfaceFace{{1, -2, 3, 0}}));
  EXPECT_TRUE(face.ends_exactly);
}

// Writes LWPOLYLINE points: compressed from AC1015 unless raw.
void put_lw_points(EntityBody& b, const std::vector<Vector2>& points, bool raw) {
  const bool compressed = !raw && b.family() >= 1;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The first point has no predecessor and is always raw. After it each coordinate is a DD
    // against the previous point: from (1,2) to (1,5.5), x takes the two-bit code alone and y the
    // code and 8 bytes. The reader needs the same predecessor, so one wrong point spoils those
    // after it.
    if (compressed && i > 0) {
      put_dd(b.data, points[i - 1].x, points[i].x);
      put_dd(b.data, points[i - 1].y, points[i].y);
    } else {
      b.data.rd(points[i].x).rd(points[i].y);
    }
  }
}

TEST(PolylineEntities, LwPolylineForms) {
  using namespace lwpolyline_flag;
  const std::vector<Vector2> points = {{1, 2}, {1, 5.5}, {-3, 5.5}};
  struct Case {
    const char* name;
    CadVersion version;
    bool raw;
    std::uint16_t flags;
  };
  const Case cases[] = {
      {"flags 0", CadVersion::AC1015, false, 0},
      {"raw points", CadVersion::AC1015, true, kClosed},
      {"AC1012 raw always", CadVersion::AC1012, false, kPlinegen},
      {"everything", CadVersion::AC1024, false,
       kHasNormal | kHasThickness | kHasConstantWidth | kHasElevation | kHasBulges | kHasWidths | kHasVertexIds | kClosed},
  };
  for (const auto& c : cases) {
    EntityBody b(c.version);
    // The optional fields follow in a fixed order that is not the order of the flag bits' names
    // below: scalars first, then all counts, then the points, then the bulges, ids and widths as
    // separate runs.
    b.data.bs(c.flags);
    if (c.flags & kHasConstantWidth) b.data.bd(0.5);
    if (c.flags & kHasElevation) b.data.bd(7);
    if (c.flags & kHasThickness) b.data.bd(0.25);
    if (c.flags & kHasNormal) b.data.p3({0, 0, -1});
    b.data.bl(3);
    // 5 bulges for 3 points: the surplus is never read; 4 ids: all read, the last dropped.
    if (c.flags & kHasBulges) b.data.bl(5);
    if (c.flags & kHasVertexIds) b.data.bl(4);
    if (c.flags & kHasWidths) b.data.bl(3);
    put_lw_points(b, points, c.raw);
    if (c.flags & kHasBulges) b.data.bd(0.5).bd(0).bd(-1);
    if (c.flags & kHasVertexIds) b.data.bl(10).bl(11).bl(12).bl(13);
    if (c.flags & kHasWidths) b.data.bd(1).bd(2).bd(0).bd(0).bd(3).bd(4);

    DwgLwPolyline expected;
    expected.flags = c.flags;
    for (const auto& p : points) expected.vertices.push_back({p.x, p.y});
    // Set in the last case alone, so this one flag stands for all the optional fields. A vertex is
    // x, y, bulge, start width, end width and id.
    if (c.flags & kHasConstantWidth) {
      expected.constant_width = 0.5;
      expected.elevation = 7;
      expected.thickness = 0.25;
      expected.normal = {0, 0, -1};
      expected.vertices = {{1, 2, 0.5, 1, 2, 10}, {1, 5.5, 0, 0, 0, 11}, {-3, 5.5, -1, 3, 4, 12}};
    }
    // Whether points are raw is told to the reader as an argument. For AC1012 it is false, and the
    // points have to be read raw all the same.
    auto got = decode_entity(b, 77, [&](DwgObjectReader& r) { return read_lwpolyline(r, b.family(), c.raw); });
    EXPECT_EQ(got.value, expected) << c.name;
    EXPECT_TRUE(got.ends_exactly) << c.name;
    EXPECT_FALSE(got.ran_over) << c.name;
  }
}

TEST(PolylineEntities, LwPolylineCounts) {
  struct Case {
    const char* name;
    std::int32_t count;
    std::size_t points_written;
    std::size_t expected;
    bool ran_over;
  };
  const Case cases[] = {
      {"negative", -5, 0, 0, false},
      // Above the cap: the first 100,000 points are read and the rest is left in the record.
      {"above the cap", 200'000, 200'000, 100'000, false},
      // More than the record can hold: only what it holds, and the record counts as cut short.
      {"beyond the record", 50'000'000, 10, 0, true},
  };
  for (const auto& c : cases) {
    EntityBody b(CadVersion::AC1018);
    b.data.bs(0).bl(c.count);
    std::vector<Vector2> points(c.points_written, Vector2{1, 1});
    // Equal points cost 4 bits each after the first 128, so 200,000 of them take about 100 kB and
    // the count is truly backed by data. The 10 points of the last case take 164 bits.
    put_lw_points(b, points, false);
    auto got = decode_entity(b, 77, [](DwgObjectReader& r) { return read_lwpolyline(r, 2, false); });
    if (c.ran_over) {
      // However much is claimed, no more points than the record's bits can give.
      EXPECT_LE(got.value.vertices.size(), 200u) << c.name;
    } else {
      EXPECT_EQ(got.value.vertices.size(), c.expected) << c.name;
    }
    // Stopping at the cap leaves half the points unread, so ends_exactly is not asked for here;
    // the reader just must not count that as running over.
    EXPECT_EQ(got.ran_over, c.ran_over) << c.name;
  }
}

}  // namespace
}  // namespace zaruziru
