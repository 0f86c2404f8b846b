/*
 * Writes the bits of simple entities by hand, in the form each DWG version stores them, and
 * decodes them with the production readers. Each test fills an EntityBody field by field, hands it
 * to decode_entity with a lambda that calls one reader, and compares the returned value with the
 * one written. The order of the writes is the record layout, so a changed order breaks the test
 * even if the values stay the same. Most cases also check that the reader stopped exactly at the
 * end of the data.
 */
#include <gtest/gtest.h>

#include <bit>
#include <functional>

#include "entity_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/basic_entities.hpp"

namespace zaruziru {
namespace {

using testing_support::decode_entity;
using testing_support::EntityBody;
using testing_support::put_dd;

// Doubles whose bit patterns share their top 4 or top 2 bytes, so that a DD stores only part of them.
const double kBase = 1234.5;
// The XOR touches the lowest two bytes alone, so the top four bytes equal those of kBase.
const double kSameTop4 = std::bit_cast<double>(std::bit_cast<std::uint64_t>(kBase) ^ 0x1234u);
// The XOR also changes a bit pattern just above the lower 32 bits, so the top four bytes differ
// while the top two still match.
const double kSameTop2 = std::bit_cast<double>(std::bit_cast<std::uint64_t>(kBase) ^ 0x0000'0077'0000'0001u);

// One row of the table: `line` is both what is written and what the reader has to give back.
struct LineCase {
  const char* name;
  CadVersion version;
  DwgLine line;
  bool write_z;  // AC1015 and later: the z coordinates are stored
};

TEST(BasicEntities, LineEveryForm) {
  const LineCase cases[] = {
      {"AC1014 six BD", CadVersion::AC1014, {{1, 2, 3}, {4, 5, 6}, 0.5, {0, 1, 0}}, true},
      {"AC1015 z is zero", CadVersion::AC1015, {{kBase, -7, 0}, {kBase, 9.25, 0}, 0.0, {0, 0, 1}}, false},
      {"AC1018 end x low bytes", CadVersion::AC1018, {{kBase, kBase, kBase}, {kSameTop4, kSameTop2, kBase}, 2, {0, 0, 1}}, true},
      {"AC1024 z with defaults", CadVersion::AC1024, {{0, 0, 3}, {0, 0, kBase}, 0.0, {1, 0, 0}}, true},
  };
  for (const auto& c : cases) {
    EntityBody b(c.version);
    const DwgLine& l = c.line;
    if (c.version >= CadVersion::AC1015) {
      // The stored bit is the inverse of write_z: set means that both z values are zero and
      // absent. A row with write_z false therefore needs z 0 at both ends, as the AC1015 row has.
      b.data.bit(!c.write_z);
      b.data.rd(l.start.x);
      // The end value is coded with the start value as its default, so the start has to be written
      // first, axis by axis. In the AC1018 row the end x differs from the start x in its low bytes
      // alone and the end y in more, which brings up both partial forms.
      put_dd(b.data, l.start.x, l.end.x);
      b.data.rd(l.start.y);
      put_dd(b.data, l.start.y, l.end.y);
      if (c.write_z) {
        b.data.rd(l.start.z);
        put_dd(b.data, l.start.z, l.end.z);
      }
      b.data.bt(l.thickness).be(l.extrusion);
    } else {
      // Before AC1015 nothing is shared or left out: two full points, the thickness and the
      // normal.
      b.data.p3(l.start).p3(l.end).bd(l.thickness).p3(l.extrusion);
    }
    auto got = decode_entity(b, 19, [&](DwgObjectReader& r) { return read_line(r, b.family()); });
    EXPECT_EQ(got.value, c.line) << c.name;
    // Equal values alone would not show a reader that leaves trailing fields unread.
    EXPECT_TRUE(got.ends_exactly) << c.name;
    EXPECT_FALSE(got.ran_over) << c.name;
  }
}

TEST(BasicEntities, ThicknessIsABitFromAc1015) {
  // AC1014 stores the thickness as a BD; from AC1015 a set bit is 0 without a BD.
  for (CadVersion v : {CadVersion::AC1014, CadVersion::AC1015}) {
    EntityBody b(v);
    b.data.p3({1, 2, 3});
    if (v == CadVersion::AC1014) b.data.bd(0.0).p3({0, 0, 1});
    else b.data.bt(0.0).be({0, 0, 1});
    b.data.bd(0.25);
    auto point = decode_entity(b, 27, [](DwgObjectReader& r) { return read_point(r); });
    EXPECT_EQ(point.value, (DwgPoint{{1, 2, 3}, 0.0, {0, 0, 1}, 0.25}));
    EXPECT_TRUE(point.ends_exactly);

    // This body is decoded twice. A circle has the same leading fields as an arc, so read_circle
    // stops before the two angles, and its end is not checked.
    EntityBody a(v);
    a.data.p3({5, 6, 0}).bd(2.5);
    if (v == CadVersion::AC1014) a.data.bd(1.5).p3({0, 0, -1});
    else a.data.bt(1.5).be({0, 0, -1});
    a.data.bd(0.5).bd(3.0);
    auto arc = decode_entity(a, 17, [](DwgObjectReader& r) { return read_arc(r); });
    EXPECT_EQ(arc.value, (DwgArc{{5, 6, 0}, 2.5, 1.5, {0, 0, -1}, 0.5, 3.0}));
    EXPECT_TRUE(arc.ends_exactly);
    auto circle = decode_entity(a, 18, [](DwgObjectReader& r) { return read_circle(r); });
    EXPECT_EQ(circle.value, (DwgCircle{{5, 6, 0}, 2.5, 1.5, {0, 0, -1}}));
  }
}

TEST(BasicEntities, FaceCornersStoredAgainstTheCornerBefore) {
  struct Case {
    const char* name;
    CadVersion version;
    bool no_flags;
    // Speaks for the first corner alone: in the "both flags" row the first z is left out and read
    // as 0, yet the third corner has z 1.
    bool z_is_zero;
    Dwg3dFace face;
  };
  const Case cases[] = {
      {"both flags", CadVersion::AC1015, true, true, {{{1, 2, 0}, {1, 5, 0}, {kBase, 5, 1}, {kSameTop4, 5, 1}}, 0}},
      {"z and flags stored", CadVersion::AC1018, false, false, {{{1, 2, 3}, {1, 2, 3}, {4, 2, 3}, {4, 8, 3}}, 5}},
      {"AC1012 full points", CadVersion::AC1012, false, false, {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0, 1, 2}}, 15}},
  };
  for (const auto& c : cases) {
    EntityBody b(c.version);
    if (c.version >= CadVersion::AC1015) {
      b.data.bit(c.no_flags).bit(c.z_is_zero).rd(c.face.corners[0].x).rd(c.face.corners[0].y);
      if (!c.z_is_zero) b.data.rd(c.face.corners[0].z);
      for (int i = 1; i < 4; ++i) {
        // The default is the corner just before, not the first one. In the "both flags" row the
        // last x is coded against the third corner's kBase, and a reader that used the first
        // corner's 1 would get another value.
        put_dd(b.data, c.face.corners[i - 1].x, c.face.corners[i].x);
        put_dd(b.data, c.face.corners[i - 1].y, c.face.corners[i].y);
        put_dd(b.data, c.face.corners[i - 1].z, c.face.corners[i].z);
      }
      // With no_flags set the edge field is absent and has to read as 0, so such a row must have 0
      // as its invisible_edges.
      if (!c.no_flags) b.data.bs(c.face.invisible_edges);
    } else {
      for (const auto& p : c.face.corners) b.data.p3(p);
      b.data.bs(c.face.invisible_edges);
    }
    auto got = decode_entity(b, 28, [&](DwgObjectReader& r) { return read_3dface(r, b.family()); });
    EXPECT_EQ(got.value, c.face) << c.name;
    EXPECT_TRUE(got.ends_exactly) << c.name;
  }
}

TEST(BasicEntities, PlainPointsAndDoublesWhereOthersAreCompact) {
  // ELLIPSE: twelve BD and no BE; SHAPE: a BD thickness and a 3BD normal; SOLID: BT, BD, four 2RD, BE.
  for (CadVersion v : {CadVersion::AC1014, CadVersion::AC1018, CadVersion::AC1032}) {
    // The ellipse body is the same in all three versions, so its reader takes no version family.
    EntityBody e(v);
    e.data.p3({1, 2, 3}).p3({4, 0, 0}).p3({0, 0, 1}).bd(0.5).bd(0.0).bd(6.25);
    auto ellipse = decode_entity(e, 35, [](DwgObjectReader& r) { return read_ellipse(r); });
    EXPECT_EQ(ellipse.value, (DwgEllipse{{1, 2, 3}, {4, 0, 0}, {0, 0, 1}, 0.5, 0.0, 6.25}));
    EXPECT_TRUE(ellipse.ends_exactly);

    EntityBody s(v);
    // The shape number is a signed 16-bit value: the stored 0xFFFE has to come back as -2, not
    // 65534.
    s.data.p3({1, 1, 0}).bd(2).bd(0.5).bd(1).bd(0.25).bd(0.0).bs(0xFFFE).p3({0, 0, 1});
    s.handle(0x44);
    auto shape = decode_entity(s, 33, [](DwgObjectReader& r) { return read_shape(r); });
    EXPECT_EQ(shape.value, (DwgShape{{1, 1, 0}, 2, 0.5, 1, 0.25, 0.0, -2, {0, 0, 1}, Handle{0x44}}));
    EXPECT_TRUE(shape.ends_exactly);
    EXPECT_FALSE(shape.ran_over);

    EntityBody so(v);
    // In a solid the thickness comes before the elevation, and both it and the normal switch to
    // their compact form at AC1015.
    if (v >= CadVersion::AC1015) so.data.bt(0.0);
    else so.data.bd(0.0);
    // After the elevation 5.0 come the four corners as pairs of raw doubles without z: (0,0),
    // (1,0), (0,1), (1,1).
    so.data.bd(5.0).rd(0).rd(0).rd(1).rd(0).rd(0).rd(1).rd(1).rd(1);
    if (v >= CadVersion::AC1015) so.data.be({0, 0, 1});
    else so.data.p3({0, 0, 1});
    auto solid = decode_entity(so, 31, [](DwgObjectReader& r) { return read_solid(r); });
    EXPECT_EQ(solid.value, (DwgSolid{0.0, 5.0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 0, 1}}));
    EXPECT_TRUE(solid.ends_exactly);

    EntityBody ray(v);
    ray.data.p3({1, 2, 3}).p3({0, 0, 2});
    auto got = decode_entity(ray, 40, [](DwgObjectReader& r) { return read_ray(r); });
    EXPECT_EQ(got.value, (DwgRay{{1, 2, 3}, {0, 0, 2}}));  // as stored, not normalised
  }
}

TEST(BasicEntities, CutShortRecordSaysSo) {
  EntityBody b(CadVersion::AC1018);
  b.data.p3({1, 2, 3});  // a CIRCLE whose data ends after its centre
  // The reader still returns a value when the data ends early: the centre read before the end is
  // kept, and ran_over tells the caller that the rest is missing.
  auto got = decode_entity(b, 18, [](DwgObjectReader& r) { return read_circle(r); });
  EXPECT_EQ(got.value.center, (Vector3{1, 2, 3}));
  EXPECT_TRUE(got.ran_over);
}

}  // namespace
}  // namespace zaruziru
