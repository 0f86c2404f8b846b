/*
 * Checks the decoders for geographic data, images, clip filters, block visibility parameters and
 * fields. Most tests follow one pattern: write a body value by value, decode it, compare selected
 * fields, then ask whether the data ended exactly. Values that are not compared still matter,
 * since skipping one moves what comes after it. Where a value depends on a flag, type or version,
 * the writer has to make the same choice as the decoder. The tests of oversized counts look at
 * list sizes and ran_over instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/block_visibility_parameter.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/field_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/geo_data.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/image_objects.hpp"
#include "object_record.hpp"

namespace zaruziru {
namespace {

using namespace testing_support;
namespace kind = dwg::object_kind;

// One mesh point, made of the pairs (1, 2) and (3, 4), then two faces of three indices each. Both
// layouts of the geographic data end their mesh this way.
void put_geo_mesh(ObjectBody& b) {
  b.data.bl(1).rd(1).rd(2).rd(3).rd(4);
  b.data.bl(2).bl(0).bl(1).bl(2).bl(2).bl(1).bl(0);
}

TEST(GeoData, FirstVersionTakesItsNorthFromAnAngleAndOneUnitForBothAxes) {
  ObjectBody b(CadVersion::AC1021);
  b.data.bl(1);
  b.handle(0x1F);
  // The unit 6 is written once and has to fill both the horizontal and the vertical field. The 0
  // before the last point is the north angle.
  b.data.bs(2).p3({10, 20, 0}).bl(6).p3({1, 2, 3}).p3({4, 5, 6}).p3({0, 0, 1}).bd(0).p3({7, 8, 9});
  b.text("WGS84").text("<rss/>");
  b.data.bd(0.3048);
  b.text("x").text("y").text("from").text("to").text("coverage");
  put_geo_mesh(b);
  // The flags are spread between the numbers: two, four raw doubles, two integers, one flag, four
  // more raw doubles and the last flag. The decoder gathers them into one array.
  b.data.bit(true).bit(false).rd(1).rd(2).rd(3).rd(4).bl(5).bl(6).bit(true).rd(5).rd(6).rd(7).rd(8).bit(false);
  b.data.bd(0.5).bd(0.25).bl(2).bd(1.5).bit(true).bd(100).bd(6378137);
  auto got = decode_object(b, kind::kGeoData, [](DwgObjectReader& r) { return read_geo_data(r); });
  const DwgGeoData& g = got.value;
  EXPECT_EQ(g.version, 1);
  EXPECT_EQ(g.host_block, Handle{0x1F});
  EXPECT_EQ(g.coordinate_type, 2);
  EXPECT_EQ(g.reference_point, (Vector3{10, 20, 0}));
  EXPECT_EQ(g.horizontal_units, 6);
  EXPECT_EQ(g.vertical_units, 6);
  EXPECT_EQ(g.design_point, (Vector3{1, 2, 3}));
  EXPECT_EQ(g.unnamed_point, (Vector3{4, 5, 6}));
  // Angle 0 means north along +y. The x part gets a tolerance because a direction worked out from
  // an angle can miss zero by rounding; the cosine of a quarter turn is about 6e-17 in doubles.
  EXPECT_NEAR(g.north_direction.x, 0.0, 1e-15);
  EXPECT_EQ(g.north_direction.y, 1.0);
  EXPECT_EQ(g.second_point, (Vector3{7, 8, 9}));
  EXPECT_EQ(g.coordinate_system, "WGS84");
  EXPECT_EQ(g.horizontal_unit_scale, 0.3048);
  EXPECT_EQ(g.vertical_unit_scale, 0.3048);
  EXPECT_EQ(g.second_further_text, "y");
  EXPECT_EQ(g.observation_coverage_tag, "coverage");
  ASSERT_EQ(g.mesh_points.size(), 1u);
  EXPECT_EQ(g.mesh_points[0].destination, (Vector2{3, 4}));
  // The faces name indices up to 2 although there is one point. The decoder returns indices as
  // stored, so code that uses them has to check them first.
  ASSERT_EQ(g.mesh_faces.size(), 2u);
  EXPECT_EQ(g.mesh_faces[1], (std::array<std::int32_t, 3>{2, 1, 0}));
  EXPECT_EQ(g.tail.flags, (std::array<bool, 4>{true, false, true, false}));
  EXPECT_EQ(g.tail.second_raw_points[3], 8);
  EXPECT_EQ(g.tail.values[1], 6);
  EXPECT_EQ(g.tail.reals[1], 0.25);
  EXPECT_EQ(g.scale_estimation_method, 2);
  EXPECT_TRUE(g.sea_level_correction);
  EXPECT_EQ(g.projection_radius, 6378137);
  EXPECT_TRUE(got.ends_exactly);
  EXPECT_FALSE(got.ran_over);
}

TEST(GeoData, LaterVersionsReadTheNorthDirectionAsRawDoubles) {
  ObjectBody b(CadVersion::AC1024);
  b.data.bl(3);
  b.handle(0x1F);
  // Here the design point comes before the reference point, the reverse of the first version, and
  // each axis has its own scale followed by its unit: 0.5 with 4, then 2 with 5.
  b.data.bs(1).p3({1, 2, 3}).p3({10, 20, 0}).bd(0.5).bl(4).bd(2).bl(5).p3({0, 0, 1}).rd(0.6).rd(0.8);
  b.data.bl(1).bd(1.25).bit(false).bd(3).bd(4);
  // Five texts, where the first version has seven: the two further texts are not stored here.
  b.text("CS").text("rss").text("f").text("t").text("c");
  put_geo_mesh(b);
  auto got = decode_object(b, kind::kGeoData, [](DwgObjectReader& r) { return read_geo_data(r); });
  const DwgGeoData& g = got.value;
  EXPECT_EQ(g.design_point, (Vector3{1, 2, 3}));
  EXPECT_EQ(g.horizontal_unit_scale, 0.5);
  EXPECT_EQ(g.horizontal_units, 4);
  EXPECT_EQ(g.vertical_unit_scale, 2);
  EXPECT_EQ(g.vertical_units, 5);
  EXPECT_EQ(g.north_direction, (Vector2{0.6, 0.8}));
  EXPECT_EQ(g.user_scale_factor, 1.25);
  EXPECT_EQ(g.projection_radius, 4);
  // This layout stores no second point, so the decoder's default has to remain.
  EXPECT_EQ(g.second_point, (Vector3{1, 1, 1}));
  EXPECT_EQ(g.mesh_faces.size(), 2u);
  EXPECT_TRUE(got.ends_exactly);
  EXPECT_FALSE(got.ran_over);
}

TEST(GeoData, MeshCountsAreBounded) {
  ObjectBody b(CadVersion::AC1018);
  b.data.bl(2);
  b.handle(0);
  b.data.bs(0);
  for (int i = 0; i < 5; ++i) b.data.bd(0);
  b.data.bl(0).bd(0).bl(0).p3({}).rd(0).rd(0).bl(0).bd(0).bit(false).bd(0).bd(0);
  for (int i = 0; i < 5; ++i) b.text("");
  // Claims 60,000 points and writes one. The test wants at most two kept and the overrun reported.
  b.data.bl(60'000).rd(1).rd(2).rd(3).rd(4);
  auto got = decode_object(b, kind::kGeoData, [](DwgObjectReader& r) { return read_geo_data(r); });
  EXPECT_LE(got.value.mesh_points.size(), 2u);
  EXPECT_TRUE(got.ran_over);
}

TEST(ImageObjects, ImageDefinitionAndRasterVariables) {
  for (CadVersion v : {CadVersion::AC1015, CadVersion::AC1024}) {
    ObjectBody b(v);
    b.data.bl(0).rd(640).rd(480);
    b.text("C:\\img\\site.png");
    b.data.bit(true).byte(2).rd(0.01).rd(0.02);
    auto got = decode_object(b, kind::kImageDef, [](DwgObjectReader& r) { return read_image_definition(r); });
    EXPECT_EQ(got.value.image_size, (Vector2{640, 480}));
    EXPECT_EQ(got.value.file_path, "C:\\img\\site.png");
    EXPECT_TRUE(got.value.loaded);
    EXPECT_EQ(got.value.resolution_units, 2);
    EXPECT_EQ(got.value.pixel_size, (Vector2{0.01, 0.02}));
    EXPECT_TRUE(got.ends_exactly);

    ObjectBody vars(v);
    vars.data.bl(0).bs(1).bs(1).bs(5);
    auto raster = decode_object(vars, kind::kRasterVariables, [](DwgObjectReader& r) { return read_raster_variables(r); });
    EXPECT_EQ(raster.value.display_frame, 1);
    EXPECT_EQ(raster.value.units, 5);
    EXPECT_TRUE(raster.ends_exactly);
    EXPECT_FALSE(raster.ran_over);
  }
}

TEST(ImageObjects, SpatialFilterClipDistancesFollowAnyNonZeroFlag) {
  // 2 is among the flags because any value but zero announces a distance, not just 1.
  for (std::uint16_t front : {0, 1, 2}) {
    ObjectBody b(CadVersion::AC1018);
    b.data.bs(2).rd(0).rd(0).rd(5).rd(5).p3({0, 0, 1}).p3({1, 1, 0}).bs(1).bs(front);
    // The distance directly follows its own flag, before the back flag; reading it wrongly would
    // move both matrices.
    if (front != 0) b.data.bd(2.5);
    b.data.bs(0);
    // Two matrices of 12 values, numbered through: 11 has to be the last of the first and 12 the
    // first of the second.
    for (int i = 0; i < 24; ++i) b.data.bd(i);
    auto got = decode_object(b, kind::kSpatialFilter, [](DwgObjectReader& r) { return read_spatial_filter(r); });
    const DwgSpatialFilter& f = got.value;
    EXPECT_EQ(f.boundary, (std::vector<Vector2>{{0, 0}, {5, 5}}));
    EXPECT_EQ(f.origin, (Vector3{1, 1, 0}));
    EXPECT_TRUE(f.display_boundary);
    EXPECT_EQ(f.front_clip, front != 0 ? std::optional(2.5) : std::nullopt);
    EXPECT_FALSE(f.back_clip.has_value());
    EXPECT_EQ(f.inverse_block_transform[11], 11);
    EXPECT_EQ(f.clip_transform[0], 12);
    EXPECT_TRUE(got.ends_exactly);
    EXPECT_FALSE(got.ran_over);
  }
}

TEST(BlockVisibilityParameter, ExpressionValuesByType) {
  struct Case {
    std::uint16_t type;
    dwg::EvalValue expected;
  };
  // Type 0 and the unknown type 5 carry no value. The decoder must then read nothing and leave the
  // value empty.
  for (const Case& c : {Case{0, std::monostate{}}, Case{1, std::string("on")}, Case{10, Vector2{1, 2}},
                        Case{40, 2.5}, Case{70, std::int16_t{7}}, Case{90, std::int32_t{-9}}, Case{91, Handle{0x5A}},
                        Case{5, std::monostate{}}}) {
    ObjectBody b(CadVersion::AC1024);
    b.data.bl(1).bl(2).bl(3).bs(c.type);
    switch (c.type) {
      case 1: b.text("on"); break;
      case 10: b.data.rd(1).rd(2); break;
      case 40: b.data.bd(2.5); break;
      case 70: b.data.bs(7); break;
      case 90: b.data.bl(-9); break;
      case 91: b.handle(0x5A); break;
      default: break;
    }
    // The node id lies behind the typed value, so it comes out as 4 only if the value took its
    // proper length.
    b.data.bl(4);
    b.text("Visibility1");
    b.data.bl(5).bl(6).bl(7).bit(true).bit(false).p3({1, 2, 0});
    // A count, then an id and a name per entry. The second list has the count 0, and the 8 after
    // it is already the next value.
    b.data.bl(1).bl(11);
    b.text("info");
    b.data.bl(0).bl(8).bit(true);
    b.text("Visibility").text("states");
    b.data.bit(false).bl(2);
    b.handle(0x61).handle(0x62);
    // One state: its name and two handle lists, each with its own count. 0x70 is not among the
    // block's entities above, which shows that the second list is returned as stored.
    b.data.bl(1);
    b.text("Open");
    b.data.bl(1);
    b.handle(0x61);
    b.data.bl(1);
    b.handle(0x70);
    auto got = decode_object(b, kind::kBlockVisibilityParameter,
                             [](DwgObjectReader& r) { return read_block_visibility_parameter(r); });
    const DwgBlockVisibilityParameter& p = got.value;
    const dwg::BlockElement& element = p.one_point.parameter.element;
    EXPECT_EQ(element.expr.value, c.expected) << c.type;
    EXPECT_EQ(element.expr.node_id, 4);
    EXPECT_EQ(element.name, "Visibility1");
    EXPECT_EQ(element.value_1071, 7);
    EXPECT_TRUE(p.one_point.parameter.flag_280);
    EXPECT_EQ(p.one_point.point, (Vector3{1, 2, 0}));
    EXPECT_EQ(p.one_point.list_170, (dwg::IdNameList{{11, "info"}}));
    EXPECT_TRUE(p.one_point.list_171.empty());
    EXPECT_EQ(p.one_point.value_93, 8);
    EXPECT_TRUE(p.flag_281);
    EXPECT_EQ(p.visibility_name, "Visibility");
    EXPECT_EQ(p.visibility_description, "states");
    EXPECT_FALSE(p.flag_91);
    EXPECT_EQ(p.block_entities, (std::vector<Handle>{Handle{0x61}, Handle{0x62}}));
    ASSERT_EQ(p.states.size(), 1u);
    EXPECT_EQ(p.states[0], (DwgVisibilityState{"Open", {Handle{0x61}}, {Handle{0x70}}}));
    EXPECT_TRUE(got.ends_exactly) << c.type;
    EXPECT_FALSE(got.ran_over) << c.type;
  }
}

TEST(Fields, FieldReadsItsFormatBeforeAc1021Only) {
  for (CadVersion v : {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1032}) {
    ObjectBody b(v);
    const std::uint8_t family = b.family();
    b.text("AcVar").text("%<\\AcVar Date>%");
    // The numbers of child fields and field objects stand early, but their handles are the last
    // ones read: 0x91 is the one child, 0x92 and 0x93 the two objects.
    b.data.bl(1).bl(2);
    // The format is stored up to family 2. Reading it in a later version would take the next text
    // in its place.
    if (family <= 2) b.text("%tc1");
    // Distinct numbers show which one is which; the state flags are the third.
    b.data.bl(1).bl(2).bl(3).bl(4).bl(0);
    b.text("");
    put_integer_value(b, 42);
    b.text("42");
    // 2 is the length of the text "42"; the 1 after it counts the key and value pairs.
    b.data.bl(2).bl(1);
    b.text("key");
    put_integer_value(b, 7);
    b.handle(0x91).handle(0x92).handle(0x93);
    auto got = decode_object(b, kind::kField, [&](DwgObjectReader& r) { return read_field(r, family); });
    const DwgField& f = got.value;
    EXPECT_EQ(f.evaluator_id, "AcVar");
    EXPECT_EQ(f.field_code, "%<\\AcVar Date>%");
    EXPECT_EQ(f.format, family <= 2 ? "%tc1" : "");
    EXPECT_EQ(f.field_state_flags, 3);
    EXPECT_EQ(f.value.data, DwgCellData(std::int32_t{42}));
    EXPECT_EQ(f.value_string, "42");
    EXPECT_EQ(f.value_string_length, 2);
    ASSERT_EQ(f.child_data.size(), 1u);
    EXPECT_EQ(f.child_data[0].key, "key");
    EXPECT_EQ(f.child_data[0].value.data, DwgCellData(std::int32_t{7}));
    EXPECT_EQ(f.child_fields, (std::vector<Handle>{Handle{0x91}}));
    EXPECT_EQ(f.field_objects, (std::vector<Handle>{Handle{0x92}, Handle{0x93}}));
    EXPECT_TRUE(got.ends_exactly) << static_cast<int>(v);
    EXPECT_FALSE(got.ran_over) << static_cast<int>(v);
  }
}

TEST(Fields, FieldListStopsAtTwentyThousand) {
  ObjectBody b(CadVersion::AC1018);
  // The claim is higher than the 20,000 handles written, so the read stays inside the record only
  // if the decoder cuts the count first.
  b.data.bl(30'000).bit(true);
  for (int i = 0; i < 20'000; ++i) b.handle(0x100 + i);
  auto got = decode_object(b, kind::kFieldList, [](DwgObjectReader& r) { return read_field_list(r); });
  EXPECT_EQ(got.value.fields.size(), 20'000u);
  EXPECT_EQ(got.value.fields.back(), Handle{0x100 + 19'999});
  EXPECT_TRUE(got.value.unnamed_flag);
  EXPECT_FALSE(got.ran_over);
}

}  // namespace
}  // namespace zaruziru
