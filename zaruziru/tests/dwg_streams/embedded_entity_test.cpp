/*
 * Checks the reading and writing of entities stored as a counted run of bits inside another
 * record. The reading tests pack a body with BitPacker, hand it over with its type code and bit
 * count, and compare the decoded entity, or the raw bytes where the type is not decoded. The
 * writer tests encode an entity and read it back through round_trip, which passes on the type code
 * and bit count that the writer reported. Much of the arithmetic rests on the BD form, which takes
 * 2 bits for 0.0 and 1.0 and 66 bits for a full double. Type, bit count, version family and
 * version have to match between the two directions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <vector>

#include "../support/bit_packer.hpp"
#include "zaruziru/io/dwg/embedded_entity.hpp"

namespace zaruziru {
namespace {

using dwg::RawEmbeddedEntity;
using testing_support::BitPacker;

// Passes the exact number of packed bits and derives the family from the version, so the two
// cannot disagree. Tests that need a wrong bit count or their own bytes call read_embedded_entity
// directly.
std::optional<dwg::EmbeddedEntity> decode(std::uint32_t type, const BitPacker& bits, CadVersion v = CadVersion::AC1018) {
  return dwg::read_embedded_entity(type, bits.count, bits.bytes, version_family(v), v);
}

// Either zero alone is enough: type 0 gives nothing although 24 bits are there, and bit count 0
// gives nothing for a line (19) as well as for a type that is not decoded (1).
TEST(EmbeddedEntity, NothingForTypeOrBitCountZero) {
  std::vector<std::uint8_t> bytes{1, 2, 3};
  EXPECT_FALSE(dwg::read_embedded_entity(0, 24, bytes, 2, CadVersion::AC1018));
  EXPECT_FALSE(dwg::read_embedded_entity(19, 0, bytes, 2, CadVersion::AC1018));
  EXPECT_FALSE(dwg::read_embedded_entity(1, 0, bytes, 2, CadVersion::AC1018));
}

// Type 1 has no decoder, so its code, bit count and bytes come back untouched and can be written
// out again. There is no entity to point at, hence the null pointer.
TEST(EmbeddedEntity, UnknownTypeIsKeptRaw) {
  std::vector<std::uint8_t> bytes{0xDE, 0xAD, 0xBE, 0xEF, 0x42};
  auto e = dwg::read_embedded_entity(1, 40, bytes, 2, CadVersion::AC1018);
  ASSERT_TRUE(e);
  ASSERT_TRUE(std::holds_alternative<RawEmbeddedEntity>(*e));
  EXPECT_EQ(std::get<RawEmbeddedEntity>(*e), (RawEmbeddedEntity{1, 40, bytes}));
  EXPECT_EQ(dwg::embedded_type_code(*e), 1u);
  EXPECT_EQ(dwg::embedded_entity_pointer(*e), nullptr);
}

TEST(EmbeddedEntity, KeepsOnlyTheBytesOfTheBitCount) {
  struct Case {
    std::uint32_t bits;
    std::size_t given;
    std::size_t kept;
  };
  // Bits round up to whole bytes: 13 need 2, 17 need 3. The result is then limited by what was
  // given: 64 bits would need 8 bytes but only 5 exist. In the last case adding 7 in 32 bits would
  // wrap to 6 and give 0 bytes, so keeping all 3 shows that the rounding does not overflow.
  const Case cases[] = {{13, 5, 2}, {16, 5, 2}, {17, 5, 3}, {1, 5, 1}, {64, 5, 5}, {0xFFFFFFFFu, 3, 3}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes(c.given, 0x5A);
    auto e = dwg::read_embedded_entity(500, c.bits, bytes, 4, CadVersion::AC1032);
    ASSERT_TRUE(e);
    const auto& raw = std::get<RawEmbeddedEntity>(*e);
    EXPECT_EQ(raw.bytes.size(), c.kept) << c.bits;
    // The bit count is kept as stated even where fewer bytes were there to back it.
    EXPECT_EQ(raw.bit_count, c.bits);
  }
}

TEST(EmbeddedEntity, PointBody) {
  BitPacker b;
  // Body order: location, thickness, normal, angle. All differ from their defaults, so a skipped
  // field would show.
  b.p3({1.5, -2.0, 3.0}).bt(0.25).be({0, 1, 0}).bd(0.5);
  auto e = decode(dwg::object_kind::kPoint, b);
  ASSERT_TRUE(e);
  const auto& p = std::get<Point>(*e);
  EXPECT_EQ(p.location, (Vector3{1.5, -2.0, 3.0}));
  EXPECT_EQ(p.thickness, 0.25);
  EXPECT_EQ(p.normal, (Vector3{0, 1, 0}));
  EXPECT_EQ(p.x_axis_angle, 0.5);
  // The body carries neither layer nor handle; both keep the values of a newly made entity.
  EXPECT_EQ(p.common.layer, "0");
  EXPECT_EQ(p.common.handle, Handle{});
}

// Start, end and normal as three full points in every version, and no thickness.
TEST(EmbeddedEntity, LineUsesFullPointsInEveryVersion) {
  for (CadVersion v : {CadVersion::AC1014, CadVersion::AC1018, CadVersion::AC1032}) {
    // The default normal is tried as well because a BE can shorten (0, 0, 1) to one bit in newer
    // versions. Here it must be read as three BD like any other normal.
    for (const Vector3 normal : {Vector3{0, 0, 1}, Vector3{0, 1, 0}}) {
      BitPacker b;
      b.p3({1, 2, 3}).p3({4, 5, 6}).p3(normal);
      auto e = decode(dwg::object_kind::kLine, b, v);
      ASSERT_TRUE(e);
      const auto& l = std::get<Line>(*e);
      EXPECT_EQ(l.start, (Vector3{1, 2, 3}));
      EXPECT_EQ(l.end, (Vector3{4, 5, 6}));
      // The body has no thickness, so the default remains.
      EXPECT_EQ(l.thickness, 0.0);
      EXPECT_EQ(l.normal, normal);
    }
  }
}

// The path line of another program's swept surface (2004/Surface.dwg): 43 bytes of which the last
// six bits are what that program's buffer held.
TEST(EmbeddedEntity, LineOfAnotherProgramsSweptSurface) {
  // 43 bytes are 344 bits, but the line itself takes 338: five full values of 66 bits, the start's
  // zero z in 2 bits, and the normal in 6.
  const std::vector<std::uint8_t> bytes = {
      0x16, 0x0F, 0x2F, 0xC2, 0xF1, 0x0E, 0xA4, 0xD0, 0x06, 0x0C, 0x12, 0x00, 0xBD, 0xAF, 0xD9,
      0xC4, 0x08, 0x58, 0x3C, 0xBF, 0x0B, 0xC4, 0x3A, 0x93, 0x40, 0x18, 0x30, 0x48, 0x02, 0xF6,
      0xBF, 0x67, 0x10, 0x04, 0x0A, 0x79, 0x22, 0xDC, 0x3E, 0x76, 0x54, 0x0A, 0x4C};
  auto e = dwg::read_embedded_entity(dwg::object_kind::kLine, 344, bytes, 2, CadVersion::AC1018);
  ASSERT_TRUE(e);
  const auto& l = std::get<Line>(*e);
  EXPECT_EQ(l.start, (Vector3{1230.6914510613042, 1855.462933074763, 0}));
  EXPECT_EQ(l.end, (Vector3{1230.6914510613042, 1855.462933074763, 175.24257544177271}));
  EXPECT_EQ(l.normal, (Vector3{0, 0, 1}));
  const auto encoded = dwg::write_embedded_entity(l, 2, CadVersion::AC1018);
  EXPECT_EQ(encoded.bit_count, 338u);
  ASSERT_EQ(encoded.bytes.size(), bytes.size());
  // The last byte is left out because it mixes bits of the line with leftover ones. 338 leaves a
  // remainder of 2 when divided by 8, so only its top two bits belong to the line, and the mask
  // 0xC0 below compares just those.
  EXPECT_TRUE(std::equal(encoded.bytes.begin(), encoded.bytes.end() - 1, bytes.begin()));
  EXPECT_EQ(encoded.bytes.back() & 0xC0, bytes.back() & 0xC0);
}

// An arc and a circle hold their centre, radius and normal as full values, and no thickness.
TEST(EmbeddedEntity, ArcCircleAndEllipseBodies) {
  {
    BitPacker b;
    // The normal stands between the radius and the two angles; reading the angles first would
    // shift everything after the radius.
    b.p3({10, 20, 0}).bd(5.0).p3({0, 0, 1}).bd(0.0).bd(std::numbers::pi);
    auto a_decoded = decode(dwg::object_kind::kArc, b);
    ASSERT_TRUE(a_decoded);
    const auto& a = std::get<Arc>(*a_decoded);
    EXPECT_EQ(a.center, (Vector3{10, 20, 0}));
    EXPECT_EQ(a.radius, 5.0);
    EXPECT_EQ(a.start_angle, 0.0);
    EXPECT_EQ(a.end_angle, std::numbers::pi);
  }
  {
    BitPacker b;
    b.p3({1, 1, 1}).bd(2.5).p3({1, 0, 0});
    auto c_decoded = decode(dwg::object_kind::kCircle, b);
    ASSERT_TRUE(c_decoded);
    const auto& c = std::get<Circle>(*c_decoded);
    EXPECT_EQ(c.center, (Vector3{1, 1, 1}));
    EXPECT_EQ(c.radius, 2.5);
    EXPECT_EQ(c.thickness, 0.0);
    EXPECT_EQ(c.normal, (Vector3{1, 0, 0}));
  }
  {
    BitPacker b;
    // Centre, normal, major axis.
    b.p3({3, 4, 0}).p3({0, 0, 1}).p3({2, 0, 0}).bd(0.25).bd(0.5).bd(3.0);
    auto el_decoded = decode(dwg::object_kind::kEllipse, b);
    ASSERT_TRUE(el_decoded);
    const auto& el = std::get<Ellipse>(*el_decoded);
    // Normal and major axis are neighbours of the same form, so a swap would not disturb the later
    // fields; only these two comparisons catch it.
    EXPECT_EQ(el.center, (Vector3{3, 4, 0}));
    EXPECT_EQ(el.major_axis, (Vector3{2, 0, 0}));
    EXPECT_EQ(el.normal, (Vector3{0, 0, 1}));
    EXPECT_EQ(el.minor_axis_ratio, 0.25);
    EXPECT_EQ(el.start_parameter, 0.5);
    EXPECT_EQ(el.end_parameter, 3.0);
  }
}

TEST(EmbeddedEntity, RayAndXLineDirectionsAreNormalised) {
  struct Case {
    std::uint32_t type;
    Vector3 direction;
    Vector3 expected;
  };
  // (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0). The zero vector has no length to divide by
  // and must come back as zero, not as NaN.
  const Case cases[] = {
      {dwg::object_kind::kRay, {0, 0, 2}, {0, 0, 1}},
      {dwg::object_kind::kRay, {0, 0, 0}, {0, 0, 0}},
      {dwg::object_kind::kXLine, {3, 4, 0}, {0.6, 0.8, 0}},
      {dwg::object_kind::kXLine, {-5, 0, 0}, {-1, 0, 0}},
  };
  for (const auto& c : cases) {
    BitPacker b;
    b.p3({7, 8, 9}).p3(c.direction);
    auto e = decode(c.type, b);
    ASSERT_TRUE(e);
    Vector3 base, dir;
    if (c.type == dwg::object_kind::kRay) {
      base = std::get<Ray>(*e).base_point;
      dir = std::get<Ray>(*e).direction;
    } else {
      base = std::get<XLine>(*e).base_point;
      dir = std::get<XLine>(*e).direction;
    }
    EXPECT_EQ(base, (Vector3{7, 8, 9}));
    // The components result from a division, so they are compared within a few units in the last
    // place; the base point is taken over as read and compared exactly.
    EXPECT_DOUBLE_EQ(dir.x, c.expected.x);
    EXPECT_DOUBLE_EQ(dir.y, c.expected.y);
    EXPECT_DOUBLE_EQ(dir.z, c.expected.z);
    EXPECT_EQ(dwg::embedded_type_code(*e), c.type);
  }
}

// The profiles of another program's revolved and extruded solids and surfaces
// (wild/librecad-dynblock-r2018.dwg): a circle of 208 bits and an arc of 344, each ending with its
// normal and bits that program's buffer held. Read, they give the normal of the plane they lie in;
// encoded again, the same bits up to the unused end of the last byte.
TEST(EmbeddedEntity, CircleAndArcOfAnotherProgramsProfiles) {
  struct Case {
    std::uint32_t type;
    std::uint32_t bits;
    std::vector<std::uint8_t> bytes;
    Vector3 normal;
    // Bits the writer needs, without the leftovers. Circle: 66 + 66 + 2 for the centre, 66 for the
    // radius, 6 for the normal, 206 in all. The arc adds two full angles of 66 bits and reaches
    // 338.
    std::uint64_t encoded_bits;
  };
  const Case cases[] = {
      {dwg::object_kind::kCircle, 208,
       {0x0B, 0xBF, 0xC8, 0x7F, 0x7D, 0x85, 0x49, 0xD0, 0x0A, 0xF5, 0xFB, 0x01, 0xBB,
        0x66, 0xD1, 0x74, 0x08, 0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xE0, 0x3F, 0xA4},
       {0, 0, 1}, 206},
      {dwg::object_kind::kArc, 344,
       {0x3E, 0xF2, 0xFB, 0xB2, 0x70, 0xF8, 0x8A, 0x50, 0x06, 0x7F, 0x2C, 0xD3, 0x63, 0x74, 0x61,
        0xE4, 0x08, 0x1E, 0x85, 0xE0, 0xEC, 0xB2, 0x14, 0xBB, 0x3F, 0xA4, 0x6D, 0xAA, 0xF9, 0xBE,
        0x64, 0x28, 0x08, 0x40, 0x17, 0x11, 0xFD, 0x7C, 0x00, 0x1A, 0x06, 0x10, 0x0C},
       {0, 0, 1}, 338},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto e = dwg::read_embedded_entity(c.type, c.bits, c.bytes, 4, CadVersion::AC1032);
    ASSERT_TRUE(e);
    const Vector3 normal = c.type == dwg::object_kind::kArc ? std::get<Arc>(*e).normal : std::get<Circle>(*e).normal;
    EXPECT_EQ(normal, c.normal);
    const auto encoded = dwg::write_embedded_entity(*e, 4, CadVersion::AC1032);
    EXPECT_EQ(encoded.bit_count, c.encoded_bits);
    ASSERT_EQ(encoded.bytes.size(), c.bytes.size());
    EXPECT_TRUE(std::equal(encoded.bytes.begin(), encoded.bytes.end() - 1, c.bytes.begin()));
    // Keeps the bits of the last byte that belong to the entity. 206 % 8 is 6, so 0xFF shifted by
    // 2 and cut to a byte is 0xFC; 338 % 8 is 2, which gives 0xC0.
    const auto used = static_cast<std::uint8_t>(0xFFu << (8 - c.encoded_bits % 8));
    EXPECT_EQ(encoded.bytes.back() & used, c.bytes.back() & used);
  }
  const Arc& arc = std::get<Arc>(*dwg::read_embedded_entity(dwg::object_kind::kArc, 344, cases[1].bytes, 4, CadVersion::AC1032));
  EXPECT_EQ(arc.center.z, 0.0);
  EXPECT_EQ(arc.radius, 0.10578459056025166);
  EXPECT_EQ(arc.start_angle, 3.0197234077398236);
  EXPECT_EQ(arc.end_angle, 6.101566090555789);
}

TEST(EmbeddedEntity, BitsBeyondTheDataReadAsZero) {
  // Only the centre of a circle: radius 0 and the normal read as three zero BD.
  BitPacker b;
  // 134 bits are packed while 4000 are claimed. Zero bits read as the BD prefix 00 followed by an
  // all-zero double, so each missing value becomes 0.0 and the read still succeeds.
  b.p3({1, 2, 3});
  auto e = dwg::read_embedded_entity(dwg::object_kind::kCircle, 4000, b.bytes, 2, CadVersion::AC1018);
  ASSERT_TRUE(e);
  const auto& c = std::get<Circle>(*e);
  EXPECT_EQ(c.center, (Vector3{1, 2, 3}));
  EXPECT_EQ(c.radius, 0.0);
  EXPECT_EQ(c.thickness, 0.0);
  // The normal is what the bits say, a zero vector; it is not replaced by the default (0, 0, 1).
  EXPECT_EQ(c.normal, (Vector3{0, 0, 0}));
}

TEST(EmbeddedEntity, PaddingBitsAreReadAndLaterBytesAreNot) {
  // A ray whose base point takes 198 bits; the bit count stops there. The two padding bits of the
  // last kept byte still hold the direction's x prefix (1.0); its y and z lie in dropped bytes and
  // read as zero BD values.
  BitPacker b;
  b.p3({1.5, 2.5, 3.5});
  // The rest of the test depends on this count. 198 bits occupy 25 bytes, which leaves exactly 2
  // padding bits, the size of the prefix that holds 1.0.
  ASSERT_EQ(b.count, 198u);
  b.p3({1, 1, 1});
  auto e = dwg::read_embedded_entity(dwg::object_kind::kRay, 198, b.bytes, 2, CadVersion::AC1018);
  ASSERT_TRUE(e);
  EXPECT_EQ(std::get<Ray>(*e).base_point, (Vector3{1.5, 2.5, 3.5}));
  EXPECT_EQ(std::get<Ray>(*e).direction, (Vector3{1, 0, 0}));
}

TEST(EmbeddedEntity, SplineControlPointForm) {
  BitPacker b;
  // Scenario 1 is the control-point form. Then follow the degree, three flags starting with
  // rational and closed, the two tolerances, 8 knots, 4 control points, and the bit saying that
  // weights are present.
  b.bl(1).bl(3).bit(true).bit(false).bit(false).bd(1e-9).bd(1e-10).bl(8).bl(4).bit(true);
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) b.bd(k);
  // Each weight follows its own point, so points and weights have to be read in turn. For i = 3
  // this packs (3, 9, 0) and 3.5, the last entries checked below.
  for (int i = 0; i < 4; ++i) b.p3({double(i), double(i * i), 0}).bd(0.5 + i);
  auto e = decode(dwg::object_kind::kSpline, b, CadVersion::AC1018);
  ASSERT_TRUE(e);
  const auto& s = std::get<Spline>(*e);
  EXPECT_EQ(s.degree, 3);
  EXPECT_TRUE(s.rational);
  EXPECT_FALSE(s.closed);
  EXPECT_EQ(s.knot_tolerance, 1e-9);
  EXPECT_EQ(s.control_point_tolerance, 1e-10);
  EXPECT_EQ(s.knots, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  ASSERT_EQ(s.control_points.size(), 4u);
  EXPECT_EQ(s.control_points[3], (Vector3{3, 9, 0}));
  EXPECT_EQ(s.weights, (std::vector<double>{0.5, 1.5, 2.5, 3.5}));
  EXPECT_TRUE(s.fit_points.empty());
}

TEST(EmbeddedEntity, SplineFitFormAndVersionRules) {
  struct Case {
    CadVersion version;
    std::uint32_t scenario;
    std::uint32_t flags;
    std::uint32_t knot_parameter;
    bool fit_form;
  };
  // Up to AC1024 the scenario alone picks the form. From AC1027 the flags and the knot parameter
  // decide: the fourth case has scenario 1 and is still a fit spline, the last two have scenario 2
  // and are not.
  const Case cases[] = {
      {CadVersion::AC1018, 2, 0, 0, true},
      {CadVersion::AC1018, 3, 0, 0, true},
      {CadVersion::AC1024, 2, 0, 0, true},
      {CadVersion::AC1027, 1, 8 | 4 | 2, 0, true},   // flag 8 and knot parameter not 15
      {CadVersion::AC1027, 2, 8, 15, false},         // knot parameter 15: control points
      {CadVersion::AC1032, 2, 0, 0, false},          // no flag 8: control points
  };
  for (const auto& c : cases) {
    BitPacker b;
    b.bl(static_cast<std::int32_t>(c.scenario));
    // These two values sit between the scenario and the degree, and only from AC1027 on. Reading
    // them in an older body would take the degree for flags.
    if (c.version >= CadVersion::AC1027) b.bl(static_cast<std::int32_t>(c.flags)).bl(static_cast<std::int32_t>(c.knot_parameter));
    b.bl(3);
    if (c.fit_form) {
      b.bd(0.01).p3({1, 0, 0}).p3({0, 1, 0}).bl(2).p3({0, 0, 0}).p3({5, 5, 0});
    } else {
      // The smallest control-point body: no knots, one point, no weights.
      b.bit(false).bit(false).bit(false).bd(0).bd(0).bl(0).bl(1).bit(false).p3({9, 9, 9});
    }
    auto e = decode(dwg::object_kind::kSpline, b, c.version);
    ASSERT_TRUE(e);
    const auto& s = std::get<Spline>(*e);
    EXPECT_EQ(s.degree, 3);
    EXPECT_EQ(s.dwg_spline_flags, c.version >= CadVersion::AC1027 ? c.flags : 0u);
    EXPECT_EQ(s.knot_parameterization, c.version >= CadVersion::AC1027 ? c.knot_parameter : 0u);
    // Bit 2 of the flags. Versions without flags leave it false, as they do the stored flags and
    // knot parameter.
    EXPECT_EQ(s.further_flag, (c.flags & 2u) != 0 && c.version >= CadVersion::AC1027);
    if (c.fit_form) {
      EXPECT_EQ(s.fit_tolerance, 0.01);
      EXPECT_EQ(s.start_tangent, (Vector3{1, 0, 0}));
      EXPECT_EQ(s.end_tangent, (Vector3{0, 1, 0}));
      EXPECT_EQ(s.fit_points, (std::vector<Vector3>{{0, 0, 0}, {5, 5, 0}}));
      // In the fit form the closed state comes from bit 4, since this body has no separate bit for
      // it.
      EXPECT_EQ(s.closed, (c.flags & 4u) != 0);
      EXPECT_TRUE(s.control_points.empty());
    } else {
      EXPECT_EQ(s.control_points, (std::vector<Vector3>{{9, 9, 9}}));
      EXPECT_TRUE(s.fit_points.empty());
      EXPECT_TRUE(s.weights.empty());
    }
  }
}

TEST(EmbeddedEntity, SplineCountsAreClamped) {
  BitPacker b;
  // Counts of -1 and -7 are taken as zero, so neither list is read and the decode succeeds.
  b.bl(1).bl(3).bit(false).bit(false).bit(false).bd(0).bd(0).bl(-1).bl(-7).bit(false);
  auto s_decoded = decode(dwg::object_kind::kSpline, b);
  ASSERT_TRUE(s_decoded);
  const auto& s = std::get<Spline>(*s_decoded);
  EXPECT_TRUE(s.knots.empty());
  EXPECT_TRUE(s.control_points.empty());

  // A count above the cap reads 100,000 knots when the bits hold them ...
  BitPacker huge;
  huge.bl(1).bl(3).bit(false).bit(false).bit(false).bd(0).bd(0).bl(0x7FFFFFFF).bl(0).bit(false);
  // Ten knots more than the cap, so the stop at 100,000 comes from the cap and not from the end of
  // the data.
  for (int i = 0; i < 100'010; ++i) huge.bd(0.0);
  auto h_decoded = decode(dwg::object_kind::kSpline, huge);
  ASSERT_TRUE(h_decoded);
  EXPECT_EQ(std::get<Spline>(*h_decoded).knots.size(), 100'000u);

  // ... and never more than the bits left can hold.
  BitPacker short_body;
  short_body.bl(1).bl(3).bit(false).bit(false).bit(false).bd(0).bd(0).bl(0x7FFFFFFF).bl(0x7FFFFFFF).bit(true);
  // Two zero knots take 4 bits. Even with the padding of the last byte, at most five values of 2
  // bits fit, so the bound of 8 leaves room without depending on the exact number. Nothing is left
  // for the control points.
  short_body.bd(0.0).bd(0.0);
  auto c_decoded = decode(dwg::object_kind::kSpline, short_body);
  ASSERT_TRUE(c_decoded);
  EXPECT_LE(std::get<Spline>(*c_decoded).knots.size(), 8u);
  EXPECT_TRUE(std::get<Spline>(*c_decoded).control_points.empty());
}

TEST(EmbeddedEntity, LwPolylineRawPoints) {
  BitPacker b;
  // 512 is closed and 256 is plinegen. The others announce fields: 4 the constant width, 8 the
  // elevation, 16 the bulges, 1024 the ids and 32 the widths. No bit announces a normal, so it
  // stays (0, 0, 1).
  const std::uint16_t flags = 512 | 256 | 16 | 1024 | 32 | 4 | 8;
  b.bs(flags).bd(0.5).bd(2.0);
  // All counts come before the arrays: 3 vertices, 5 bulges, 4 ids, 2 width pairs. They differ
  // from the vertex count in both directions, which tests surplus as well as missing entries.
  b.bl(3).bl(5).bl(4).bl(2);
  b.rd(0).rd(0).rd(10).rd(0).rd(10).rd(10);
  b.bd(0.25).bd(-0.5).bd(1.0);           // three of the five bulges: the surplus stays unread
  b.bl(7).bl(8).bl(9).bl(10);             // every counted id is read, the fourth dropped
  b.bd(1.0).bd(2.0).bd(3.0).bd(4.0);      // two width pairs
  auto e = decode(dwg::object_kind::kLwPolyline, b, CadVersion::AC1015);
  ASSERT_TRUE(e);
  const auto& p = std::get<LwPolyline>(*e);
  EXPECT_TRUE(p.closed);
  EXPECT_TRUE(p.plinegen);
  EXPECT_EQ(p.constant_width, 0.5);
  EXPECT_EQ(p.elevation, 2.0);
  EXPECT_EQ(p.normal, (Vector3{0, 0, 1}));
  ASSERT_EQ(p.vertices.size(), 3u);
  // Index 1 gathers one entry from each array: point (10, 0), bulge -0.5, width pair (3, 4) and id
  // 8. The widths come out right only if the fourth id was consumed before them.
  EXPECT_EQ(p.vertices[1], (LwVertex{10, 0, -0.5, 3.0, 4.0, 8}));
  // There are only two width pairs, so the third vertex gets widths of 0.
  EXPECT_EQ(p.vertices[2], (LwVertex{10, 10, 1.0, 0.0, 0.0, 9}));
}

TEST(EmbeddedEntity, LwPolylineNegativeCountGivesNoVertices) {
  BitPacker b;
  // No flags, so the vertex count comes right after them; -5 gives an empty polyline and not a
  // failure.
  b.bs(0).bl(-5);
  auto p_decoded = decode(dwg::object_kind::kLwPolyline, b);
    ASSERT_TRUE(p_decoded);
    const auto& p = std::get<LwPolyline>(*p_decoded);
  EXPECT_TRUE(p.vertices.empty());
  EXPECT_FALSE(p.closed);
}

TEST(EmbeddedEntity, ReadsBitsFromARecordStream) {
  BitPacker body;
  body.p3({1, 2, 3}).p3({0, 0, 5});
  BitPacker record;
  record.bits(0b101, 3);
  // Copies the body bit by bit, highest bit first, behind 3 leading bits. It therefore starts in
  // the middle of a byte, and taking it out of the record means shifting it back into whole bytes.
  for (std::uint32_t i = 0; i < body.count; ++i) record.bit((body.bytes[i / 8] >> (7 - i % 8)) & 1u);
  record.bits(0b11, 2);
  auto rec = DwgObjectReader::data_only(BitReader(record.bytes, CadVersion::AC1018));
  BitReader& r = rec.data;
  // Steps over the 3 leading bits, so the reader stands on the first bit of the body.
  r.read_3bits();
  auto e = dwg::read_embedded_entity(dwg::object_kind::kRay, body.count, dwg::take_embedded_bits(rec, body.count), 2,
                                     CadVersion::AC1018);
  ASSERT_TRUE(e);
  EXPECT_EQ(std::get<Ray>(*e).base_point, (Vector3{1, 2, 3}));
  EXPECT_EQ(std::get<Ray>(*e).direction, (Vector3{0, 0, 1}));
  // The stream must move by exactly the bit count. Reading both closing bits as 3 then shows that
  // the field after the embedded entity is still aligned.
  EXPECT_EQ(r.position(), 3 + static_cast<std::int64_t>(body.count));
  EXPECT_EQ(r.read_2bits(), 3);
}

TEST(EmbeddedEntity, BitCountBeyondTheRecordStoresOnlyWhatIsThere) {
  auto rec = DwgObjectReader::data_only(BitReader(std::vector<std::uint8_t>{0xAB, 0xCD}, CadVersion::AC1018));
  BitReader& r = rec.data;
  // The count claims about 512 MiB while the record holds two bytes. Only those two are stored,
  // yet the claimed count is kept.
  auto e = dwg::read_embedded_entity(600, 0xFFFFFFF0u, dwg::take_embedded_bits(rec, 0xFFFFFFF0u), 2, CadVersion::AC1018);
  ASSERT_TRUE(e);
  const auto& raw = std::get<RawEmbeddedEntity>(*e);
  EXPECT_EQ(raw.bit_count, 0xFFFFFFF0u);
  EXPECT_EQ(raw.bytes, (std::vector<std::uint8_t>{0xAB, 0xCD}));
  // The record is used up after the take, and a further bit reads as false.
  EXPECT_EQ(r.read_bit(), false);
}

// The counterpart of the raw case, where the pointer is null: a decoded entity can be reached
// through the general entity type and asked for its kind.
TEST(EmbeddedEntity, PointerOfADecodedEntity) {
  BitPacker b;
  b.p3({1, 2, 3}).p3({4, 5, 6}).bt(0).be({0, 0, 1});
  auto ptr = dwg::embedded_entity_pointer(*decode(dwg::object_kind::kLine, b));
  ASSERT_NE(ptr, nullptr);
  ASSERT_TRUE(ptr->is<Line>());
  EXPECT_EQ(ptr->get_if<Line>()->end, (Vector3{4, 5, 6}));
}

// Writes an entity and reads it back with the same family and version.
std::optional<dwg::EmbeddedEntity> round_trip(const dwg::EmbeddedEntity& e, CadVersion v) {
  const auto encoded = dwg::write_embedded_entity(e, version_family(v), v);
  // The byte count must be the bit count rounded up, without a spare byte at the end.
  EXPECT_EQ(encoded.bytes.size(), (encoded.bit_count + 7) / 8);
  return dwg::read_embedded_entity(encoded.type_code, static_cast<std::uint32_t>(encoded.bit_count), encoded.bytes,
                                   version_family(v), v);
}

// Includes both sides of the changes tested further down: polyline ids appear between AC1021 and
// AC1024, spline flags between AC1024 and AC1027.
constexpr CadVersion kWriterVersions[] = {CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                                          CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027,
                                          CadVersion::AC1032};

TEST(EmbeddedEntityWriter, EveryKindReadsBackInEveryVersion) {
  Point point;
  point.location = {1, 2, 3};
  point.thickness = 0.5;
  point.normal = {0, 1, 0};
  point.x_axis_angle = 0.25;
  Line line;
  line.start = {1, 2, 3};
  line.end = {-4, 5.5, 0};
  // A line body has no place for the thickness, so this value is lost on the way. That is one
  // reason why the simple kinds are compared by their encoded form and not field by field.
  line.thickness = 2.0;
  Arc arc;
  arc.center = {1, 1, 0};
  arc.radius = 3.0;
  arc.start_angle = 0.5;
  arc.end_angle = 2.0;
  arc.normal = {0, 0, -1};
  Circle circle;
  circle.center = {7, 8, 9};
  circle.radius = 0.125;
  Ellipse ellipse;
  ellipse.center = {1, 0, 0};
  ellipse.major_axis = {2, 0, 0};
  ellipse.minor_axis_ratio = 0.5;
  ellipse.start_parameter = 0.0;
  ellipse.end_parameter = std::numbers::pi;
  Spline spline;
  spline.degree = 2;
  spline.rational = true;
  spline.knot_tolerance = 1e-7;
  spline.control_points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  spline.weights = {1.0, 0.5, 1.0};
  // Six knots are what degree 2 with three points needs (3 + 2 + 1), so they must come back as
  // given.
  spline.knots = {0, 0, 0, 1, 1, 1};
  LwPolyline poly;
  poly.closed = true;
  poly.plinegen = true;
  poly.elevation = 2.0;
  poly.constant_width = 0.5;
  poly.thickness = 1.5;
  poly.normal = {1, 0, 0};
  // The ids are 0 because older families do not store them; any other id would break the
  // comparison of whole vertices there.
  poly.vertices = {{0, 0, 0.5, 0.1, 0.2, 0}, {3, 4, 0, 0, 0, 0}, {-1, 2, -1, 0, 0.3, 0}};
  Ray ray;
  ray.base_point = {1, 2, 3};
  // Already of unit length. The reader normalises directions, so a longer one could encode
  // differently the second time.
  ray.direction = {0, 1, 0};
  XLine xline;
  xline.base_point = {-1, 0, 0};
  xline.direction = {1, 0, 0};
  const std::vector<dwg::EmbeddedEntity> entities = {point, line, arc, circle, ellipse, spline, poly, ray, xline};
  for (CadVersion v : kWriterVersions) {
    for (const auto& e : entities) {
      auto back = round_trip(e, v);
      ASSERT_TRUE(back.has_value());
      // Guards the std::get calls in the visitor: the entity read back must be the same
      // alternative of the variant.
      EXPECT_EQ(back->index(), e.index()) << display_text(v);
      std::visit(
          [&](const auto& original) {
            using T = std::decay_t<decltype(original)>;
            // Splines and polylines have optional parts and several forms, so their fields are
            // compared directly; equal bits on a second write would not reveal a field dropped
            // both times.
            if constexpr (std::is_same_v<T, Spline>) {
              const auto& s = std::get<Spline>(*back);
              EXPECT_EQ(s.control_points, original.control_points) << display_text(v);
              EXPECT_EQ(s.weights, original.weights) << display_text(v);
              EXPECT_EQ(s.knots, original.knots) << display_text(v);
              EXPECT_EQ(s.degree, original.degree) << display_text(v);
              EXPECT_EQ(s.rational, original.rational) << display_text(v);
              EXPECT_EQ(s.knot_tolerance, original.knot_tolerance) << display_text(v);
            } else if constexpr (std::is_same_v<T, LwPolyline>) {
              const auto& p = std::get<LwPolyline>(*back);
              EXPECT_EQ(p.vertices, original.vertices) << display_text(v);
              EXPECT_EQ(p.closed, original.closed);
              EXPECT_EQ(p.plinegen, original.plinegen);
              EXPECT_EQ(p.elevation, original.elevation);
              EXPECT_EQ(p.constant_width, original.constant_width);
              EXPECT_EQ(p.thickness, original.thickness);
              EXPECT_EQ(p.normal, original.normal);
            } else {
              // Written again, the entity read back gives the same bits.
              EXPECT_EQ(dwg::write_embedded_entity(*back, version_family(v), v),
                        dwg::write_embedded_entity(e, version_family(v), v))
                  << display_text(v) << " " << e.index();
            }
          },
          e);
    }
  }
}

TEST(EmbeddedEntityWriter, LineBodyTakesFullPoints) {
  Line line;
  // None of the six coordinates is 0 or 1, so each takes the full 66 bits. That makes the expected
  // total 6 * 66 + 6 = 402.
  line.start = {2, 3, 4};
  line.end = {5, 6, 7};
  line.thickness = 0.0;
  const auto encoded = dwg::write_embedded_entity(line, 2, CadVersion::AC1018);
  EXPECT_EQ(encoded.type_code, 19u);
  // Six BD of 66 bits each, then the normal (0, 0, 1) as three BD of 2 bits.
  EXPECT_EQ(encoded.bit_count, 6u * 66 + 6);
  auto back = dwg::read_embedded_entity(19, static_cast<std::uint32_t>(encoded.bit_count), encoded.bytes, 2,
                                        CadVersion::AC1018);
  EXPECT_EQ(std::get<Line>(*back).end, line.end);
}

TEST(EmbeddedEntityWriter, RayDirectionsComeBackUnitLength) {
  // Whether the length is removed on writing or on reading is left open; only the result of the
  // round trip is fixed. A zero direction stays zero.
  for (const auto& [written, read] : std::vector<std::pair<Vector3, Vector3>>{{{0, 0, 2}, {0, 0, 1}}, {{0, 0, 0}, {0, 0, 0}}}) {
    Ray ray;
    ray.direction = written;
    EXPECT_EQ(std::get<Ray>(*round_trip(ray, CadVersion::AC1018)).direction, read);
  }
}

TEST(EmbeddedEntityWriter, RawEntitiesKeepTheirBytes) {
  const RawEmbeddedEntity raw{1, 40, {1, 2, 3, 4, 5}};
  const auto encoded = dwg::write_embedded_entity(raw, 2, CadVersion::AC1018);
  // Nothing is repacked: bytes, bit count 40 and type code 1 are handed through unchanged, in that
  // order of the aggregate.
  EXPECT_EQ(encoded, (dwg::EncodedEmbeddedEntity{{1, 2, 3, 4, 5}, 40, 1}));
  EXPECT_EQ(std::get<RawEmbeddedEntity>(*round_trip(raw, CadVersion::AC1018)), raw);
}

TEST(EmbeddedEntityWriter, SplineWithoutKnotsGetsClampedUniformKnots) {
  Spline s;
  s.degree = 3;
  s.control_points = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}};
  auto back = std::get<Spline>(*round_trip(s, CadVersion::AC1018));
  // Four points of degree 3 need 4 + 3 + 1 = 8 knots. Four go to each end, so none are left for
  // the interior.
  EXPECT_EQ(back.knots, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  // The spline is not rational, so no weights are stored.
  EXPECT_TRUE(back.weights.empty());
}

TEST(EmbeddedEntityWriter, SplineForms) {
  Spline fit;
  // Fit points and control points are both set, so the list that comes back tells which form the
  // writer chose.
  fit.degree = 3;
  fit.fit_points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  fit.control_points = {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}};
  fit.start_tangent = {1, 0, 0};
  fit.fit_tolerance = 0.01;
  fit.closed = true;
  fit.further_flag = true;
  // Before AC1027 the scenario says fit points; the closed flag is not carried by that form.
  auto old = std::get<Spline>(*round_trip(fit, CadVersion::AC1024));
  EXPECT_EQ(old.fit_points, fit.fit_points);
  EXPECT_EQ(old.start_tangent, fit.start_tangent);
  EXPECT_EQ(old.fit_tolerance, 0.01);
  // From AC1027 the flags carry it: 1 and 8 for the fit form, 2 and 4 from the spline's own flags.
  auto newer = std::get<Spline>(*round_trip(fit, CadVersion::AC1027));
  EXPECT_EQ(newer.fit_points, fit.fit_points);
  EXPECT_TRUE(newer.closed);
  EXPECT_TRUE(newer.further_flag);
  // All four flags together make 15: fit form from 1 and 8, further flag 2, closed 4.
  EXPECT_EQ(newer.dwg_spline_flags, 1u | 2u | 4u | 8u);
  // Knot parameter 15: the control-point form.
  fit.knot_parameterization = 15;
  auto controls = std::get<Spline>(*round_trip(fit, CadVersion::AC1032));
  EXPECT_TRUE(controls.fit_points.empty());
  EXPECT_EQ(controls.control_points, fit.control_points);
  EXPECT_EQ(controls.knot_parameterization, 15u);
  // With knot parameter 15 the flag 8 has to be clear although fit points are present; otherwise
  // flags and body would describe different forms.
  EXPECT_EQ(controls.dwg_spline_flags & 8u, 0u);
}

TEST(EmbeddedEntityWriter, LwPolylineIdsOnlyInFamily4) {
  LwPolyline p;
  // Only the last value, the id 7, matters here. Family 3 does not store it and it reads back as
  // 0; family 4 returns it.
  p.vertices = {{1, 2, 0, 0, 0, 7}};
  auto family3 = std::get<LwPolyline>(*round_trip(p, CadVersion::AC1021));
  EXPECT_EQ(family3.vertices[0].id, 0);
  auto family4 = std::get<LwPolyline>(*round_trip(p, CadVersion::AC1024));
  EXPECT_EQ(family4.vertices[0].id, 7);
}

}  // namespace
}  // namespace zaruziru
