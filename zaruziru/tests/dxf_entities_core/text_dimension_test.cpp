// TEXT, MTEXT, SHAPE and the dimension records.
#include <gtest/gtest.h>

#include <numbers>

#include "../support/record_reads.hpp"
#include "zaruziru/io/dxf/reader/entities/core_entity_readers.hpp"

namespace zaruziru::entity_test {

using namespace test_support;
namespace {

using namespace entity_reading;

// --- TEXT ---------------------------------------------------------------------------------------

TEST(Texts, TextValues) {
  // The second group 1 replaces the first, and its %%u code stays in the value undecoded. Group 3,
  // which MTEXT joins to its text, adds nothing to a TEXT.
  auto t = read_record_with(read_text, {{1, "first"},
                                        {1, "%%uSecond"},
                                        {3, "ignored"},
                                        {7, "Romans"},
                                        {10, "1"},
                                        {20, "2"},
                                        {40, "2.5"},
                                        {41, "0.9"},
                                        {50, "90"},
                                        {51, "15"},
                                        {39, "1"},
                                        {71, "2"},
                                        {210, "0"},
                                        {220, "0"},
                                        {230, "-1"}});
  EXPECT_EQ(t->value, "%%uSecond");
  EXPECT_EQ(t->style.view(), "Romans");
  // The record has no group 30, so z is 0 instead of the point being dropped.
  EXPECT_EQ(t->insertion_point, (Vector3{1, 2, 0}));
  EXPECT_EQ(t->height, 2.5);
  EXPECT_EQ(t->width_factor, 0.9);
  // Groups 50 and 51 hold degrees and the fields hold radians: 90 becomes pi/2 and 15 becomes
  // pi/12. The second is compared with EXPECT_DOUBLE_EQ, which allows a few units in the last
  // place for the rounding of the conversion.
  EXPECT_EQ(t->rotation, 1.5707963267948966);
  EXPECT_DOUBLE_EQ(t->oblique_angle, 0.2617993877991494);
  EXPECT_EQ(t->thickness, 1.0);
  EXPECT_EQ(t->generation_flags, 2);
  EXPECT_EQ(t->normal, (Vector3{0, 0, -1}));
}

// h and v are the values of groups 72 and 73 as the file writes them. The expected numbers are the
// alignments after the range check.
struct JustificationCase {
  const char* h;
  const char* v;
  int expected_h;
  int expected_v;
};

TEST(Texts, JustificationsOutsideTheirRangeAreZero) {
  // Horizontal values go up to 5 and vertical ones up to 3, so the pair 5 and 3 is kept as it
  // stands. The values 7, 4 and the negative ones become 0; they are not clamped to the nearest
  // end, which would turn 7 into 5.
  const JustificationCase cases[] = {{"7", "-1", 0, 0}, {"5", "3", 5, 3}, {"-2", "4", 0, 0}, {"1", "2", 1, 2}};
  for (const auto& c : cases) {
    auto t = read_record_with(read_text, {{72, c.h}, {73, c.v}});
    EXPECT_EQ(t->horizontal_alignment, c.expected_h) << c.h;
    EXPECT_EQ(t->vertical_alignment, c.expected_v) << c.v;
  }
}

// The point is optional. Group 11 without group 21 gives no point at all, not (3, 0, 0), so a
// caller can tell a missing alignment point from one on an axis. A missing z is no obstacle and
// counts as 0.
TEST(Texts, AlignmentPointNeedsXAndY) {
  EXPECT_EQ(read_record_with(read_text, {{11, "3"}, {21, "4"}})->alignment_point, (Vector3{3, 4, 0}));
  EXPECT_EQ(read_record_with(read_text, {{11, "3"}})->alignment_point, std::nullopt);
  EXPECT_EQ(read_record_with(read_text, {})->alignment_point, std::nullopt);
}

// --- MTEXT --------------------------------------------------------------------------------------

TEST(MTexts, TextChunksAreJoinedInOrder) {
  // DXF splits a long text into group 3 chunks and ends it with group 1, so the value is the
  // chunks put together: "abc" + "def" + "gh".
  EXPECT_EQ(read_record_with(read_mtext, {{3, "abc"}, {3, "def"}, {1, "gh"}})->value, "abcdefgh");
  // The order of the pairs decides, not their codes: a group 3 that comes after the group 1 is
  // still appended at the end.
  EXPECT_EQ(read_record_with(read_mtext, {{1, "x"}, {3, "y"}})->value, "xy");
  // Inline formatting codes stay in the value as written. The doubled backslashes are C++ escapes
  // for single ones in the file.
  EXPECT_EQ(read_record_with(read_mtext, {{1, "{\\fArial|b1;Bold}\\P"}})->value, "{\\fArial|b1;Bold}\\P");
}

TEST(MTexts, DirectionWinsOverTheRotation) {
  // Groups 11 and 21 give the direction (0, 1), whose angle is pi/2. It replaces the 30 degrees
  // read before it from group 50.
  auto up = read_record_with(read_mtext, {{50, "30"}, {11, "0"}, {21, "1"}});
  EXPECT_DOUBLE_EQ(up->rotation, std::numbers::pi / 2);
  // A direction of length zero has no angle, so it must not claim the rotation. The 30 degrees of
  // group 50 then count, converted to about 0.5236 radians.
  auto zero = read_record_with(read_mtext, {{11, "0"}, {21, "0"}, {50, "30"}});
  EXPECT_DOUBLE_EQ(zero->rotation, 30 * std::numbers::pi / 180);
}

TEST(MTexts, EnumerationsFallBackToOne) {
  // Attachment points run from 1 to 9. Both 0 and 12 become 1, while 9 shows that the upper end is
  // still accepted.
  const std::pair<const char*, int> attachments[] = {{"0", 1}, {"12", 1}, {"5", 5}, {"9", 9}};
  for (const auto& [text, expected] : attachments)
    EXPECT_EQ(read_record_with(read_mtext, {{71, text}})->attachment_point, expected) << text;
  // The accepted directions have gaps: 3 and 5 are kept, but the 4 between them falls back to 1. A
  // plain check of lower and upper bound would let the 4 through.
  const std::pair<const char*, int> directions[] = {{"4", 1}, {"3", 3}, {"5", 5}};
  for (const auto& [text, expected] : directions)
    EXPECT_EQ(read_record_with(read_mtext, {{72, text}})->drawing_direction, expected) << text;
  const std::pair<const char*, int> spacing[] = {{"2", 2}, {"1", 1}, {"3", 1}};
  for (const auto& [text, expected] : spacing)
    EXPECT_EQ(read_record_with(read_mtext, {{73, text}})->line_spacing_style, expected) << text;
}

TEST(MTexts, AnnotationHeight) {
  // A height of 0 means that none is defined, so the optional stays empty and does not hold 0.0.
  EXPECT_EQ(read_record_with(read_mtext, {{46, "0"}})->defined_height, std::nullopt);
  EXPECT_EQ(read_record_with(read_mtext, {{46, "2.5"}})->defined_height, 2.5);
  // The last group 46 decides, even when it is 0: it clears the 2.5 read before it.
  EXPECT_EQ(read_record_with(read_mtext, {{46, "2.5"}, {46, "0"}})->defined_height, std::nullopt);
}

// The order of the pairs is part of each case, because the background colour depends on which
// group comes last.
struct BackgroundCase {
  PairList pairs;
  Color expected;
};

TEST(MTexts, BackgroundColour) {
  // Group 63 is a colour index, with 0 for by block and 256 for by layer. Group 421 packs red,
  // green and blue into one number: 16711680 is 255 * 65536, so pure red, and 255 is pure blue.
  // The later of the two groups wins in either direction, and a value that is not a number, such
  // as "abc", leaves the colour read before it.
  const BackgroundCase cases[] = {
      {{{63, "256"}}, Color::by_layer()},
      {{{63, "0"}}, Color::by_block()},
      {{{63, "3"}}, Color::index(3)},
      {{{421, "16711680"}}, Color::rgb(255, 0, 0)},
      {{{63, "3"}, {63, "abc"}}, Color::index(3)},
      {{{421, "16711680"}, {63, "3"}}, Color::index(3)},
      {{{63, "3"}, {421, "255"}}, Color::rgb(0, 0, 255)},
  };
  for (const auto& c : cases) EXPECT_EQ(read_record_with(read_mtext, c.pairs)->background_color, c.expected);
}

// A record without group 41 has no reference rectangle (width 0): its paragraphs are not wrapped.
TEST(MTexts, AMissingWidthIsNoWidth) {
  EXPECT_EQ(read_record_with(read_mtext, {{1, "one two three"}, {40, "2.5"}})->rectangle_width, 0.0);
  EXPECT_EQ(read_record_with(read_mtext, {{1, "one two three"}, {41, "7.5"}})->rectangle_width, 7.5);
}

TEST(MTexts, MainRecordValues) {
  auto m = read_record_with(read_mtext, {{7, "Notes"},
                                         {10, "1"},
                                         {20, "2"},
                                         {30, "3"},
                                         {40, "0.5"},
                                         {41, "20"},
                                         {42, "18"},
                                         {43, "4"},
                                         {44, "1.5"},
                                         {45, "1.25"},
                                         {90, "3"},
                                         {441, "7"},
                                         {62, "5"}});
  EXPECT_EQ(m->style.view(), "Notes");
  EXPECT_EQ(m->insertion_point, (Vector3{1, 2, 3}));
  EXPECT_EQ(m->height, 0.5);
  EXPECT_EQ(m->rectangle_width, 20.0);
  EXPECT_EQ(m->horizontal_width, 18.0);
  EXPECT_EQ(m->vertical_height, 4.0);
  EXPECT_EQ(m->line_spacing_factor, 1.5);
  EXPECT_EQ(m->background_scale, 1.25);
  EXPECT_EQ(m->background_flags, 3);
  EXPECT_EQ(m->background_transparency, 7);
  // Group 62 is the colour of the entity itself and goes to the common data. It does not touch the
  // background, which takes its colour from groups 63 and 421.
  EXPECT_EQ(m->common.color, Color::index(5));
}

TEST(MTexts, ColumnBlockStopsAtExtendedData) {
  // Group 101 opens the column block, and from there the same codes mean other things: 71 is the
  // column type, 72 the count, 44 the width, 45 the gutter, and 73 and 74 are the two flags. The
  // block lasts until group 1001. The 71 before it still belongs to the main record.
  auto m = read_record_with(read_mtext, {{71, "5"},
                                         {101, "Embedded Object"},
                                         {70, "1"},
                                         {10, "9"},
                                         {71, "2"},
                                         {72, "3"},
                                         {44, "5.0"},
                                         {45, "1.0"},
                                         {46, "10.0"},
                                         {46, "12.0"},
                                         {73, "1"},
                                         {74, "0"},
                                         {1001, "APP"},
                                         {1000, "x"}});
  EXPECT_EQ(m->columns.type, 2);
  EXPECT_EQ(m->columns.count, 3);
  EXPECT_EQ(m->columns.width, 5.0);
  EXPECT_EQ(m->columns.gutter, 1.0);
  // In the block each group 46 adds one column height, in file order. In the main record the same
  // code sets the single defined height.
  EXPECT_EQ(m->columns.heights, (std::vector<double>{10.0, 12.0}));
  EXPECT_TRUE(m->columns.auto_height);
  EXPECT_FALSE(m->columns.flow_reversed);
  // The attachment point keeps the 5 from before the block; the 71 of 2 inside it went to the
  // column type.
  EXPECT_EQ(m->attachment_point, 5);
  // The group 10 of the block must not move the text, so the insertion point stays at the origin.
  // Likewise the 44 of 5.0 is a column width, and the line spacing factor below keeps its default
  // of 1.
  EXPECT_EQ(m->insertion_point, (Vector3{}));
  EXPECT_EQ(m->line_spacing_factor, 1.0);
  // The 1001 pair that ends the block is not lost: it starts the extended data, where APP and its
  // string make one record.
  EXPECT_EQ(m->common.extra().extended_data.records.size(), 1u);
}

TEST(MTexts, SecondColumnBlockReplacesTheFirst) {
  // Inside a block a 101 pair is one more pair of the block; a block after the extended data is new.
  auto one = read_record_with(read_mtext, {{101, "Embedded Object"}, {46, "1"}, {101, "Embedded Object"}, {44, "3"}});
  // The second 101 comes while the block is still open, so it resets nothing: the height 1 from
  // before it and the width 3 from after it end up in the same columns.
  EXPECT_EQ(one->columns.heights, (std::vector<double>{1}));
  EXPECT_EQ(one->columns.width, 3.0);
  auto two = read_record_with(read_mtext, {{101, "Embedded Object"},
                                           {46, "1"},
                                           {72, "2"},
                                           {1001, "APP"},
                                           {1000, "x"},
                                           {101, "Embedded Object"},
                                           {44, "3"}});
  // The extended data closed the first block, so the next 101 starts from default columns. The
  // height 1 and the count 2 are gone, and only the width of the second block is left.
  EXPECT_TRUE(two->columns.heights.empty());
  EXPECT_EQ(two->columns.count, 0);
  EXPECT_EQ(two->columns.width, 3.0);
}

// --- SHAPE --------------------------------------------------------------------------------------

TEST(Shapes, AnglesInRadiansAndDefaults) {
  auto s = read_record_with(read_shape, {{2, "BOX"}, {10, "1"}, {20, "1"}, {50, "90"}, {51, "15"}, {39, "2"}});
  EXPECT_EQ(s->name.view(), "BOX");
  EXPECT_EQ(s->insertion_point, (Vector3{1, 1, 0}));
  EXPECT_EQ(s->rotation, 1.5707963267948966);
  EXPECT_DOUBLE_EQ(s->oblique_angle, 0.2617993877991494);
  // The record gives neither a size nor an x scale. Both default to 1, since 0 would shrink the
  // shape to nothing.
  EXPECT_EQ(s->size, 1.0);
  EXPECT_EQ(s->relative_x_scale, 1.0);
  EXPECT_EQ(s->thickness, 2.0);
}

// --- DIMENSION ----------------------------------------------------------------------------------

struct DimensionKindCase {
  // Null stands for a record without group 70, which is a different input from a group 70 of 0.
  const char* flags;
  // The position of the kind in the variant held by data. It depends on the order in which the
  // alternatives are declared and differs from the type number: type 0 is at position 1 and type 4
  // at position 2.
  std::size_t variant;
  std::uint8_t type;
};

TEST(Dimensions, KindFromTheLowBitsOfGroup70) {
  // The kind sits in the low bits and the higher ones are flags: 33 is 32 + 1 and 129 is 128 + 1,
  // so both are type 1, and 70 is 64 + 6, so type 6. The values 7 and 15 name no kind and are read
  // as type 0, like a missing group.
  const DimensionKindCase cases[] = {
      {nullptr, 1, 0}, {"0", 1, 0}, {"7", 1, 0}, {"15", 1, 0}, {"33", 0, 1}, {"129", 0, 1},
      {"2", 4, 2},     {"3", 3, 3}, {"4", 2, 4}, {"5", 5, 5},  {"70", 6, 6}, {"6", 6, 6},
  };
  for (const auto& c : cases) {
    // The subclass marker is the same in every case, yet the kinds differ: group 70 chooses the
    // kind, not the marker.
    PairList pairs{{100, "AcDbRotatedDimension"}};
    if (c.flags) pairs.emplace_back(70, c.flags);
    auto d = read_record_with(read_dimension, pairs);
    EXPECT_EQ(d->data.index(), c.variant) << (c.flags ? c.flags : "none");
    EXPECT_EQ(d->base().dimension_type, c.type) << (c.flags ? c.flags : "none");
  }
  // Bit 128 says that the user placed the text, and bit 64 marks an ordinate dimension along x. So
  // 70, which is 64 + 6, sets the x flag, and a plain 6 does not.
  EXPECT_TRUE(read_record_with(read_dimension, {{70, "129"}})->base().user_text_position);
  EXPECT_TRUE(read_record_with(read_dimension, {{70, "70"}})->get_kind<OrdinateDimension>()->ordinate_type_x);
  EXPECT_FALSE(read_record_with(read_dimension, {{70, "6"}})->get_kind<OrdinateDimension>()->ordinate_type_x);
}

TEST(Dimensions, BaseValues) {
  auto d = read_record_with(read_dimension, {{1, "<> mm"},
                                             {2, "*D12"},
                                             {3, "ISO-25"},
                                             {10, "1"},
                                             {20, "2"},
                                             {11, "3"},
                                             {21, "4"},
                                             {12, "8"},
                                             {42, "12.5"},
                                             {53, "90"},
                                             {44, "0.5"},
                                             {71, "3"},
                                             {8, "DIM"},
                                             {370, "18"}});
  const DimensionBase& b = d->base();
  EXPECT_EQ(b.text, "<> mm");
  EXPECT_EQ(b.block_name, "*D12");
  EXPECT_EQ(b.style.view(), "ISO-25");
  EXPECT_EQ(b.definition_point, (Vector3{1, 2, 0}));
  EXPECT_EQ(b.text_middle_point, (Vector3{3, 4, 0}));
  // Group 12 came without its group 22, so the point is not taken and stays at the origin.
  EXPECT_EQ(b.insertion_point, (Vector3{}));
  EXPECT_EQ(b.measurement, 12.5);
  EXPECT_EQ(b.text_rotation, 1.5707963267948966);
  EXPECT_EQ(b.scale, 0.5);
  // The 71 of 3 has no effect here: a DIMENSION keeps the attachment point 5. The ARC_DIMENSION
  // records further down do take theirs from group 71.
  EXPECT_EQ(b.attachment_point, 5);
  EXPECT_EQ(d->common.layer.view(), "DIM");
  EXPECT_EQ(d->common.line_weight, LineWeight::from_number(18));
  EXPECT_EQ(read_record_with(read_dimension, {{44, "1.0"}})->base().scale, 1.0);
}

TEST(Dimensions, IncompleteDefinitionPointStaysAtTheOrigin) {
  // An x of 5 without a y must not give (5, 0, 0). The copy of the point inside the kind follows
  // the same rule as the one in the base.
  auto d = read_record_with(read_dimension, {{10, "5"}, {70, "1"}});
  EXPECT_EQ(d->base().definition_point, (Vector3{}));
  EXPECT_EQ(d->get_kind<AlignedDimension>()->definition_point_copy, (Vector3{}));
}

TEST(Dimensions, KindFields) {
  // Without group 70 the record is a linear dimension. Groups 10 and 20 belong to the base, but
  // the kind holds a copy of that point, which is checked below.
  auto linear = read_record_with(read_dimension, {{10, "9"}, {20, "9"}, {13, "1"}, {23, "1"}, {14, "2"}, {24, "2"},
                                                  {50, "90"}, {52, "45"}});
  const auto* l = linear->get_kind<LinearDimension>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->first_point, (Vector3{1, 1, 0}));
  EXPECT_EQ(l->second_point, (Vector3{2, 2, 0}));
  EXPECT_EQ(l->definition_point_copy, (Vector3{9, 9, 0}));
  EXPECT_DOUBLE_EQ(l->rotation, std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(l->oblique_angle, std::numbers::pi / 4);

  // Both radial types share one layout: groups 15 and 25 are the chord point and group 40 the
  // leader length. The branch taken follows the kind that was read.
  for (const char* type : {"3", "4"}) {
    auto r = read_record_with(read_dimension, {{70, type}, {10, "1"}, {20, "1"}, {15, "3"}, {25, "1"}, {40, "2.5"}});
    if (const auto* k = r->get_kind<RadiusDimension>()) {
      EXPECT_EQ(k->leader_length, 2.5);
      EXPECT_EQ(k->chord_point, (Vector3{3, 1, 0}));
      EXPECT_EQ(k->center, (Vector3{1, 1, 0}));
    } else if (const auto* k = r->get_kind<DiameterDimension>()) {
      EXPECT_EQ(k->leader_length, 2.5);
      EXPECT_EQ(k->chord_point, (Vector3{3, 1, 0}));
    } else {
      // Without this branch a reader that returned some other kind would pass the loop with
      // nothing checked.
      ADD_FAILURE() << type;
    }
  }

  // The meaning of groups 15 and 25 changes with the kind: the chord point for types 3 and 4, a
  // point of the second line here, and the vertex of the angle for type 5 below. The arc point of
  // this kind comes from groups 16 and 26.
  auto angular = read_record_with(read_dimension, {{70, "2"}, {13, "1"}, {23, "0"}, {14, "2"}, {24, "0"}, {15, "0"},
                                                   {25, "1"}, {16, "5"}, {26, "5"}});
  const auto* a = angular->get_kind<Angular2LineDimension>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->arc_point, (Vector3{5, 5, 0}));
  EXPECT_EQ(a->second_line_point, (Vector3{0, 1, 0}));

  auto three = read_record_with(read_dimension, {{70, "5"}, {15, "7"}, {25, "8"}});
  EXPECT_EQ(three->get_kind<Angular3PointDimension>()->angle_vertex, (Vector3{7, 8, 0}));
}

TEST(Dimensions, TrueColourWinsWhateverTheOrder) {
  // Group 420 beats the index of group 62 whether it comes before or after it. This differs from
  // the MTEXT background, where the later group wins, so the two cannot share one rule.
  EXPECT_EQ(read_record_with(read_dimension, {{62, "1"}, {420, "16711680"}})->common.color, Color::rgb(255, 0, 0));
  EXPECT_EQ(read_record_with(read_dimension, {{420, "16711680"}, {62, "1"}})->common.color, Color::rgb(255, 0, 0));
  EXPECT_EQ(read_record_with(read_dimension, {{62, "1"}})->common.color, Color::index(1));
}

// Binds the record name, so that the reader for two kinds of record can be passed on like the
// readers that take only the section. The lambda keeps a view and not a copy of the characters, so
// the name must outlive it; string literals do.
auto read_arc_dimension(std::string_view name) {
  return [name](DxfSectionReader& s) { return read_arc_or_large_radial_dimension(s, name); };
}

TEST(ArcDimensions, CodesCountOnlyUnderTheirMarker) {
  // The lower case name still gives an arc dimension. The 40 and the text "outside" come before
  // any marker and are dropped. After that the last marker decides what a code means: under
  // AcDbDimension group 70 holds flags and 71 the attachment point, under AcDbArcDimension they
  // are the partial and the leader flag.
  auto d = read_record_with(read_arc_dimension("arc_dimension"), {{40, "9"},
                                                                  {1, "outside"},
                                                                  {100, "AcDbDimension"},
                                                                  {1, "inside"},
                                                                  {10, "1"},
                                                                  {20, "2"},
                                                                  {42, "3.5"},
                                                                  {70, "128"},
                                                                  {71, "10"},
                                                                  {72, "2"},
                                                                  {100, "AcDbArcDimension"},
                                                                  {13, "1"},
                                                                  {23, "0"},
                                                                  {15, "0"},
                                                                  {25, "0"},
                                                                  {17, "4"},
                                                                  {27, "4"},
                                                                  {40, "0.5"},
                                                                  {41, "x"},
                                                                  {70, "1"},
                                                                  {71, "1"}});
  const auto* k = d->get_kind<ArcDimension>();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->text, "inside");
  EXPECT_EQ(k->definition_point, (Vector3{1, 2, 0}));
  EXPECT_EQ(k->definition_point_copy, (Vector3{1, 2, 0}));
  EXPECT_EQ(k->measurement, 3.5);
  EXPECT_TRUE(k->user_text_position);
  // The 71 of 10 lies outside 1 to 9, so the default of 5 stays. The later 71 of 1 stands under
  // the other marker and sets has_leader instead.
  EXPECT_EQ(k->attachment_point, 5);
  EXPECT_EQ(k->line_spacing_style, 2);
  EXPECT_EQ(k->first_point, (Vector3{1, 0, 0}));
  EXPECT_EQ(k->leader_point2, (Vector3{4, 4, 0}));
  // The arc angles are taken as they are, without the conversion from degrees that the text
  // rotation gets. The end angle was "x", which is not a number, and stays 0.
  EXPECT_EQ(k->start_angle, 0.5);
  EXPECT_EQ(k->end_angle, 0.0);
  EXPECT_TRUE(k->is_partial);
  EXPECT_TRUE(k->has_leader);
  // The type comes from the record name. Group 70 was 128, whose low bits would have given type 0.
  EXPECT_EQ(k->dimension_type, 8);
}

TEST(ArcDimensions, AttachmentPointAndNormal) {
  // Both ends of the accepted range are kept as they are.
  for (const char* value : {"1", "9"}) {
    auto d = read_record_with(read_arc_dimension("ARC_DIMENSION"), {{100, "AcDbDimension"}, {71, value}});
    EXPECT_EQ(d->base().attachment_point, std::stoi(value));
  }
  // Each component is read by itself: the unreadable y and z keep their defaults, which gives the
  // usual normal (0, 0, 1). These records have no marker, so the normal, unlike the codes of the
  // kind, is read without one.
  auto d = read_record_with(read_arc_dimension("ARC_DIMENSION"), {{210, "0"}, {220, "x"}, {230, "y"}});
  EXPECT_EQ(d->base().normal, (Vector3{0, 0, 1}));
  auto flipped = read_record_with(read_arc_dimension("ARC_DIMENSION"), {{230, "-1"}});
  EXPECT_EQ(flipped->base().normal, (Vector3{0, 0, -1}));
}

TEST(ArcDimensions, LargeRadialKind) {
  // Under this marker groups 13, 14 and 15 are the override centre, the jog point and the chord
  // point, and group 40 is the jog angle, where an arc dimension has its start angle there. It too
  // is stored unconverted.
  auto d = read_record_with(read_arc_dimension("LARGE_RADIAL_DIMENSION"), {{100, "AcDbRadialDimensionLarge"},
                                                                           {13, "1"},
                                                                           {23, "1"},
                                                                           {14, "2"},
                                                                           {24, "2"},
                                                                           {15, "3"},
                                                                           {25, "3"},
                                                                           {40, "0.75"},
                                                                           {41, "9"}});
  const auto* k = d->get_kind<LargeRadialDimension>();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->override_center, (Vector3{1, 1, 0}));
  EXPECT_EQ(k->jog_point, (Vector3{2, 2, 0}));
  EXPECT_EQ(k->chord_point, (Vector3{3, 3, 0}));
  EXPECT_EQ(k->jog_angle, 0.75);
  EXPECT_EQ(k->dimension_type, 9);
}

// These dimensions show in the colour and weight they were drawn with.
TEST(ArcDimensions, ColourAndLineWeightAreRead) {
  // Colour, weight and layer are common to all entities and need no marker before them.
  auto d = read_record_with(read_arc_dimension("ARC_DIMENSION"), {{62, "3"}, {370, "25"}, {8, "D"}});
  EXPECT_EQ(d->common.color, Color::index(3));
  EXPECT_EQ(d->common.line_weight, LineWeight::from_number(25));
  EXPECT_EQ(d->common.layer.view(), "D");
  // The true colour comes first here and still wins over the later index, as it does for a
  // DIMENSION.
  auto rgb = read_record_with(read_arc_dimension("LARGE_RADIAL_DIMENSION"), {{420, "255"}, {62, "3"}});
  EXPECT_EQ(rgb->common.color, Color::rgb(0, 0, 255));
}

}  // namespace
}  // namespace zaruziru::entity_test
