/*
 * Checks the surface reader for the seven surface record names, from the codes they share to the
 * data of a single kind. The record name picks the alternative held in kind_data, and the tests
 * fetch that alternative by type to look at its values. Profiles and paths arrive as a type
 * number, a bit count and hex bytes; the tests pack such bits themselves and expect a decoded
 * entity, or the raw numbers where nothing was decoded. The meaning of a repeated code often
 * depends on how many came before it, and for swept surfaces also on the drawing version.
 */
#include <gtest/gtest.h>

#include "../support/bit_packer.hpp"
#include "../support/dxf_snippets.hpp"
#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/io/dwg/embedded_entity.hpp"
#include "zaruziru/io/dxf/reader/entities/solid_extended_readers.hpp"

namespace zaruziru {
namespace {

using entity_reading::read_surface_entity;
using testing_support::BitPacker;
using test_support::hex_text;
using test_support::RecordStream;

// The default version lies before AC1021, so a swept surface read without a version has no leading
// value. A failed read is recorded and gives an empty Surface, on which a later std::get for
// another alternative would throw.
Surface read_surface(std::string_view name, const RecordStream::Pairs& pairs, CadVersion version = CadVersion::AC1018) {
  RecordStream records(pairs);
  auto surface = read_surface_entity(records.section, name, version);
  EXPECT_TRUE(surface.has_value());
  records.expect_next_record();
  return surface ? std::move(*surface) : Surface{};
}

TEST(SurfaceReader, KindFollowsTheRecordName) {
  struct Case {
    std::string_view name;
    std::uint8_t kind;
    std::size_t variant;
  };
  // surface_kind and the index of the active alternative have to agree. The records are empty, so
  // the alternative must come from the name alone and not from the first code of its subclass.
  const Case cases[] = {{"SURFACE", 0, 0},        {"PLANESURFACE", 1, 1},  {"EXTRUDEDSURFACE", 2, 2},
                        {"LOFTEDSURFACE", 3, 3},  {"REVOLVEDSURFACE", 4, 4}, {"SWEPTSURFACE", 5, 5},
                        {"NURBSURFACE", 6, 6},    {"surface", 0, 0}};
  for (const auto& c : cases) {
    Surface s = read_surface(c.name, {});
    EXPECT_EQ(s.surface_kind, c.kind) << c.name;
    EXPECT_EQ(s.kind_data.index(), c.variant) << c.name;
  }
}

TEST(SurfaceReader, CommonCodesLayerColourAndIsolines) {
  // The codes are spread over four subclasses, as in a real record. "x" under 72 is not a number
  // and gives 0, and the 90 after AcDbPlaneSurface lands in the plane's own value.
  Surface s = read_surface("PLANESURFACE", {{5, "2A"},
                                            {100, "AcDbEntity"},
                                            {8, "Walls"},
                                            {62, "3"},
                                            {370, "25"},
                                            {100, "AcDbModelerGeometry"},
                                            {70, "1"},
                                            {100, "AcDbSurface"},
                                            {71, "6"},
                                            {72, "x"},
                                            {100, "AcDbPlaneSurface"},
                                            {90, "77"}});
  EXPECT_EQ(s.common.handle, Handle{0x2A});
  EXPECT_EQ(s.common.layer, "Walls");
  EXPECT_EQ(s.common.color, Color::index(3));
  EXPECT_EQ(s.common.line_weight, LineWeight::from_number(25));
  EXPECT_EQ(s.u_isolines, 6);
  EXPECT_EQ(s.v_isolines, 0);
  EXPECT_EQ(std::get<PlaneSurfaceData>(s.kind_data).value, 77);
}

TEST(SurfaceReader, ModelerTextDecodedOnlyForVersionOne) {
  const std::string line1 = "400 0 1 0";
  const std::string line2 = "body $-1 -1 $-1 $1 $-1 $2 #";
  const std::string coded1 = encode_dxf_acis_text(line1);
  const std::string coded2 = encode_dxf_acis_text(line2);
  const std::string end = encode_dxf_acis_text("End-of-ACIS-data");
  struct Case {
    std::optional<std::string> version;
    bool decoded;
    std::uint8_t stored;
  };
  // A missing or unreadable group 70 counts as version 1, so "text" behaves just like "1" and is
  // stored as 1.
  const Case cases[] = {{std::nullopt, true, 1}, {"1", true, 1}, {"2", false, 2}, {"text", true, 1}};
  for (const auto& c : cases) {
    RecordStream::Pairs pairs{{100, "AcDbModelerGeometry"}};
    if (c.version) pairs.emplace_back(70, *c.version);
    // The second line in two pieces: a group 3 continues the line before it.
    pairs.insert(pairs.end(), {{1, coded1}, {1, coded2.substr(0, 10)}, {3, coded2.substr(10)}, {1, end}, {1, coded1}});
    // The pairs end with the marker and one more line. With decoding both are dropped. Without it
    // the coded marker is not recognised, so both stay and the text has four lines.
    Surface s = read_surface("SURFACE", pairs);
    if (c.decoded) {
      EXPECT_EQ(s.modeler.acis.sat_text, line1 + "\n" + line2 + "\n");
    } else {
      // The pair reader reads the caret pair "^ " of the coded text as a single '^'.
      std::string stored_end = end;
      // Only the blank after the caret is erased, and the loop ends when no caret is followed by
      // one. The marker alone needs this; the other two lines are compared just as they were
      // encoded.
      for (std::size_t at; (at = stored_end.find("^ ")) != std::string::npos;) stored_end.erase(at + 1, 1);
      EXPECT_EQ(s.modeler.acis.sat_text, coded1 + "\n" + coded2 + "\n" + stored_end + "\n" + coded1 + "\n");
    }
    EXPECT_EQ(s.modeler.acis.format_version, c.stored);
  }
}

TEST(SurfaceReader, ProxyGraphicsOfTheEntitySubclass) {
  struct Case {
    RecordStream::Pairs pairs;
    std::optional<std::vector<std::uint8_t>> expected;
  };
  // A 310 without a byte count gives graphics that are present but empty, while a count of 0
  // without any 310 gives none. Blanks around the hex digits are ignored, and a count of 5 with
  // two bytes given keeps the two.
  const Case cases[] = {
      {{{100, "AcDbEntity"}, {310, "0102"}}, std::vector<std::uint8_t>{}},
      {{{100, "AcDbEntity"}, {92, "2"}, {310, "010203"}}, std::vector<std::uint8_t>{1, 2}},
      {{{100, "AcDbEntity"}, {160, "5"}, {310, " 0102 "}}, std::vector<std::uint8_t>{1, 2}},
      {{{100, "AcDbEntity"}, {92, "0"}}, std::nullopt},
      {{{310, "0102"}}, std::nullopt},  // outside AcDbEntity a 310 is no proxy graphics
  };
  for (const auto& c : cases) {
    Surface s = read_surface("SURFACE", c.pairs);
    // Comparing the optionals themselves tells an empty vector from no value, which a look at the
    // contents would not.
    EXPECT_EQ(s.common.extra().proxy_graphics, c.expected);
  }
}

TEST(SurfaceReader, RevolvedWithoutBytesKeepsTypeAndBitCount) {
  // Without a 310 nothing is decoded, but the type and bit count must survive. The swept reader
  // differs: there type 17 without bytes does become an Arc.
  Surface s = read_surface("REVOLVEDSURFACE", {{100, "AcDbRevolvedSurface"}, {90, "17"}, {90, "200"}});
  const auto& data = std::get<RevolvedSurfaceData>(s.kind_data);
  EXPECT_FALSE(data.revolved_entity.entity);
  EXPECT_EQ(data.revolved_entity.object_type, 17u);
  EXPECT_EQ(data.revolved_entity.bit_count, 200u);

  // The first 90 is the type, and each later one replaces the bit count, so 300 wins over 200.
  Surface three = read_surface("REVOLVEDSURFACE", {{90, "17"}, {90, "200"}, {90, "300"}});
  EXPECT_EQ(std::get<RevolvedSurfaceData>(three.kind_data).revolved_entity.bit_count, 300u);
}

TEST(SurfaceReader, RevolvedValuesAndEmbeddedCircle) {
  BitPacker bits;
  // The order is that of a circle's fields: centre, radius, thickness, extrusion. It has to match
  // the decoder exactly, since the bits carry no field marks.
  bits.p3({5, 6, 0}).bd(2.0).bt(0).be({0, 0, 1});
  Surface s = read_surface("REVOLVEDSURFACE", {{100, "AcDbRevolvedSurface"},
                                               {90, "18"},
                                               {90, std::to_string(bits.count)},
                                               {310, hex_text(bits.bytes)},
                                               {10, "1"},
                                               {20, "2"},
                                               {11, "0"},
                                               {21, "1"},
                                               {40, "6.28"},
                                               {41, "0.5"},
                                               {43, "nope"},
                                               {290, "1"},
                                               {291, "0"}});
  const auto& data = std::get<RevolvedSurfaceData>(s.kind_data);
  ASSERT_TRUE(data.revolved_entity.entity);
  // get_if gives null for another kind of entity, so the check that follows also proves that type
  // 18 became a circle.
  const auto* circle = data.revolved_entity.entity.get()->get_if<Circle>();
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->center, (Vector3{5, 6, 0}));
  EXPECT_EQ(circle->radius, 2.0);
  // 30 and 31 are left out, so both vectors get z = 0.
  EXPECT_EQ(data.axis_point, (Vector3{1, 2, 0}));
  EXPECT_EQ(data.axis_vector, (Vector3{0, 1, 0}));
  EXPECT_EQ(data.revolve_angle, 6.28);
  EXPECT_EQ(data.start_angle, 0.5);
  // "nope" under 43 is no number and leaves an angle of 0.
  EXPECT_EQ(data.draft_angle, 0.0);
  EXPECT_TRUE(data.solid);
  EXPECT_FALSE(data.close_to_axis);
}

TEST(SurfaceReader, ExtrudedSurfaceWithEmbeddedLine) {
  BitPacker bits;
  // Start, end, thickness and extrusion, in the order the line decoder takes them.
  bits.p3({1, 2, 3}).p3({4, 5, 6}).bt(0).be({0, 0, 1});
  // The hex text is split after 20 digits, which is 10 bytes. The pieces must be joined before
  // decoding, because fields do not end at the split.
  std::string hex = hex_text(bits.bytes);
  Surface s = read_surface("EXTRUDEDSURFACE", {{100, "AcDbExtrudedSurface"},
                                               {90, "19"},
                                               {90, std::to_string(bits.count)},
                                               {310, hex.substr(0, 20)},
                                               {310, hex.substr(20)},
                                               {10, "0"},
                                               {20, "0"},
                                               {30, "200"},
                                               {48, "bad"},
                                               {49, "0.25"},
                                               {70, "3"},
                                               {71, "2"},
                                               {292, "1"},
                                               {295, "1"},
                                               {296, "0"}});
  const auto& data = std::get<ExtrudedSurfaceData>(s.kind_data);
  ASSERT_TRUE(data.extruded_entity.entity);
  const auto* line = data.extruded_entity.entity.get()->get_if<Line>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->start, (Vector3{1, 2, 3}));
  EXPECT_EQ(line->end, (Vector3{4, 5, 6}));
  // The embedded bits name no layer, so the decoded line is on layer "0".
  EXPECT_EQ(line->common.layer, "0");
  EXPECT_EQ(data.sweep_vector, (Vector3{0, 0, 200}));
  // No code in the record sets this vector, so it shows the default.
  EXPECT_EQ(data.reference_vector, (Vector3{0, 0, 1}));
  // "bad" under 48 leaves a factor of 1.0, not 0, which would shrink the profile to a point.
  EXPECT_EQ(data.scale_factor, 1.0);
  EXPECT_EQ(data.align_angle, 0.25);
  EXPECT_EQ(data.sweep_alignment, 3);
  EXPECT_EQ(data.option_71, 2);
  EXPECT_TRUE(data.flags.align_start);
  EXPECT_TRUE(data.flags.sweep_entity_transform_computed);
  EXPECT_FALSE(data.flags.path_entity_transform_computed);
}

TEST(SurfaceReader, TransformMatricesTakeTheFirstSixteenValues) {
  RecordStream::Pairs twenty{{100, "AcDbExtrudedSurface"}};
  // Twenty values, 100 to 119, for a matrix of sixteen: the last four must be ignored and not
  // written past the end.
  for (int i = 0; i < 20; ++i) twenty.emplace_back(40, std::to_string(i + 100));
  Surface s = read_surface("EXTRUDEDSURFACE", twenty);
  const auto& m = std::get<ExtrudedSurfaceData>(s.kind_data).extruded_entity_transform;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[static_cast<std::size_t>(i)], i + 100.0);

  Surface three = read_surface("EXTRUDEDSURFACE", {{46, "7"}, {46, "8"}, {46, "x"}});
  // A matrix filled only in part keeps the identity in the places not reached. Here 7 and 8 take
  // the first two, the unreadable third gives 0, and the other thirteen stay.
  Matrix16 expected = kIdentityMatrix16;
  expected[0] = 7;
  expected[1] = 8;
  expected[2] = 0;
  EXPECT_EQ(std::get<ExtrudedSurfaceData>(three.kind_data).sweep_entity_transform, expected);
  EXPECT_EQ(std::get<ExtrudedSurfaceData>(three.kind_data).path_entity_transform, kIdentityMatrix16);
}

TEST(SurfaceReader, SweptNinetyCounterDependsOnTheVersion) {
  // The same five 90s are read in two ways. From AC1021 on the first is a leading value, followed
  // by type and bit count of the sweep entity (17, 96) and of the path entity (1, 64).
  const RecordStream::Pairs pairs{{100, "AcDbSweptSurface"}, {90, "5"}, {90, "17"}, {90, "96"}, {90, "1"}, {90, "64"}};
  {
    Surface s = read_surface("SWEPTSURFACE", pairs, CadVersion::AC1024);
    const auto& data = std::get<SweptSurfaceData>(s.kind_data);
    EXPECT_EQ(data.leading_value, 5);
    // Type 17 (ARC) with 96 bits and no bytes decodes from zero bits.
    ASSERT_TRUE(data.sweep_entity.entity);
    EXPECT_TRUE(data.sweep_entity.entity.get()->is<Arc>());
    // Type 1 does not become an entity, so its type and bit count are all that is left to keep.
    EXPECT_FALSE(data.path_entity.entity);
    EXPECT_EQ(data.path_entity.object_type, 1u);
    EXPECT_EQ(data.path_entity.bit_count, 64u);
  }
  {
    // Before AC1021 there is no leading value and everything moves up by one: 5 and 17 go to the
    // sweep entity, 96 is the path type, 1 the path bit count, and the fifth value, 64, replaces
    // that 1.
    Surface s = read_surface("SWEPTSURFACE", pairs, CadVersion::AC1018);
    const auto& data = std::get<SweptSurfaceData>(s.kind_data);
    EXPECT_EQ(data.leading_value, 0);
    EXPECT_EQ(data.sweep_entity.object_type, 5u);
    EXPECT_EQ(data.sweep_entity.bit_count, 17u);
    EXPECT_EQ(data.path_entity.object_type, 96u);
    EXPECT_EQ(data.path_entity.bit_count, 64u);
  }
  {
    // An unknown version counts as AC1021 and later.
    Surface s = read_surface("SWEPTSURFACE", pairs, CadVersion::Unknown);
    EXPECT_EQ(std::get<SweptSurfaceData>(s.kind_data).leading_value, 5);
  }
}

TEST(SurfaceReader, SweptBytesGoToThePathEntityUnlessTheCounterIsTwo) {
  Surface s = read_surface("SWEPTSURFACE", {{310, "0102"},
                                            {91, "500"},
                                            {90, "16"},
                                            {90, "600"},
                                            {90, "8"}},
                           CadVersion::AC1018);
  const auto& data = std::get<SweptSurfaceData>(s.kind_data);
  // 91 set the path type (counter 3); the next 90 is the path bit count, and the two after it
  // the path bit count again.
  EXPECT_EQ(data.path_entity.object_type, 500u);
  EXPECT_EQ(data.path_entity.bit_count, 8u);
  // The bytes came first, when the counter was 0, and so went to the path. The final count of 8
  // bits is one byte, so 02 is cut off.
  EXPECT_EQ(data.path_entity.bytes, (std::vector<std::uint8_t>{1}));
  EXPECT_FALSE(data.sweep_entity.entity);
  EXPECT_EQ(data.sweep_entity.object_type, 0u);

  // Two 90s bring the counter to 2, so the first 310 belongs to the sweep entity: 16 bits, both
  // bytes kept. After two more 90s the counter is 4 and the second 310 goes to the path.
  Surface second = read_surface("SWEPTSURFACE", {{90, "500"}, {90, "16"}, {310, "0A0B"}, {90, "600"}, {90, "8"}, {310, "0C"}},
                                CadVersion::AC1018);
  const auto& d2 = std::get<SweptSurfaceData>(second.kind_data);
  EXPECT_EQ(d2.sweep_entity.bytes, (std::vector<std::uint8_t>{0x0A, 0x0B}));
  EXPECT_EQ(d2.path_entity.object_type, 600u);
  EXPECT_EQ(d2.path_entity.bytes, (std::vector<std::uint8_t>{0x0C}));
}

TEST(SurfaceReader, LoftedHandleListsAndFlags) {
  // In a lofted surface 310 is a handle and not hex bytes. The 350 divides the lists: A and B come
  // before it and go to the first, D comes after it and goes to the second.
  Surface s = read_surface("LOFTEDSURFACE", {{100, "AcDbLoftedSurface"},
                                             {310, "A"},
                                             {310, "B"},
                                             {350, "C"},
                                             {310, "D"},
                                             {41, "1.5"},
                                             {70, "2"},
                                             {290, "1"},
                                             {297, "1"},
                                             {293, "0"}});
  const auto& data = std::get<LoftedSurfaceData>(s.kind_data);
  EXPECT_EQ(data.first_handles, (std::vector<Handle>{Handle{0xA}, Handle{0xB}}));
  EXPECT_EQ(data.handle_350, Handle{0xC});
  EXPECT_EQ(data.second_handles, (std::vector<Handle>{Handle{0xD}}));
  EXPECT_EQ(data.start_draft_angle, 1.5);
  EXPECT_EQ(data.lofting_type, 2);
  // The flag's index is the code minus 290, whatever the order of the codes: 297 sets flag 7 and
  // 293 clears flag 3.
  EXPECT_TRUE(data.flags[0]);
  EXPECT_TRUE(data.flags[7]);
  EXPECT_FALSE(data.flags[3]);
}

TEST(SurfaceReader, NurbsPoints) {
  // The point's index is the last digit of its codes: 10 and 20 belong to point 0, 13, 23 and 33
  // to point 3. x and y are both needed for a point to be stored, while a missing z counts as 0.
  Surface s = read_surface("NURBSURFACE", {{10, "1"}, {20, "2"}, {12, "3"}, {32, "4"}, {13, "5"}, {23, "6"}, {33, "7"},
                                           {170, "9"}, {290, "1"}});
  const auto& data = std::get<NurbsSurfaceData>(s.kind_data);
  EXPECT_EQ(data.points[0], (Vector3{1, 2, 0}));
  EXPECT_EQ(data.points[1], (Vector3{0, 0, 0}));
  EXPECT_EQ(data.points[2], (Vector3{0, 0, 0}));  // no y: the default stays
  EXPECT_EQ(data.points[3], (Vector3{5, 6, 7}));
  EXPECT_EQ(data.value_170, 9);
  EXPECT_TRUE(data.flag);
}

TEST(SurfaceReader, EndOfStreamFinishesTheRecord) {
  // The reader is called directly because the read_surface helper expects a next record, and there
  // is none here. Reaching the end of the stream must count as the end of the record and not as an
  // error.
  RecordStream records({{8, "L"}, {100, "AcDbPlaneSurface"}, {90, "3"}}, false);
  auto s = read_surface_entity(records.section, "PLANESURFACE", CadVersion::AC1018);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->common.layer, "L");
  EXPECT_EQ(std::get<PlaneSurfaceData>(s->kind_data).value, 3);
}

}  // namespace
}  // namespace zaruziru
