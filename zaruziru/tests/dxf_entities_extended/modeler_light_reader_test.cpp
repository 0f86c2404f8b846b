/*
 * Builds short DXF records by hand and checks what the solid, region, body and light readers make
 * of them. A list of code and value pairs becomes a RecordStream, whose section goes to one
 * reader, and the entity that comes back is compared field by field. The modeler tests follow the
 * text from its coded lines to sat_text, with group 70 choosing whether it is decoded. The light
 * tests share a helper that also checks where the reader stopped, and they show how group 295
 * changes the meaning of the codes after it.
 */
#include <gtest/gtest.h>

#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/io/dxf/reader/entities/solid_extended_readers.hpp"
#include "../support/dxf_snippets.hpp"

namespace zaruziru {
namespace {

using namespace entity_reading;
using test_support::RecordStream;

// --- 3DSOLID, REGION, BODY --------------------------------------------------------------------------

RecordStream::Pairs coded_lines(std::initializer_list<std::string_view> lines, int code = 1) {
  RecordStream::Pairs out;
  // Lines are encoded on the way in, so tests can state input and expected text in clear form. The
  // same code goes to every line; a continued line needs its group 3 pairs written by hand.
  for (auto line : lines) out.emplace_back(code, encode_dxf_acis_text(line));
  return out;
}

TEST(ModelerReader, DecodesLinesUpToTheEndMarker) {
  RecordStream::Pairs pairs{{5, "2E1"}, {100, "AcDbEntity"}, {8, "Solids"}, {62, "4"}, {100, "AcDbModelerGeometry"},
                            {70, "1"}};
  // The end marker is encoded like the other lines, so the reader can only recognise it after
  // decoding. Neither the marker nor "trailing #" may reach sat_text, yet the group 2 that follows
  // them must still be read.
  for (auto& p : coded_lines({"21200 136 1 0", "16 Autodesk AutoCAD 19 ASM 223.0.1.1930 NT 24 Tue Jan 1 2019",
                              "body $-1 -1 $-1 $1 $-1 $2 #", "End-of-ACIS-data", "trailing #"}))
    pairs.push_back(p);
  pairs.emplace_back(2, "{7cf5f000-46fc-4a48-beef-14b47a01fb47}");
  RecordStream records(pairs);
  auto solid = read_solid3d(records.section);
  ASSERT_TRUE(solid);
  // The reader meets group 0 of the next record and has to give it back, or whoever reads that
  // record would lose its start.
  records.expect_next_record();
  EXPECT_EQ(solid->modeler.acis.sat_text,
            "21200 136 1 0\n16 Autodesk AutoCAD 19 ASM 223.0.1.1930 NT 24 Tue Jan 1 2019\nbody $-1 -1 $-1 $1 $-1 $2 #\n");
  EXPECT_EQ(solid->modeler.modeler_guid, "{7cf5f000-46fc-4a48-beef-14b47a01fb47}");
  EXPECT_EQ(solid->common.handle, Handle{0x2E1});
  EXPECT_EQ(solid->common.layer, "Solids");
  EXPECT_EQ(solid->common.color, Color::index(4));
  // Group 1 text fills only the text side of the model; the binary side stays empty and unflagged.
  EXPECT_TRUE(solid->modeler.acis.sab_bytes.empty());
  EXPECT_FALSE(solid->modeler.acis.binary);
}

// Group 70 decides the decoding and is kept, for the text to be written in its form again.
TEST(ModelerReader, VersionDecidesTheDecoding) {
  const std::string coded = encode_dxf_acis_text("abc 1 2");
  struct Case {
    std::optional<std::string> version;
    std::string expected;
    std::uint8_t format_version;
  };
  // The coded text is the same in all four cases and only group 70 differs. A missing 70 counts as
  // 1, and 2 leaves the text coded. 257 does not fit the one-byte format_version: 257 - 256 = 1 is
  // kept, and the text is decoded as for version 1.
  const Case cases[] = {
      {std::nullopt, "abc 1 2\n", 1}, {"1", "abc 1 2\n", 1}, {"2", coded + "\n", 2}, {"257", "abc 1 2\n", 1}};
  for (const auto& c : cases) {
    RecordStream::Pairs pairs;
    if (c.version) pairs.emplace_back(70, *c.version);
    pairs.emplace_back(1, coded);
    RecordStream records(pairs);
    auto region = read_region(records.section);
    ASSERT_TRUE(region);
    // The version is added to the message because a failure inside the loop would not otherwise
    // tell which case it came from.
    EXPECT_EQ(region->modeler.acis.sat_text, c.expected) << c.version.value_or("none");
    EXPECT_EQ(region->modeler.acis.format_version, c.format_version) << c.version.value_or("none");
  }
}

// A group 3 continues the line of the group 1 before it: a SAT line longer than a group value is
// written in pieces.
TEST(ModelerReader, GroupThreeContinuesTheLineBeforeIt) {
  const std::string first(255, 'a');
  const std::string second(255, 'b');
  // Version 2 keeps text as it stands, so plain letters can be compared without encoding. Only a
  // new group 1 or the end of the text closes a line: the first one grows to 255 + 255 + 3 = 513
  // characters before its newline.
  RecordStream records({{70, "2"}, {1, first}, {3, second}, {3, "c #"}, {1, "next #"}});
  auto body = read_body(records.section);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->modeler.acis.sat_text, first + second + "c #\nnext #\n");
  EXPECT_EQ(body->modeler.acis.format_version, 2);
}

TEST(ModelerReader, GuidOnlyForSolids) {
  // A region record has the same modeler part as a solid but drops group 2. It also holds no text
  // at all here, which still yields an entity, with an empty sat_text.
  RecordStream region_records({{2, "{guid}"}, {370, "-3"}});
  auto region = read_region(region_records.section);
  ASSERT_TRUE(region);
  EXPECT_TRUE(region->modeler.modeler_guid.empty());
  EXPECT_EQ(region->common.line_weight, LineWeight::default_weight());
  EXPECT_TRUE(region->modeler.acis.sat_text.empty());

  // Passing false leaves out the next record, so the end of the stream closes this one.
  RecordStream solid_records({{2, "{guid}"}}, false);
  auto solid = read_solid3d(solid_records.section);
  ASSERT_TRUE(solid);
  EXPECT_EQ(solid->modeler.modeler_guid, "{guid}");
}

// --- LIGHT ------------------------------------------------------------------------------------------

Light read_light_pairs(const RecordStream::Pairs& pairs) {
  RecordStream records(pairs);
  auto light = read_light(records.section);
  // A fatal ASSERT only works in a function returning void, so a failed read is recorded here and
  // an empty Light is returned for the caller to go on with.
  EXPECT_TRUE(light.has_value());
  records.expect_next_record();
  return light ? std::move(*light) : Light{};
}

TEST(LightReader, Defaults) {
  // No pairs at all: the reader meets the next record at once, and whatever it returns comes from
  // its defaults.
  Light light = read_light_pairs({});
  EXPECT_EQ(light.light_type, 2);
  EXPECT_EQ(light.intensity, 1.0);
  EXPECT_EQ(light.color, Color::index(7));
  EXPECT_EQ(light.version, 1);
  EXPECT_TRUE(light.status);
  EXPECT_FALSE(light.extended_properties);
  EXPECT_FALSE(light.common.extra().proxy_graphics);
}

TEST(LightReader, LayerColourAndLineWeightOfTheEntity) {
  // 62 colours the entity and 63 the light itself. The two must not overwrite each other.
  Light light = read_light_pairs({{8, "Lights"}, {62, "3"}, {370, "35"}, {63, "5"}});
  EXPECT_EQ(light.common.layer, "Lights");
  EXPECT_EQ(light.common.color, Color::index(3));
  EXPECT_EQ(light.common.line_weight, LineWeight::from_number(35));
  EXPECT_EQ(light.color, Color::index(5));
}

TEST(LightReader, ValuesBeforeTheExtendedPart) {
  Light light = read_light_pairs({{100, "AcDbLight"}, {90, "1"},   {1, "Spot A"}, {70, "3"},    {290, "0"},
                                  {40, "5.4"},        {10, "1"},   {20, "2"},     {30, "3"},    {11, "4"},
                                  {21, "5"},          {41, "1.0"}, {42, "10.0"},  {50, "45.0"}, {51, "50.0"},
                                  {72, "2"},          {73, "1"},   {91, "256"},   {280, "1"},   {291, "1"},
                                  {292, "1"},         {293, "1"}});
  EXPECT_EQ(light.name, "Spot A");
  EXPECT_EQ(light.light_type, 3);
  EXPECT_FALSE(light.status);
  EXPECT_EQ(light.intensity, 5.4);
  EXPECT_EQ(light.position, (Vector3{1, 2, 3}));
  // No group 31 is given, so z is 0.
  EXPECT_EQ(light.target, (Vector3{4, 5, 0}));
  EXPECT_EQ(light.attenuation_start, 1.0);
  EXPECT_EQ(light.attenuation_end, 10.0);
  EXPECT_EQ(light.hotspot_angle, 45.0);
  EXPECT_EQ(light.falloff_angle, 50.0);
  EXPECT_EQ(light.attenuation_type, 2);
  EXPECT_EQ(light.shadow_type, 1);
  EXPECT_EQ(light.shadow_map_size, 256);
  EXPECT_EQ(light.shadow_softness, 1);
  EXPECT_TRUE(light.plot_glyph);
  EXPECT_TRUE(light.use_attenuation_limits);
  EXPECT_TRUE(light.cast_shadows);
}

TEST(LightReader, ColourAndFlagRules) {
  struct Case {
    RecordStream::Pairs pairs;
    Color color;
    bool status;
    std::uint8_t softness;
  };
  // Of 63 and 421 the later one wins, whichever it is. 421 holds packed RGB, so 255 is 0x0000FF,
  // pure blue. An unreadable 63 gives by-layer, not the default index 7, and an unreadable 421
  // gives black. The softness is clamped to one byte: 300 becomes 255 and -5 becomes 0.
  const Case cases[] = {
      {{{63, "1"}, {421, "255"}}, Color::rgb(0, 0, 255), true, 0},
      {{{421, "255"}, {63, "1"}}, Color::index(1), true, 0},
      {{{63, "red"}}, Color::by_layer(), true, 0},
      {{{421, "x"}}, Color::rgb(0, 0, 0), true, 0},
      {{{290, "1"}, {280, "300"}}, Color::index(7), true, 255},
      {{{290, "0"}, {280, "-5"}}, Color::index(7), false, 0},
      {{{290, "yes"}, {280, "x"}}, Color::index(7), false, 0},
  };
  for (const auto& c : cases) {
    Light light = read_light_pairs(c.pairs);
    EXPECT_EQ(light.color, c.color);
    EXPECT_EQ(light.status, c.status);
    EXPECT_EQ(light.shadow_softness, c.softness);
  }
}

TEST(LightReader, ExtendedPartAfter295) {
  // Codes 1, 40, 63, 90, 280 and 290 belong to the light itself only before group 295. After it,
  // the same codes go to the extended properties or are dropped, so intensity stays 3.0 although a
  // second 40 follows.
  Light light = read_light_pairs({{40, "3.0"},
                                  {1, "Name"},
                                  {295, "1"},
                                  {40, "2.5"},
                                  {41, "bad"},
                                  {1, "Other"},
                                  {300, "web.ies"},
                                  {43, "0.5"},
                                  {53, "0.25"},
                                  {63, "2"},
                                  {46, "7"},
                                  {49, "9"},
                                  {50, "11"},
                                  {52, "12"},
                                  {53, "13"},
                                  {54, "14"},
                                  {70, "4"},
                                  {77, "70000"},
                                  {290, "1"},
                                  {90, "99"},
                                  {280, "3"}});
  EXPECT_TRUE(light.has_extended_properties);
  EXPECT_EQ(light.intensity, 3.0);
  EXPECT_EQ(light.name, "Name");
  EXPECT_EQ(light.version, 1);
  EXPECT_EQ(light.shadow_softness, 0);
  EXPECT_EQ(light.color, Color::index(7));
  ASSERT_TRUE(light.extended_properties);
  const auto& p = *light.extended_properties;
  // "bad" under 41 counts as 0.0 in the second slot and does not disturb the others.
  EXPECT_EQ(p.values_40, (std::array<double, 3>{2.5, 0.0, 0.0}));
  EXPECT_EQ(p.file_name, "web.ies");
  // 43, 53 and 63 are x, y and z here, which is why the 63 leaves the light's colour at 7.
  EXPECT_EQ(p.vector, (Vector3{0.5, 0.25, 2}));
  // The slot is the code minus 46: 46 fills slot 0 and 49 slot 3, with zeros for the codes not
  // given.
  EXPECT_EQ(p.values_46, (std::array<double, 4>{7, 0, 0, 9}));
  // The second 53 is the real of its slot, not the vector's y again.
  EXPECT_EQ(p.values_50, (std::array<double, 5>{11, 0, 12, 13, 14}));
  EXPECT_EQ(p.values_70[0], 4);
  // 77 belongs to slot 7, but its value 70000 is not taken over and the slot holds 0.
  EXPECT_EQ(p.values_70[7], 0);
  EXPECT_TRUE(p.flag);
  EXPECT_TRUE(light.status);
}

TEST(LightReader, ProxyGraphicsOfTheEntitySubclass) {
  struct Case {
    RecordStream::Pairs pairs;
    std::optional<std::vector<std::uint8_t>> expected;
  };
  // 92 or 160 gives the byte count and 310 the bytes. Surplus bytes are cut, so three bytes under
  // a count of 2 leave 0A 0B, while too few are kept as they are. Under AcDbLight the same codes
  // give no graphics at all.
  const Case cases[] = {
      {{{100, "AcDbEntity"}, {92, "2"}, {310, "0A0B0C"}}, std::vector<std::uint8_t>{0x0A, 0x0B}},
      {{{100, "AcDbEntity"}, {160, "8"}, {310, "0800000000000000"}}, std::vector<std::uint8_t>{8, 0, 0, 0, 0, 0, 0, 0}},
      {{{100, "AcDbEntity"}, {160, "8"}, {310, "01"}}, std::vector<std::uint8_t>{1}},
      {{{100, "AcDbLight"}, {92, "2"}, {310, "0A0B0C"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    Light light = read_light_pairs(c.pairs);
    if (c.expected) {
      ASSERT_TRUE(light.common.extra().proxy_graphics);
      EXPECT_EQ(*light.common.extra().proxy_graphics, *c.expected);
    } else {
      EXPECT_FALSE(light.common.extra().proxy_graphics);
    }
  }
}

}  // namespace
}  // namespace zaruziru
