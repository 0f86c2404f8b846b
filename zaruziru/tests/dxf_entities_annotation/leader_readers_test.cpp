/*
 * Runs the DXF readers for multileaders, leaders and tolerances on short records built from group
 * code and value pairs. Much of it concerns codes whose meaning depends on position: the subclass
 * marker seen last, an open context block or application group, or an earlier code that opened a
 * list item. The rest pins down defaults, accepted ranges and what becomes of incomplete points
 * and unreadable handles. The inside of the context block has its own tests; here it matters how
 * it hands over to the entity around it.
 */
#include <gtest/gtest.h>

#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "../support/record_reads.hpp"

namespace zaruziru {
namespace {

using test_support::dxf_text;
using test_support::EntityRecordRead;

// The closing 0/LINE pair gives the reader the start of another record to stop at.
std::string leader_record(std::initializer_list<std::pair<int, std::string_view>> pairs) {
  return dxf_text(pairs) + dxf_text({{0, "LINE"}});
}

// --- MULTILEADER -------------------------------------------------------------------------------------

TEST(MultiLeaderRead, ContextOnlyGivesTheDefaults) {
  // Code 300 hands the stream to the context reader and 301 hands it back. Between them, 40 sets
  // the content scale and 10 and 20 form a line vertex, so they must not reach the fields of the
  // entity itself. With nothing after 301, the remaining expectations are the defaults.
  EntityRecordRead r("MULTILEADER", leader_record({{100, "AcDbEntity"}, {8, "Notes"}, {100, "AcDbMLeader"}, {270, "2"},
                                         {300, "CONTEXT_DATA{"}, {40, "2"}, {302, "LEADER{"}, {304, "LEADER_LINE{"},
                                         {10, "1"}, {20, "2"}, {305, "}"}, {303, "}"}, {301, "}"}}));
  const MultiLeader& m = r.entity<MultiLeader>();
  EXPECT_EQ(m.common.layer.view(), "Notes");
  EXPECT_EQ(m.context.content_scale, 2.0);
  ASSERT_EQ(m.context.leaders.size(), 1u);
  EXPECT_EQ(m.context.leaders[0].lines.at(0).vertices, (std::vector<Vector3>{{1, 2, 0}}));
  EXPECT_EQ(m.leader_line_type, 1);
  EXPECT_EQ(m.leader_line_color, Color::by_block());
  EXPECT_TRUE(m.enable_landing);
  EXPECT_EQ(m.dogleg_length, 0.36);
  EXPECT_EQ(m.content_type, 2);
  EXPECT_EQ(m.block_content_scale, (Vector3{1, 1, 1}));
  EXPECT_EQ(m.value_44, 0.18);
  EXPECT_EQ(m.text_top_attachment, 9);
  // The reader has to see the 0 to know that the entity is over, but must leave that pair for
  // whoever reads the next record.
  EXPECT_EQ(r.snippet.next(), std::make_pair(0, std::string("LINE")));
}

TEST(MultiLeaderRead, MleaderNameReadsTheSame) {
  // Code 41 is a text height inside the context and the dogleg length outside it, so this also
  // shows that 301 ended the block.
  EntityRecordRead r("MLEADER", leader_record({{300, "CONTEXT_DATA{"}, {301, "}"}, {41, "1.5"}}));
  EXPECT_EQ(r.entity<MultiLeader>().dogleg_length, 1.5);
}

TEST(MultiLeaderRead, BlockAttributes) {
  // Before the AcDbMLeader marker 330 is the owner; after it each 330 opens a block attribute, and
  // 177, 44 and 302 fill the latest one. A 330 of 0 still opens an entry, with no handle, so the
  // list keeps its positions. Both 44 values belong to attributes, which is why value_44 stays at
  // its default 0.18.
  EntityRecordRead r("MULTILEADER", leader_record({{330, "5"}, {100, "AcDbMLeader"}, {330, "1A"}, {177, "2"}, {44, "3.5"},
                                         {302, "ABC"}, {330, "0"}, {330, "2B"}, {44, "1"}}));
  const MultiLeader& m = r.entity<MultiLeader>();
  EXPECT_EQ(m.common.owner_handle, Handle{5});
  ASSERT_EQ(m.block_attributes.size(), 3u);
  EXPECT_EQ(m.block_attributes[0], (MLeaderBlockAttribute{Handle{0x1A}, 2, 3.5, "ABC"}));
  EXPECT_EQ(m.block_attributes[1], (MLeaderBlockAttribute{std::nullopt, 0, 0.0, ""}));
  EXPECT_EQ(m.block_attributes[2], (MLeaderBlockAttribute{Handle{0x2B}, 0, 1.0, ""}));
  EXPECT_EQ(m.value_44, 0.18);
}

TEST(MultiLeaderRead, Arrowheads) {
  // Code 94 opens an arrowhead and 345 gives the latest one its handle. The first 345 has nothing
  // to attach to and is dropped. An index of 0 sets the second member to true, and a handle of 0
  // counts as none.
  EntityRecordRead r("MULTILEADER", leader_record({{345, "99"}, {94, "1"}, {345, "2F"}, {94, "2"}, {94, "0"}, {345, "0"}}));
  const MultiLeader& m = r.entity<MultiLeader>();
  EXPECT_EQ(m.arrowheads, (std::vector<MLeaderArrowhead>{
                              {1, false, Handle{0x2F}}, {2, false, std::nullopt}, {0, true, std::nullopt}}));
}

TEST(MultiLeaderRead, ColourCodes) {
  struct Case {
    const char* value;
    Color expected;
  };
  // The file holds signed 32-bit decimals, so a raw value with its high bit set appears negative.
  // For example, 0xC3000005 is 3271557125, and less 4294967296 that is -1023410171; the result is
  // index 5. 16711680 is 0xFF0000, plain red.
  const Case cases[] = {{"-1056964608", Color::by_block()},  // C1000000
                        {"-1023410171", Color::index(5)},    // C3000005
                        {"16711680", Color::rgb(255, 0, 0)},
                        {"0", Color::by_block()}};
  for (const auto& c : cases) {
    // There is no subclass marker in this record, and 92 is read as the text colour. Under
    // AcDbEntity it is a byte count instead.
    EntityRecordRead r("MULTILEADER", leader_record({{91, c.value}, {92, c.value}, {93, c.value}}));
    const MultiLeader& m = r.entity<MultiLeader>();
    EXPECT_EQ(m.leader_line_color, c.expected) << c.value;
    EXPECT_EQ(m.text_color, c.expected) << c.value;
    EXPECT_EQ(m.block_content_color, c.expected) << c.value;
  }
}

TEST(MultiLeaderRead, SmallIntegerRules) {
  struct Case {
    int code;
    const char* value;
    std::int16_t MultiLeader::*field;
    std::int16_t expected;
  };
  // Attachments accept 0 to 10 at the tested edges, and 11, 12 and -1 become 2. The fallback need
  // not be the default: content_type starts as 2, but an input of 3 gives 0. Code 178 keeps -7 as
  // it is, and text that is no number leaves version at 2.
  const Case cases[] = {
      {173, "11", &MultiLeader::text_left_attachment, 2},  {173, "-1", &MultiLeader::text_left_attachment, 2},
      {173, "4", &MultiLeader::text_left_attachment, 4},   {95, "10", &MultiLeader::text_right_attachment, 10},
      {272, "12", &MultiLeader::text_bottom_attachment, 2}, {273, "0", &MultiLeader::text_top_attachment, 0},
      {179, "5", &MultiLeader::text_attachment_point, 2},  {179, "3", &MultiLeader::text_attachment_point, 3},
      {170, "2", &MultiLeader::leader_line_type, 2},       {170, "7", &MultiLeader::leader_line_type, 1},
      {174, "0", &MultiLeader::text_angle_type, 0},        {172, "1", &MultiLeader::content_type, 1},
      {172, "3", &MultiLeader::content_type, 0},           {175, "2", &MultiLeader::text_alignment_type, 2},
      {176, "1", &MultiLeader::block_content_connection_type, 1},
      {176, "2", &MultiLeader::block_content_connection_type, 0},
      {271, "1", &MultiLeader::text_attachment_direction, 1}, {178, "-7", &MultiLeader::text_align_in_ipe, -7},
      {270, "x", &MultiLeader::version, 2},
  };
  for (const auto& c : cases) {
    EntityRecordRead r("MULTILEADER", leader_record({{c.code, c.value}}));
    // The member pointer lets one table cover many fields; a new record per row keeps the rows
    // independent.
    EXPECT_EQ(r.entity<MultiLeader>().*c.field, c.expected) << c.code << " = " << c.value;
  }
}

TEST(MultiLeaderRead, HandlesFlagsAndScale) {
  // A handle of 0 means different things by code: under 342 it leaves the optional empty, under
  // 344 it is stored as Handle{0}. A leading plus is accepted, so +2A is 0x2A.
  EntityRecordRead r("MULTILEADER", leader_record({{342, "0"}, {340, "XYZ"}, {341, "1F"}, {343, "+2A"}, {344, "0"},
                                         {290, "0"}, {293, "1"}, {295, "1"}, {171, "-2"}, {10, "2"}, {20, "3"},
                                         {43, "0.5"}, {45, "4"}, {90, "1024"}}));
  const MultiLeader& m = r.entity<MultiLeader>();
  EXPECT_FALSE(m.arrowhead.has_value());
  EXPECT_FALSE(m.leader_style.has_value());
  EXPECT_EQ(m.leader_line_type_handle, Handle{0x1F});
  EXPECT_EQ(m.text_style, Handle{0x2A});
  EXPECT_EQ(m.block_content, Handle{0});
  EXPECT_FALSE(m.enable_landing);
  EXPECT_TRUE(m.enable_annotation_scale);
  EXPECT_TRUE(m.flag_295);
  EXPECT_EQ(m.leader_line_weight, LineWeight::by_block());
  // Code 30 is missing, so z becomes 0 and does not keep the default of 1.
  EXPECT_EQ(m.block_content_scale, (Vector3{2, 3, 0}));
  EXPECT_EQ(m.block_content_rotation, 0.5);
  EXPECT_EQ(m.scale, 4.0);
  EXPECT_EQ(m.property_override_flags, 1024);
}

TEST(MultiLeaderRead, ProxyGraphicsUnderTheEntityMarker) {
  // Under AcDbEntity, 92 = 4 limits the five bytes of 310 to the first four. After the next marker
  // the same code is the text colour, here index 7.
  EntityRecordRead sized("MULTILEADER", leader_record({{100, "AcDbEntity"}, {92, "4"}, {310, "0102030405"},
                                             {100, "AcDbMLeader"}, {92, "7"}}));
  const MultiLeader& m = sized.entity<MultiLeader>();
  EXPECT_EQ(m.common.extra().proxy_graphics, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(m.text_color, Color::index(7));

  // Without a size the optional is set but holds no bytes. That differs from the third record,
  // where 310 comes under the other marker and the optional stays empty.
  EntityRecordRead unsized("MULTILEADER", leader_record({{100, "AcDbEntity"}, {310, "0102"}}));
  EXPECT_EQ(unsized.entity<MultiLeader>().common.extra().proxy_graphics, std::vector<std::uint8_t>{});

  EntityRecordRead none("MULTILEADER", leader_record({{100, "AcDbMLeader"}, {310, "0102"}}));
  EXPECT_FALSE(none.entity<MultiLeader>().common.extra().proxy_graphics.has_value());
}

TEST(MultiLeaderRead, ApplicationGroups) {
  // The group name decides who gets the pairs inside. Reactors collect 330 handles and skip the
  // unreadable one; an unknown group is passed over whole, so its code 8 does not change layer
  // "0".
  EntityRecordRead r("MULTILEADER", leader_record({{102, "{ACAD_REACTORS"}, {330, "1C"}, {330, "XYZ"}, {330, "1D"}, {102, "}"},
                                         {102, "{ACAD_XDICTIONARY"}, {360, "2E"}, {102, "}"},
                                         {102, "{OTHER"}, {8, "Hidden"}, {102, "}"}, {102, "not a group"}}));
  const MultiLeader& m = r.entity<MultiLeader>();
  EXPECT_EQ(m.common.extra().reactors, (std::vector<Handle>{Handle{0x1C}, Handle{0x1D}}));
  EXPECT_EQ(m.common.extra().xdictionary_handle, Handle{0x2E});
  EXPECT_EQ(m.common.layer.view(), "0");
}

TEST(MultiLeaderRead, ContextStreamErrorEndsTheRead) {
  // The x stands where a group code is due, inside the open context. The failure must pass through
  // the context reader to the result of the whole entity.
  EntityRecordRead r("MULTILEADER", dxf_text({{300, "CONTEXT_DATA{"}, {40, "1"}}) + "x\n1\n");
  EXPECT_FALSE(r.result.has_value());
}

// --- LEADER --------------------------------------------------------------------------------------------

TEST(LeaderRead, Vertices) {
  struct Case {
    const char* name;
    std::string pairs;
    std::vector<Vector3> vertices;
  };
  // A vertex counts once it has both x and y; z is optional and defaults to 0. A new 10 replaces
  // an x that got no y: 10 = 1, 10 = 2, 20 = 3 gives just (2, 3, 0). A y or z ahead of the first x
  // is ignored.
  const Case cases[] = {
      {"three full vertices", dxf_text({{10, "0"}, {20, "0"}, {30, "0"}, {10, "1"}, {20, "1"}, {30, "1"}, {10, "2"},
                                   {20, "2"}, {30, "2"}}),
       {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}},
      {"last vertex without y", dxf_text({{10, "0"}, {20, "0"}, {10, "1"}}), {{0, 0, 0}}},
      {"first x without y", dxf_text({{10, "1"}, {10, "2"}, {20, "3"}}), {{2, 3, 0}}},
      {"y before the first x", dxf_text({{20, "5"}, {30, "5"}, {10, "1"}, {20, "2"}}), {{1, 2, 0}}},
  };
  for (const auto& c : cases) {
    EntityRecordRead r("LEADER", c.pairs + dxf_text({{0, "LINE"}}));
    EXPECT_EQ(r.entity<Leader>().vertices, c.vertices) << c.name;
  }
}

TEST(LeaderRead, Values) {
  // Directions and offsets also need x and y. 211 and 221 give (0, 1, 0) without a z, but 213 or
  // 210 alone leaves the default in place.
  EntityRecordRead r("LEADER", leader_record({{8, "Dims"}, {62, "2"}, {370, "50"}, {3, "ISO"}, {40, "3.5"}, {41, "7"},
                                    {71, "0"}, {72, "2"}, {73, "7"}, {74, "1"}, {75, "1"}, {211, "0"}, {221, "1"},
                                    {212, "5"}, {222, "6"}, {232, "7"}, {213, "1"}, {210, "0"}, {340, "2A5"}}));
  const Leader& l = r.entity<Leader>();
  EXPECT_EQ(l.common.layer.view(), "Dims");
  EXPECT_EQ(l.common.color, Color::index(2));
  EXPECT_EQ(l.common.line_weight, LineWeight::from_number(50));
  EXPECT_EQ(l.dimension_style.view(), "ISO");
  EXPECT_EQ(l.text_height, 3.5);
  EXPECT_EQ(l.text_width, 7.0);
  EXPECT_FALSE(l.arrowhead_enabled);
  // Only the 1 used further down turns the spline path on among the tested values; 2 does not.
  EXPECT_FALSE(l.spline_path);
  // 7 is not an accepted type and gives 3, while 2 is kept in the second record.
  EXPECT_EQ(l.annotation_type, 3);
  EXPECT_TRUE(l.hookline_direction);
  EXPECT_TRUE(l.has_hookline);
  EXPECT_EQ(l.horizontal_direction, (Vector3{0, 1, 0}));
  EXPECT_EQ(l.block_offset, (Vector3{5, 6, 7}));
  EXPECT_EQ(l.annotation_offset, (Vector3{0, 0, 0}));  // no y
  EXPECT_EQ(l.normal, (Vector3{0, 0, 1}));             // no y
  EXPECT_EQ(l.annotation_handle, Handle{0x2A5});

  EntityRecordRead bad("LEADER", leader_record({{340, "G1"}, {72, "1"}, {73, "2"}}));
  // An unreadable handle ends up as Handle{0} here, not as an empty optional.
  EXPECT_EQ(bad.entity<Leader>().annotation_handle, Handle{0});
  EXPECT_TRUE(bad.entity<Leader>().spline_path);
  EXPECT_EQ(bad.entity<Leader>().annotation_type, 2);
  EXPECT_EQ(bad.entity<Leader>().horizontal_direction, (Vector3{1, 0, 0}));
}

// --- TOLERANCE -----------------------------------------------------------------------------------------

TEST(ToleranceRead, Values) {
  // The text must come through unchanged, with its braces, backslash and %% codes uninterpreted.
  EntityRecordRead r("TOLERANCE", leader_record({{8, "Gdt"}, {3, "Standard2"}, {1, "{\\Fgdt;j}%%v0.1"}, {10, "1"}, {20, "2"},
                                       {30, "3"}, {11, "0"}, {21, "1"}}));
  const Tolerance& t = r.entity<Tolerance>();
  EXPECT_EQ(t.common.layer.view(), "Gdt");
  EXPECT_EQ(t.dimension_style.view(), "Standard2");
  EXPECT_EQ(t.text, "{\\Fgdt;j}%%v0.1");
  EXPECT_EQ(t.insertion_point, (Vector3{1, 2, 3}));
  EXPECT_EQ(t.x_direction, (Vector3{0, 1, 0}));

  // An x without a y is not enough to replace the default direction.
  EntityRecordRead plain("TOLERANCE", leader_record({{11, "0"}}));
  EXPECT_EQ(plain.entity<Tolerance>().x_direction, (Vector3{1, 0, 0}));
}

TEST(ToleranceRead, LineWeightIsRead) {
  EntityRecordRead r("TOLERANCE", leader_record({{370, "50"}}));
  EXPECT_EQ(r.entity<Tolerance>().common.line_weight, LineWeight::from_number(50));
  EntityRecordRead by_block("TOLERANCE", leader_record({{370, "-2"}}));
  EXPECT_EQ(by_block.entity<Tolerance>().common.line_weight, LineWeight::by_block());
}

}  // namespace
}  // namespace zaruziru
