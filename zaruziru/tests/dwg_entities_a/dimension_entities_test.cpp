/*
 * Checks the dimension readers against records built by hand. common_values gives the data that a
 * version can hold, put_common writes it in stored order, and the test appends the fields of one
 * dimension kind before decoding the whole. The two helpers have to agree on which version family
 * has which field; if they drift apart, the comparison fails although the reader is right. The
 * first test runs the common part through all versions with a linear dimension, the second runs
 * the other kinds through two versions.
 */
#include <gtest/gtest.h>

#include "entity_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/dimension_entities.hpp"

namespace zaruziru {
namespace {

using testing_support::decode_entity;
using testing_support::EntityBody;
using testing_support::kAllVersions;

// The common dimension data a record of the version holds of `c`.
void put_common(EntityBody& b, const DwgDimensionCommon& c) {
  // The family number decides which optional fields exist: from 1 the attachment, line spacing and
  // measurement, from 3 the three flag bits, from 4 the leading version byte.
  const std::uint8_t family = b.family();
  if (family >= 4) b.data.byte(c.version);
  b.data.p3(c.extrusion).rd(c.text_midpoint.x).rd(c.text_midpoint.y).bd(c.elevation).byte(c.flags);
  // Written through the body, not through b.data, because newer versions keep strings in a stream
  // of their own.
  b.text(c.user_text);
  b.data.bd(c.text_rotation).bd(c.horizontal_direction).p3(c.insertion_scale).bd(c.insertion_rotation);
  if (family >= 1) b.data.bs(c.attachment_point).bs(c.line_spacing_style).bd(c.line_spacing_factor).bd(c.actual_measurement);
  if (family >= 3) b.data.bit(c.flag_bits[0]).bit(c.flag_bits[1]).bit(c.flag_bits[2]);
  b.data.rd(c.clone_insertion_point.x).rd(c.clone_insertion_point.y);
  // Handles carry no label, so their order alone tells the style from the block: style first.
  b.handle(c.dimension_style.value).handle(c.block.value);
}

// What the version keeps of a full set of common values; the others keep their defaults.
DwgDimensionCommon common_values(CadVersion v) {
  // Starts from the struct's defaults, so a field skipped below for an old version is expected to
  // read as its default.
  DwgDimensionCommon c;
  const std::uint8_t family = version_family(v);
  c.extrusion = {0, 0, -1};
  c.text_midpoint = {5, 6};
  c.elevation = 0.5;
  c.flags = 0x81;
  c.user_text = "<> mm";
  c.text_rotation = 0.25;
  c.horizontal_direction = 1.5;
  c.insertion_scale = {1, 1, 1};
  c.insertion_rotation = 0.1;
  c.clone_insertion_point = {7, 8};
  c.dimension_style = Handle{0x27};
  c.block = Handle{0x1234};
  if (family >= 4) c.version = 1;
  if (family >= 1) {
    c.attachment_point = 5;
    c.line_spacing_style = 2;
    c.line_spacing_factor = 1.25;
    c.actual_measurement = 42.5;
  }
  // The middle bit stays false, so a reader that shifts the three bits by one place gives a
  // different result.
  if (family >= 3) c.flag_bits[0] = c.flag_bits[2] = true;
  return c;
}

TEST(DimensionEntities, CommonDataByVersion) {
  for (CadVersion v : kAllVersions) {
    const DwgDimensionCommon c = common_values(v);
    EntityBody b(v);
    put_common(b, c);
    // Three definition points, then the oblique angle 0.5 and the rotation -0.5; the opposite
    // signs show up a swap of the two.
    b.data.p3({1, 0, 0}).p3({2, 0, 0}).p3({3, 0, 0}).bd(0.5).bd(-0.5);
    auto got = decode_entity(b, 21, [&](DwgObjectReader& r) { return read_linear_dimension(r, b.family()); });
    EXPECT_EQ(got.value.common, c) << display_text(v);
    EXPECT_EQ(got.value.first_extension_point, (Vector3{1, 0, 0}));
    EXPECT_EQ(got.value.definition_point, (Vector3{3, 0, 0}));
    EXPECT_EQ(got.value.oblique_angle, 0.5);
    EXPECT_EQ(got.value.rotation, -0.5);  // radians as read
    EXPECT_TRUE(got.ends_exactly) << display_text(v);
    EXPECT_FALSE(got.ran_over) << display_text(v);
  }
  // Before AC1015: attachment 0, line spacing 1 and 1.0, no measurement, no flag bits.
  const DwgDimensionCommon old = common_values(CadVersion::AC1014);
  EXPECT_EQ(old.attachment_point, 0);
  EXPECT_EQ(old.line_spacing_style, 1);
  EXPECT_EQ(old.line_spacing_factor, 1.0);
}

TEST(DimensionEntities, KindBodies) {
  for (CadVersion v : {CadVersion::AC1015, CadVersion::AC1024}) {
    const DwgDimensionCommon c = common_values(v);
    // No two points share a coordinate, so two points read in the wrong order cannot compare
    // equal.
    const Vector3 p1{1, 2, 3}, p2{4, 5, 6}, p3{7, 8, 9}, p4{-1, -2, -3};

    // 3 is there because it is nonzero and has its lowest bit set: a reader that tested either of
    // those instead of equality with 1 would return true.
    for (std::uint8_t x_type : {1, 3}) {
      EntityBody b(v);
      put_common(b, c);
      b.data.p3(p1).p3(p2).p3(p3).byte(x_type);
      auto got = decode_entity(b, 20, [&](DwgObjectReader& r) { return read_ordinate_dimension(r, b.family()); });
      EXPECT_EQ(got.value.leader_end_point, p3);
      EXPECT_EQ(got.value.x_type, x_type == 1);  // only a byte of exactly 1
      EXPECT_TRUE(got.ends_exactly);
    }
    {
      EntityBody b(v);
      put_common(b, c);
      b.data.p3(p1).p3(p2).p3(p3).bd(0.75);
      auto got = decode_entity(b, 22, [&](DwgObjectReader& r) { return read_aligned_dimension(r, b.family()); });
      EXPECT_EQ(got.value.second_extension_point, p2);
      EXPECT_EQ(got.value.oblique_angle, 0.75);
      EXPECT_TRUE(got.ends_exactly);
    }
    {
      EntityBody b(v);
      put_common(b, c);
      b.data.p3(p1).p3(p2).p3(p3).p3(p4);
      auto got = decode_entity(b, 23, [&](DwgObjectReader& r) { return read_angular_3point_dimension(r, b.family()); });
      EXPECT_EQ(got.value.point_15, p4);
      EXPECT_TRUE(got.ends_exactly);
    }
    {
      EntityBody b(v);
      put_common(b, c);
      // The arc point is stored first, as two raw doubles without z, ahead of the four full
      // points.
      b.data.rd(9).rd(10).p3(p1).p3(p2).p3(p3).p3(p4);
      auto got = decode_entity(b, 24, [&](DwgObjectReader& r) { return read_angular_2line_dimension(r, b.family()); });
      EXPECT_EQ(got.value.arc_point, (Vector2{9, 10}));
      EXPECT_EQ(got.value.point_16, p4);
      EXPECT_TRUE(got.ends_exactly);
    }
    // RADIUS and DIAMETER share the reader: the same bits give the same result.
    for (std::uint16_t type : {25, 26}) {
      // The loop runs the same body under both type numbers, and the expected value does not
      // depend on the type.
      EntityBody b(v);
      put_common(b, c);
      b.data.p3(p1).p3(p2).bd(3.5);
      auto got = decode_entity(b, type, [&](DwgObjectReader& r) { return read_radial_dimension(r, b.family()); });
      EXPECT_EQ(got.value, (DwgRadialDimension{c, p1, p2, 3.5}));
      EXPECT_TRUE(got.ends_exactly);
    }
    {
      EntityBody b(v);
      put_common(b, c);
      // The jog angle follows the chord point, before the jog point and the centre.
      b.data.p3(p1).p3(p2).bd(2.25).p3(p3).p3(p4);
      // The same number 0x1F4 is passed for the arc dimension below; the lambda, not the number,
      // picks the reader.
      auto got = decode_entity(b, 0x1F4, [&](DwgObjectReader& r) { return read_large_radial_dimension(r, b.family()); });
      EXPECT_EQ(got.value, (DwgLargeRadialDimension{c, {p1, p2, p3, p4}, 2.25}));
      EXPECT_TRUE(got.ends_exactly);
    }
    {
      EntityBody b(v);
      put_common(b, c);
      // Each of the two bits guards nothing: the angles after the first and the points after the
      // second are written in any case, and the reader has to take them in this order.
      b.data.p3(p1).p3(p2).p3(p3).p3(p4).bit(true).bd(0.5).bd(1.5).bit(true).p3(p2).p3(p3);
      auto got = decode_entity(b, 0x1F4, [&](DwgObjectReader& r) { return read_arc_dimension(r, b.family()); });
      EXPECT_EQ(got.value, (DwgArcDimension{c, {p1, p2, p3, p4}, true, 0.5, 1.5, true, p2, p3}));
      EXPECT_TRUE(got.ends_exactly);
    }
  }
}

}  // namespace
}  // namespace zaruziru
