// The rules every entity reader shares, and the ENTITIES section's name dispatch.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "../support/record_reads.hpp"
#include "zaruziru/io/dxf/reader/entities/core_entity_readers.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"

namespace zaruziru::entity_test {

using namespace test_support;
namespace {

using namespace entity_reading;

// --- Colour, line weight and value kinds ------------------------------------------------------

struct ColorCase {
  // The group's value as it would stand in the file. Keeping it as text lets a case hold values
  // that are no integer at all, such as "abc".
  const char* text;
  Color expected;
};

// The colour the first 62 pair sets in each case. No accepted case below expects index 42, so
// finding it in the result means the second pair was refused and not mapped by chance to the same
// colour.
constexpr Color kUnchanged = Color::index(42);

// The number is mapped, not just stored: 0, 256 and 257 are special values, 300 lies above them
// and falls to index 7, and a negative number loses its sign. So "-5" gives 5, while "-300" gives
// 255 and not the 7 that "300" gives. "70000" is refused just as "1.5" and "abc" are, and leaves
// the earlier colour standing.
const ColorCase kColorCases[] = {
    {"0", Color::by_block()},   {"1", Color::index(1)},    {"255", Color::index(255)},
    {"256", Color::by_layer()}, {"257", Color::none()},    {"300", Color::index(7)},
    {"-5", Color::index(5)},    {"-300", Color::index(255)}, {"70000", kUnchanged},
    {"1.5", kUnchanged},        {"abc", kUnchanged},       {"+3", Color::index(3)},
};

TEST(SharedCodes, ColourRuleOfGroup62) {
  for (const auto& c : kColorCases) {
    // A colour set before by a first 62 pair shows whether the second one changed it.
    auto line = read_record_with(read_line, {{62, "42"}, {62, c.text}});
    // ASSERT ends the whole test here because the next line dereferences the result. The EXPECT
    // below lets the remaining cases run and prints the text that failed.
    ASSERT_TRUE(line);
    EXPECT_EQ(line->common.color, c.expected) << c.text;
  }
}

struct WeightCase {
  const char* text;
  LineWeight expected;
};

// The last two cases expect 13, the weight the first 370 pair sets in the test below. A refused
// value therefore keeps what was read before and does not fall back to a default. "40000" is
// refused like "x", although it is a number.
const WeightCase kWeightCases[] = {
    {"-1", LineWeight::by_layer()},       {"-2", LineWeight::by_block()},
    {"-3", LineWeight::default_weight()}, {"25", LineWeight::from_number(25)},
    {"0", LineWeight::from_number(0)},    {"40000", LineWeight::from_number(13)},
    {"x", LineWeight::from_number(13)},
};

TEST(SharedCodes, LineWeightRuleOfGroup370) {
  for (const auto& c : kWeightCases) {
    auto circle = read_record_with(read_circle, {{370, "13"}, {370, c.text}});
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->common.line_weight, c.expected) << c.text;
  }
}

TEST(SharedCodes, LayerTakesTheTextAsRead) {
  // The space and the mixed case must survive, since the layer is compared with the exact text.
  auto line = read_record_with(read_line, {{8, "Walls 2"}});
  EXPECT_EQ(line->common.layer.view(), "Walls 2");
}

TEST(SharedCodes, TrueColourAndIndexColourLaterPairWinsForPlainKinds) {
  // Both orders are checked because a fixed preference for one of the two groups would still pass
  // one of them. Group 420 packs the colour into one number: 65280 is 0x00FF00, hence rgb(0, 255,
  // 0), and 16711680 is 0xFF0000, which the later 62 replaces.
  auto later_index = read_record_with(read_circle, {{420, "16711680"}, {62, "3"}});
  EXPECT_EQ(later_index->common.color, Color::index(3));
  auto later_rgb = read_record_with(read_circle, {{62, "3"}, {420, "65280"}});
  EXPECT_EQ(later_rgb->common.color, Color::rgb(0, 255, 0));
}

struct RealCase {
  const char* text;
  double expected;
};

TEST(ValueKinds, RealFieldTakesOnlyANumber) {
  // The expected 1.0 for "abc" is the radius the circle keeps when the value is refused, so bad
  // text must not turn into 0. A whole number and an exponent are both accepted as reals: "1e3"
  // gives 1000.
  const RealCase cases[] = {{"2.5", 2.5}, {"3", 3.0}, {"abc", 1.0}, {"", 1.0}, {"1e3", 1000.0}};
  for (const auto& c : cases) {
    auto circle = read_record_with(read_circle, {{40, c.text}});
    EXPECT_EQ(circle->radius, c.expected) << c.text;
  }
}

TEST(ValueKinds, AnglesOfGroups50And51AreStoredInRadians) {
  auto arc = read_record_with(read_arc, {{50, "90"}, {51, "180"}});
  // The file holds degrees and the arc holds radians, so 90 becomes pi / 2. The conversion may
  // round, hence the comparison with a small tolerance.
  EXPECT_DOUBLE_EQ(arc->start_angle, std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(arc->end_angle, std::numbers::pi);
  auto point = read_record_with(read_point, {{50, "45"}});
  // The point is the exception to the radians rule: its group 50 stays in degrees, so 45 is stored
  // as 45.0 and compared exactly.
  EXPECT_EQ(point->x_axis_angle, 45.0);
}

// --- Points -----------------------------------------------------------------------------------

TEST(PointAccumulation, ZDefaultsToZeroAndAPointNeedsXAndY) {
  // The start point has x and y and gets z = 0. The end point has only its x from group 11, and
  // without a group 21 the whole point is dropped: the end stays (0, 0, 0) and does not become (4,
  // 0, 0).
  auto xy = read_record_with(read_line, {{10, "1"}, {20, "2"}, {11, "4"}});
  EXPECT_EQ(xy->start, (Vector3{1, 2, 0}));
  EXPECT_EQ(xy->end, (Vector3{0, 0, 0}));
}

TEST(PointAccumulation, LaterValueOfAnAxisReplacesTheEarlier) {
  // The second group 10 replaces x alone. It does not start a new point, so y = 2 and z = 3 from
  // before remain and the result is (7, 2, 3).
  auto line = read_record_with(read_line, {{10, "1"}, {20, "2"}, {30, "3"}, {10, "7"}});
  EXPECT_EQ(line->start, (Vector3{7, 2, 3}));
}

TEST(PointAccumulation, NormalKeepsItsDefaultUnlessXAndYCame) {
  // A z of -1 alone must not flip the normal: without x and y the default (0, 0, 1) stays.
  auto only_z = read_record_with(read_circle, {{230, "-1"}});
  EXPECT_EQ(only_z->normal, (Vector3{0, 0, 1}));
  // Here x and y are both 0 and the normal is still taken. What counts is that the pairs came, not
  // that their values differ from zero.
  auto full = read_record_with(read_circle, {{210, "0"}, {220, "0"}, {230, "-1"}});
  EXPECT_EQ(full->normal, (Vector3{0, 0, -1}));
}

// --- The record loop --------------------------------------------------------------------------

TEST(RecordLoop, RecordEndingAtTheEndOfTheStreamKeepsWhatWasRead) {
  // No 0 pair closes this record, so the end of the stream has to finish it without an error.
  Snippet s({{10, "1"}, {20, "2"}});
  auto line = read_line(s.section);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->start, (Vector3{1, 2, 0}));
  EXPECT_EQ(s.next(), std::nullopt);
}

TEST(RecordLoop, ExtendedDataInTheMiddleOfTheRecordAndOwnCodesAfterIt) {
  // Group 1001 opens the extended data, and 1000 and 1070 belong to it. Group 11 leaves it again,
  // and from there the codes must reach the line and its common data as usual. A reader that took
  // 1001 as the end of the record would lose the end point and the layer.
  auto line = read_record_with(read_line, {{10, "1"},
                                           {20, "2"},
                                           {1001, "APP"},
                                           {1000, "note"},
                                           {1070, "5"},
                                           {11, "3"},
                                           {21, "4"},
                                           {8, "L"}});
  EXPECT_EQ(line->end, (Vector3{3, 4, 0}));
  EXPECT_EQ(line->common.layer.view(), "L");
  const auto& xdata = line->common.extra().extended_data;
  ASSERT_EQ(xdata.records.size(), 1u);
  EXPECT_EQ(xdata.records[0].application_name, "APP");
  // The two values are the 1000 and the 1070 pair. The 1001 pair gives the application name and is
  // not counted among them.
  EXPECT_EQ(xdata.records[0].values.size(), 2u);
}

TEST(RecordLoop, CodesNobodyTakesAreIgnored) {
  // The 1071 stands here without a 1001 before it. Like the other codes without a taker, it must
  // neither raise an error nor stop the reader from reaching the 10 and 20 that follow.
  auto line = read_record_with(read_line, {{999, "comment"}, {1071, "7"}, {100, "AcDbLine"}, {10, "1"}, {20, "1"}});
  EXPECT_EQ(line->start, (Vector3{1, 1, 0}));
}

TEST(RecordLoop, CommonCodesGoToTheCommonData) {
  // The meaning of 330 depends on where it stands: outside a 102 group it is the owner, between
  // "{ACAD_REACTORS" and "}" it is a reactor. The 33 inside the braces must not overwrite the
  // owner 1F. Handles are hexadecimal text.
  auto line = read_record_with(read_line, {{5, "2A"},
                                           {330, "1F"},
                                           {102, "{ACAD_REACTORS"},
                                           {330, "33"},
                                           {102, "}"},
                                           {102, "{OTHER_APP"},
                                           {10, "99"},
                                           {102, "}"},
                                           {6, "DASHED"},
                                           {48, "2.0"},
                                           {60, "1"},
                                           {67, "1"}});
  EXPECT_EQ(line->common.handle, Handle{0x2A});
  EXPECT_EQ(line->common.owner_handle, Handle{0x1F});
  EXPECT_EQ(line->common.extra().reactors, std::vector<Handle>{Handle{0x33}});
  EXPECT_EQ(line->start, (Vector3{}));  // the 10 inside the other application's group is skipped
  EXPECT_EQ(line->common.linetype.view(), "DASHED");
  EXPECT_EQ(line->common.linetype_scale, 2.0);
  EXPECT_TRUE(line->common.invisible);
  EXPECT_TRUE(line->common.in_paper_space());
}

TEST(RecordLoop, MalformedRecordIsDroppedWithANoteAndTheSectionGoesOn) {
  // The 91 and 10 pairs stand for the unread rest of a broken record. The LINE after it must stay
  // in the stream for the section loop.
  Snippet s({{91, "7"}, {10, "1"}, {0, "LINE"}});
  Document d;
  EntityReadContext context{s.section, d, "HATCH", RecordPlace::EntitiesSection};
  auto dropped = drop_malformed_record(context, "HATCH 2A is malformed");
  // The outcome has two levels: the call succeeds, but the entity inside is null. A caller can so
  // tell a dropped record, after which reading goes on, from an error that ends the section.
  ASSERT_TRUE(dropped);
  EXPECT_EQ(*dropped, nullptr);
  ASSERT_EQ(d.notifications.size(), 1u);
  EXPECT_EQ(d.notifications.entries()[0].kind, NotificationType::Warning);
  EXPECT_EQ(d.notifications.entries()[0].message, "HATCH 2A is malformed");
  // The skipping stops before the next 0 pair and does not consume it. If it did, the LINE would
  // be lost along with the broken record.
  EXPECT_EQ(s.next(), (std::pair<int, std::string>{0, "LINE"}));
}

TEST(RecordLoop, ReaderMayReadNestedPairsAndFail) {
  Snippet s({{10, "1"}, {300, "x"}, {0, "LINE"}});
  CommonEntityData common;
  int seen = 0;
  // The callback sees the pairs one by one and reports its own failure through the same result
  // type, which read_record has to hand on to its caller.
  auto done = read_record(s.section, common, [&](const DxfPair& pair) -> CadResult<bool> {
    ++seen;
    if (pair.raw_code == 300) return std::unexpected(CadError::parse("nested part failed"));
    return true;
  });
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message(), "Parse error: nested part failed");
  // One call for the 10 and one for the 300: the error ends the loop at once.
  EXPECT_EQ(seen, 2);
}

// --- Dispatch ---------------------------------------------------------------------------------

TEST(Dispatch, TableNamesAreExactAndUnique) {
  EXPECT_NE(find_entity_reader("LINE", RecordPlace::EntitiesSection), nullptr);
  // Names are compared byte for byte, so another case or a trailing blank is a different name.
  // That is why "Format" and "FORMAT" are both looked up below: one spelling would not cover the
  // other.
  EXPECT_EQ(find_entity_reader("line", RecordPlace::EntitiesSection), nullptr);
  EXPECT_EQ(find_entity_reader("LINE ", RecordPlace::EntitiesSection), nullptr);
  EXPECT_NE(find_entity_reader("Format", RecordPlace::EntitiesSection), nullptr);
  EXPECT_NE(find_entity_reader("FORMAT", RecordPlace::EntitiesSection), nullptr);
  EXPECT_EQ(find_entity_reader("Camera", RecordPlace::EntitiesSection), nullptr);
  // SEQEND has no reader, yet it does not become an unknown entity either. The section loop passes
  // over it, as FreeStandingSeqendAddsNothingAndNoNote shows.
  EXPECT_EQ(find_entity_reader("SEQEND", RecordPlace::EntitiesSection), nullptr);
  // Names valid in one place only.
  EXPECT_NE(find_entity_reader("LIGHT", RecordPlace::EntitiesSection), nullptr);
  // The place is part of the lookup. LIGHT is found among the entities but not in a block
  // definition, and SECTIONLINE is the other way round.
  EXPECT_EQ(find_entity_reader("LIGHT", RecordPlace::BlockDefinition), nullptr);
  EXPECT_EQ(find_entity_reader("PLANESURFACE", RecordPlace::BlockDefinition), nullptr);
  EXPECT_EQ(find_entity_reader("SECTIONLINE", RecordPlace::EntitiesSection), nullptr);
  EXPECT_NE(find_entity_reader("SECTIONLINE", RecordPlace::BlockDefinition), nullptr);
  // With no empty reader in the table, a null from find_entity_reader can only mean that the name
  // is not valid in that place.
  for (const auto& row : entity_dispatch_rows()) EXPECT_NE(row.reader, nullptr) << row.name;
}

struct KindCase {
  const char* name;
  EntityKind kind;
};

// Every name of the core kinds becomes its kind.
const KindCase kKindCases[] = {
    {"LINE", EntityKind::Line},
    {"3DLINE", EntityKind::Line},
    {"ARC", EntityKind::Arc},
    {"CIRCLE", EntityKind::Circle},
    {"POINT", EntityKind::Point},
    {"ELLIPSE", EntityKind::Ellipse},
    {"SPLINE", EntityKind::Spline},
    {"HELIX", EntityKind::Helix},
    {"RAY", EntityKind::Ray},
    {"XLINE", EntityKind::XLine},
    {"LWPOLYLINE", EntityKind::LwPolyline},
    {"POLYLINE", EntityKind::Polyline2D},
    {"TEXT", EntityKind::Text},
    {"MTEXT", EntityKind::MText},
    {"SHAPE", EntityKind::Shape},
    {"DIMENSION", EntityKind::Dimension},
    {"ARC_DIMENSION", EntityKind::Dimension},
    {"LARGE_RADIAL_DIMENSION", EntityKind::Dimension},
    {"SOLID", EntityKind::Solid},
    {"TRACE", EntityKind::Solid},
    {"3DFACE", EntityKind::Face3D},
    {"MESH", EntityKind::Mesh},
    {"MLINE", EntityKind::MLine},
    {"INSERT", EntityKind::Insert},
    {"ACDBVIEWREPBLOCKREFERENCE", EntityKind::Insert},
    {"ATTDEF", EntityKind::AttributeDefinition},
    {"ATTRIB", EntityKind::AttributeEntity},
    {"VIEWPORT", EntityKind::Viewport},
    {"line", EntityKind::UnknownEntity},
    {"endsec", EntityKind::UnknownEntity},
    {"VERTEX", EntityKind::UnknownEntity},
    {"Camera", EntityKind::UnknownEntity},
    {"wall", EntityKind::ExtendedEntity},
    {"Wall", EntityKind::ExtendedEntity},
    {"WALL", EntityKind::ExtendedEntity},
    {"acad_proxy_entity_wrapper", EntityKind::ExtendedEntity},
};

TEST(Dispatch, NamesBecomeTheirKinds) {
  for (const auto& c : kKindCases) {
    // Each name runs in a section of its own, so a record that is dropped or read twice shows up
    // in the list size and in the record count.
    auto read = read_section_pairs({{0, c.name}, {8, "L"}, {0, "ENDSEC"}});
    ASSERT_TRUE(read.result) << c.name;
    auto list = entities_of(read.document);
    ASSERT_EQ(list.size(), 1u) << c.name;
    EXPECT_EQ(list[0]->kind(), c.kind) << c.name;
    EXPECT_EQ(read.records, 1u) << c.name;
  }
}

TEST(Dispatch, TraceIsASolidWithTheTraceFlag) {
  // The SOLID comes straight after the TRACE to show that the flag follows the record's own name
  // and does not carry over from the record before.
  auto read = read_section_pairs({{0, "TRACE"}, {10, "1"}, {20, "1"}, {0, "SOLID"}, {0, "ENDSEC"}});
  auto list = entities_of(read.document);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[0]->get_if<Solid>()->trace);
  EXPECT_FALSE(list[1]->get_if<Solid>()->trace);
}

TEST(Dispatch, UnknownNameIsKeptWithANotification) {
  auto read = read_section_pairs({{0, "line"}, {10, "1.0"}, {0, "ENDSEC"}});
  const auto& notes = read.document.notifications.entries();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].kind, NotificationType::NotImplemented);
  EXPECT_EQ(notes[0].message, "Entity not supported, read as UnknownEntity: line");
  const auto& unknown = only_entity<UnknownEntity>(read.document);
  EXPECT_EQ(unknown.dxf_name, "line");
}

TEST(Dispatch, LowerCaseEndsecDoesNotEndTheSection) {
  // Only the upper-case ENDSEC closes the section. The lower-case one becomes an unknown entity
  // and the LINE after it is still read, while the CIRCLE behind the real end is not: two
  // entities, not three.
  auto read = read_section_pairs({{0, "endsec"}, {0, "LINE"}, {0, "ENDSEC"}, {0, "CIRCLE"}});
  ASSERT_TRUE(read.result);
  auto list = entities_of(read.document);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->get_if<UnknownEntity>()->dxf_name, "endsec");
  EXPECT_TRUE(list[1]->is<Line>());
}

// A section that lost its ENDSEC ends where the next section starts (a SECTION record with a name
// after it) or where the file's EOF record stands: what follows is no entity of it. Before, every
// record of the next section was taken as an unknown entity.
TEST(Dispatch, SectionWithoutEndsecEndsWhereTheNextSectionStarts) {
  auto read = read_section_pairs({{0, "LINE"}, {0, "SECTION"}, {2, "OBJECTS"}, {0, "DICTIONARY"}, {0, "ENDSEC"},
                                  {0, "EOF"}});
  ASSERT_TRUE(read.result);
  auto list = entities_of(read.document);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0]->is<Line>());
  EXPECT_EQ(read.records, 1u);
}

TEST(Dispatch, EndOfStreamWithoutEndsecIsSuccess) {
  struct Case {
    PairList pairs;
    std::size_t entities;
  };
  // In the first case the EOF record ends the section and is not counted as an entity. In the
  // second the stream just runs out, and the CIRCLE, which has nothing after it, must still be
  // added.
  for (const Case& c : {Case{{{0, "LINE"}, {0, "EOF"}}, 1}, Case{{{0, "LINE"}, {0, "CIRCLE"}}, 2}}) {
    auto read = read_section_pairs(c.pairs);
    ASSERT_TRUE(read.result);
    EXPECT_EQ(entities_of(read.document).size(), c.entities);
  }
}

// A SECTION record with no name after it starts no section: it stays a record of the section.
TEST(Dispatch, ASectionRecordWithoutANameIsARecordOfTheSection) {
  auto read = read_section_pairs({{0, "LINE"}, {0, "SECTION"}, {8, "0"}, {0, "ENDSEC"}});
  ASSERT_TRUE(read.result);
  auto list = entities_of(read.document);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]->get_if<UnknownEntity>()->dxf_name, "SECTION");
}

TEST(Dispatch, FreeStandingSeqendAddsNothingAndNoNote) {
  auto read = read_section_pairs({{0, "SEQEND"}, {5, "2A"}, {8, "0"}, {0, "LINE"}, {0, "ENDSEC"}});
  ASSERT_TRUE(read.result);
  // Unlike an unknown name, a SEQEND outside a polyline or insert leaves no note. Its 5 and 8
  // pairs are skipped with it.
  EXPECT_TRUE(read.document.notifications.empty());
  auto list = entities_of(read.document);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0]->is<Line>());
  EXPECT_EQ(read.records, 1u);
}

TEST(Dispatch, StrayPairsBeforeTheFirstRecordAreIgnored) {
  auto read = read_section_pairs({{5, "2A"}, {8, "X"}, {0, "LINE"}, {0, "ENDSEC"}});
  const auto& line = only_entity<Line>(read.document);
  // The stray handle and layer must not stick to the first record: the LINE gets another handle
  // and stays on layer "0".
  EXPECT_NE(line.common.handle, Handle{0x2A});
  EXPECT_EQ(line.common.layer.view(), "0");
}

TEST(Dispatch, ErrorInTheTenthEntityKeepsTheNineBefore) {
  PairList pairs;
  // Nine complete LINE records with x from 0 to 8. The text added below opens a tenth and breaks
  // inside it.
  for (int i = 0; i < 9; ++i) {
    pairs.emplace_back(0, "LINE");
    pairs.emplace_back(10, std::to_string(i));
    pairs.emplace_back(20, "0");
  }
  // An extended-data string in a binary file would be checked; in text, a value that cannot be
  // decoded from the stream is the reliable error: a group code line that is not a number.
  std::string text = dxf_text(pairs) + "0\nLINE\nnot-a-code\n1\n0\nENDSEC\n";
  DxfTextReader reader(text);
  DxfSectionReader section(reader);
  Document document;
  auto result = read_dxf_entities(section, document);
  EXPECT_FALSE(result);
  // Entities enter the document as each record is finished, so an error does not undo the earlier
  // ones. The unfinished tenth is neither added nor counted.
  EXPECT_EQ(entities_of(document).size(), 9u);
  EXPECT_EQ(section.records, 9u);
}

TEST(Dispatch, RecordCountGrowsByEntitiesAdded) {
  auto read = read_section_pairs(
      {{0, "LINE"}, {0, "FOO"}, {0, "SEQEND"}, {0, "CIRCLE"}, {0, "ENDSEC"}});
  // LINE, FOO and CIRCLE count, since an unknown name is an entity too. SEQEND adds nothing and so
  // leaves the count at 3.
  EXPECT_EQ(read.records, 3u);
}

TEST(Dispatch, EntitiesGetHandlesAndModelSpaceOwner) {
  auto read = read_section_pairs({{0, "LINE"}, {0, "LINE"}, {5, "90"}, {0, "ENDSEC"}});
  auto list = entities_of(read.document);
  ASSERT_EQ(list.size(), 2u);
  // The first LINE has no group 5 and is given a handle, while the second keeps the 90 from the
  // file, read as hexadecimal.
  EXPECT_FALSE(list[0]->handle().is_null());
  EXPECT_EQ(list[1]->handle(), Handle{0x90});
  const BlockRecord* model = read.document.block_records.get("*Model_Space");
  ASSERT_NE(model, nullptr);
  // The record names no owner through group 330, so it is given the model space block record.
  EXPECT_EQ(list[0]->common.owner_handle, model->handle);
}

// --- Unknown and foreign-class records ----------------------------------------------------------

TEST(UnknownRecords, LeftOverPairsAreKeptAsRead) {
  // The lambda supplies the record name, because the 0 pair that carries it is not among the pairs
  // read here.
  auto unknown = read_record_with([](DxfSectionReader& s) { return read_unknown_entity(s, "FOO"); },
                                  {{5, "2A"}, {8, "WALLS"}, {10, "1.0"}, {62, "3"}});
  EXPECT_EQ(unknown->dxf_name, "FOO");
  EXPECT_EQ(unknown->common.handle, Handle{0x2A});
  // For an unknown record the layer and colour pairs are not applied: the entity keeps layer "0"
  // and the by-layer colour, and 8 and 62 appear in the raw list instead. Group 5 was taken as the
  // handle and is therefore missing from that list.
  EXPECT_EQ(unknown->common.layer.view(), "0");
  EXPECT_EQ(unknown->common.color, Color::by_layer());
  ASSERT_TRUE(unknown->raw_pairs);
  EXPECT_EQ(*unknown->raw_pairs,
            (std::vector<std::pair<std::int32_t, std::string>>{{8, "WALLS"}, {10, "1.0"}, {62, "3"}}));
}

TEST(UnknownRecords, OnlyCommonCodesGiveNoList) {
  auto unknown = read_record_with([](DxfSectionReader& s) { return read_unknown_entity(s, "Foo"); },
                                  {{5, "2A"}, {330, "1F"}, {102, "{ACAD_XDICTIONARY"}, {360, "77"}, {102, "}"}});
  EXPECT_EQ(unknown->dxf_name, "Foo");
  // The handle, the owner and the whole dictionary group are used up as common data. With nothing
  // left over, the list is absent and not merely empty.
  EXPECT_FALSE(unknown->raw_pairs);
  EXPECT_EQ(unknown->common.extra().xdictionary_handle, Handle{0x77});
}

TEST(ForeignClasses, MarkersDecideWhatIsCommonData) {
  // The 100 markers split the record. Up to "AcDbWall" the pairs are common data; after it they
  // belong to the class. So the first 5 is the handle, and the second, "99", becomes a payload
  // entry and must not overwrite 2A.
  auto e = read_record_with([](DxfSectionReader& s) { return read_class_group_entity(s, "wall"); },
                            {{5, "2A"},
                             {8, "Walls"},
                             {62, "1.5"},
                             {370, "25"},
                             {100, "AcDbEntity"},
                             {330, "1F"},
                             {100, "AcDbWall"},
                             {5, "99"},
                             {40, "2.5"},
                             {1001, "APP"}});
  EXPECT_EQ(e->common.handle, Handle{0x2A});
  EXPECT_EQ(e->common.owner_handle, Handle{0x1F});
  EXPECT_EQ(e->common.layer.view(), "Walls");
  // "1.5" is refused as a colour here too, which leaves the by-layer default.
  EXPECT_EQ(e->common.color, Color::by_layer());
  EXPECT_EQ(e->common.line_weight, LineWeight::from_number(25));
  const auto& data = std::get<RegisteredClassData>(e->data);
  EXPECT_EQ(data.payload.first_name, "wall");
  // The second name differs from the "AcDbWall" marker in the record, so it must not be copied
  // from there.
  EXPECT_EQ(data.payload.second_name, "PtDbWall");
  EXPECT_EQ(data.payload.data.data_flag, 1);
  EXPECT_TRUE(data.payload.data.chunks.empty());
  EXPECT_TRUE(data.object_ids.empty());
  // The entries are the 5, the 40 and the 1001. The markers are not entries themselves, but the
  // entry after "AcDbWall" carries that text. The 1001 stays an ordinary entry here and opens no
  // extended data.
  ASSERT_EQ(data.payload.entries.size(), 3u);
  EXPECT_EQ(data.payload.entries[0].group_code, 5);
  EXPECT_EQ(data.payload.entries[0].text, "AcDbWall");
  EXPECT_EQ(data.payload.entries[0].value, RegisteredClassValue(std::string("99")));
  // The value's type follows the group code: 40 is stored as the real 2.5, while the 5 above stays
  // text.
  EXPECT_EQ(data.payload.entries[1].value, RegisteredClassValue(2.5));
  EXPECT_EQ(data.payload.entries[2].group_code, 1001);
}

TEST(ForeignClasses, RecordWithoutPairsHasNoValues) {
  auto read = read_section_pairs({{0, "MCSDBOBJECT"}, {0, "ENDSEC"}});
  const auto& e = only_entity<ExtendedEntity>(read.document);
  const auto& data = std::get<RegisteredClassData>(e.data);
  EXPECT_TRUE(data.payload.entries.empty());
  // The second name is filled in although the record has no pairs, so it must come from the record
  // name alone.
  EXPECT_EQ(data.payload.second_name, "mcsDbObject");
  EXPECT_TRUE(read.document.notifications.empty());
}

}  // namespace
}  // namespace zaruziru::entity_test
