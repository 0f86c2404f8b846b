/*
 * Checks how the DXF reader handles the data that records have in common: handles, common entity
 * codes, application groups in 102 pairs, and extended data from 1001 on. The fixture tests feed
 * pairs straight to read_common_entity_code, while others call the smaller helpers or run whole
 * files through read_dxf_bytes. A thread through them is where a group ends. The pair that ends an
 * unclosed group or extended data must still reach the next reader, or the following record would
 * be lost.
 */
#include <gtest/gtest.h>

#include "../support/dxf_snippets.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/dxf/reader/records/class_names.hpp"
#include "zaruziru/io/dxf/reader/records/common_entity_codes.hpp"
#include "zaruziru/io/dxf/reader/records/extended_data_reader.hpp"
#include "zaruziru/io/dxf/reader/records/group_values.hpp"

namespace zaruziru {
namespace {

using test_support::dxf_text;
using test_support::Snippet;

TEST(HandleRule, ParsesHandleTexts) {
  struct Case {
    const char* text;
    std::uint64_t value;
  };
  // Blanks around the text and a plus sign are accepted, while a minus sign, an empty text or a
  // foreign digit gives 0. The limit is the 64-bit value and not the digit count: seventeen digits
  // with a leading zero pass, but 1 followed by sixteen zeros overflows to 0.
  const Case cases[] = {
      {"1F", 0x1F}, {" 1f ", 0x1F}, {"+1F", 0x1F}, {"-1F", 0}, {"+", 0}, {"-", 0}, {"", 0}, {"1G", 0},
      {"0FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull}, {"10000000000000000", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_handle_text(c.text).value, c.value) << c.text;
  // The stricter parser does not trim, so callers with padded text need parse_handle_text.
  EXPECT_FALSE(Handle::from_hex_digits(" 1F").has_value());
}

// Shares one CommonEntityData and one note list between all feeds of a test. A second feed adds to
// what the first left, so a test that needs a fresh record must reset them itself.
struct CommonFixture : ::testing::Test {
  // Feeds every pair of the text to read_common_entity_code; pairs it refuses are collected.
  std::vector<int> feed(const std::string& text) {
    // The snippet is kept in the fixture, so the stream outlives the reader that feed creates on
    // it.
    stream = std::make_unique<Snippet>(text);
    DxfSectionReader reader(*stream->reader, &notes);
    std::vector<int> refused;
    for (;;) {
      auto next = reader.stream.read_pair();
      EXPECT_TRUE(next.has_value());
      // Stops at the end of the stream and also on an error. EXPECT_TRUE alone would carry on and
      // dereference a failed result.
      if (!next || !*next) break;
      auto taken = read_common_entity_code(reader, **next, common);
      EXPECT_TRUE(taken.has_value());
      // A refused pair is not an error: the code is left for the caller to interpret, as with
      // layer 8, colour index 62 and lineweight 370.
      if (taken && !*taken) refused.push_back((*next)->raw_code);
    }
    return refused;
  }
  std::unique_ptr<Snippet> stream;
  CommonEntityData common;
  NotificationList notes;
};

TEST_F(CommonFixture, TakesCommonCodesAndRefusesOthers) {
  // Bad values do not undo good ones: "XYZ" leaves handle 1A and "x" leaves scale 2.5. Any nonzero
  // 60 that fits hides the entity, and 67 with 0 leaves the space unset. The true colour 16744448
  // is 0xFF8000, thus red 255, green 128, blue 0.
  auto refused = feed(dxf_text({{5, "1A"}, {5, "XYZ"}, {8, "L"}, {62, "3"}, {6, "DASHED"}, {48, "2.5"}, {48, "x"},
                                {60, "2"}, {67, "0"}, {370, "25"}, {330, "1F"}, {420, "16744448"}, {430, "BOOK$C"}}));
  EXPECT_EQ(refused, (std::vector<int>{8, 62, 370}));
  EXPECT_EQ(common.handle.value, 0x1Au);
  EXPECT_EQ(common.linetype.view(), "DASHED");
  EXPECT_EQ(common.linetype_scale, 2.5);
  EXPECT_TRUE(common.invisible);
  EXPECT_FALSE(common.space.has_value());
  EXPECT_EQ(common.owner_handle.value, 0x1Fu);
  EXPECT_EQ(common.color, Color::rgb(255, 128, 0));
  EXPECT_EQ(common.extra().color_name, "BOOK$C");
}

// 70000 does not fit a 16-bit value, so it counts as unusable and the entity stays visible.
TEST_F(CommonFixture, InvisibleOutOfRangeAndPaperSpace) {
  feed(dxf_text({{60, "70000"}, {67, "1"}}));
  EXPECT_FALSE(common.invisible);
  EXPECT_EQ(common.space, 1);
}

TEST_F(CommonFixture, Transparency) {
  struct Case {
    std::uint32_t value;
    std::uint8_t expected;
  };
  // The low byte holds opacity and is turned round: 255 - 0x7F = 128, and 0xFF becomes 0. These
  // cases give the same rule for the top bytes 1, 2 and 3.
  const Case cases[] = {{0x020000FF, 0}, {0x02000000, 255}, {0x0300007F, 128}, {0x010000FF, 0}};
  for (const auto& c : cases) {
    feed(dxf_text({{440, std::to_string(static_cast<std::int32_t>(c.value))}}));
    EXPECT_EQ(common.transparency, c.expected) << c.value;
  }
}

// Handles fill the slots in the order they arrive. The fourth one is ignored and does not
// overwrite a slot.
TEST_F(CommonFixture, VisualStylesFillThreeSlots) {
  feed(dxf_text({{348, "A"}, {348, "B"}, {348, "C"}, {348, "D"}}));
  const auto& slots = common.extra().visual_style_handles;
  EXPECT_EQ(slots[0]->value, 0xAu);
  EXPECT_EQ(slots[1]->value, 0xBu);
  EXPECT_EQ(slots[2]->value, 0xCu);
}

TEST_F(CommonFixture, ApplicationGroups) {
  // The second dictionary group has no valid handle and clears the 2A set by the first. Among the
  // reactors only the unreadable "bzd" is skipped, and the contents of an unknown application's
  // group are passed over.
  feed(dxf_text({{102, "{ACAD_XDICTIONARY"}, {360, "2A"}, {102, "}"}, {102, "{ACAD_XDICTIONARY"}, {360, "ZZ"},
                 {102, "}"}, {102, "{ACAD_REACTORS"}, {330, "A"}, {330, "bzd"}, {330, "B"}, {102, "}"},
                 {102, "{MYAPP"}, {1, "x"}, {70, "1"}, {102, "}"}}));
  EXPECT_FALSE(common.extra().xdictionary_handle.has_value());
  EXPECT_EQ(common.extra().reactors, (std::vector<Handle>{Handle{0xA}, Handle{0xB}}));
  // A new reactor group replaces the earlier list, so only C remains. Its 102 and 330 pairs all
  // count as taken, and just the 8 is refused.
  auto refused = feed(dxf_text({{102, "{ACAD_REACTORS"}, {330, "C"}, {102, "}"}, {8, "0"}}));
  EXPECT_EQ(common.extra().reactors, (std::vector<Handle>{Handle{0xC}}));
  EXPECT_EQ(refused, (std::vector<int>{8}));
}

// A group left open must not swallow the next record: it ends at that record's group 0 pair, keeps
// what it read and leaves a note that names the record it belongs to.
TEST_F(CommonFixture, ApplicationGroupEndsAtTheNextRecord) {
  struct Case {
    const char* name;
    std::string group;
    std::vector<Handle> reactors;
    std::optional<Handle> xdictionary;
  };
  const Case cases[] = {
      {"reactors", dxf_text({{102, "{ACAD_REACTORS"}, {330, "A"}, {330, "B"}}), {Handle{0xA}, Handle{0xB}}, {}},
      {"extension_dictionary", dxf_text({{102, "{ACAD_XDICTIONARY"}, {360, "C"}}), {}, Handle{0xC}},
      {"other_application", dxf_text({{102, "{MYAPP"}, {1, "x"}, {102, "{NESTED"}}), {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without these resets the reactors or the dictionary of the previous case would still be
    // present, and the note count would grow.
    common = CommonEntityData{};
    notes = NotificationList{};
    auto refused = feed(dxf_text({{0, "CIRCLE"}, {5, "2A"}}) + c.group +
                        dxf_text({{0, "LINE"}, {5, "2B"}, {8, "L2"}}));
    // The second 0 shows that the pair which ended the group was given back to the stream. The
    // handle is 2B because both records write into the same CommonEntityData, while the note still
    // carries the name and handle of the record that left its group open.
    EXPECT_EQ(refused, (std::vector<int>{0, 0, 8}));
    EXPECT_EQ(common.handle, Handle{0x2B});
    EXPECT_EQ(common.extra().reactors, c.reactors);
    EXPECT_EQ(common.extra().xdictionary_handle, c.xdictionary);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes.entries()[0].kind, NotificationType::Warning);
    EXPECT_EQ(notes.entries()[0].message, "CIRCLE 2A: application group not closed before the next object");
  }
  // Closed groups and a stream that ends inside a group leave no note.
  notes = NotificationList{};
  feed(dxf_text({{102, "{ACAD_REACTORS"}, {330, "A"}, {102, "}"}, {102, "{ACAD_XDICTIONARY"}, {360, "C"}}));
  EXPECT_EQ(common.extra().xdictionary_handle, Handle{0xC});
  EXPECT_EQ(notes.size(), 0u);
}

// Runs the same rule through the complete reader, once in a table and once among entities. SECOND
// and the circle come right after an open group, so they exist only if the ending pair was not
// consumed.
TEST(ApplicationGroups, UnclosedGroupsKeepTheFollowingRecords) {
  const std::string text = dxf_text({
      {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {5, "2"}, {70, "2"},
      {0, "LAYER"}, {5, "10"}, {2, "FIRST"}, {70, "0"}, {102, "{ACAD_XDICTIONARY"}, {360, "11"},
      {0, "LAYER"}, {5, "12"}, {2, "SECOND"}, {70, "0"},
      {0, "ENDTAB"}, {0, "ENDSEC"},
      {0, "SECTION"}, {2, "ENTITIES"},
      {0, "LINE"}, {5, "20"}, {102, "{ACAD_REACTORS"}, {330, "1F"}, {8, "0"},
      {0, "CIRCLE"}, {5, "21"}, {8, "0"}, {40, "2.0"},
      {0, "ENDSEC"}, {0, "EOF"}});
  auto out = read_dxf_bytes(text);
  ASSERT_TRUE(out.has_value()) << out.error().message();
  const Document& d = out->document;
  EXPECT_TRUE(d.layers.contains("FIRST"));
  EXPECT_TRUE(d.layers.contains("SECOND"));
  // A table entry's dictionary is found through the document's map, keyed by the entry's handle,
  // and not on the entry itself.
  EXPECT_EQ(d.xdictionary_owners.at(Handle{0x10}), Handle{0x11});
  const auto* circle = d.get_entity_as<Circle>(Handle{0x21});
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->radius, 2.0);
  ASSERT_NE(d.get_entity(Handle{0x20}), nullptr);
  EXPECT_EQ(d.get_entity(Handle{0x20})->common.extra().reactors, std::vector<Handle>{Handle{0x1F}});
  std::vector<std::string> warnings;
  // Only warnings are compared, so notes of other kinds cannot disturb the check. They are listed
  // in file order.
  for (const auto& n : d.notifications.entries())
    if (n.kind == NotificationType::Warning) warnings.push_back(n.message);
  EXPECT_EQ(warnings, (std::vector<std::string>{"LAYER 10: application group not closed before the next object",
                                                "LINE 20: application group not closed before the next object"}));
}

// ACAD_TABLE and MULTILEADER read their groups inside their own readers; an open group ends there too.
TEST(ApplicationGroups, UnclosedGroupOfOwnReadersKeepsTheNextEntity) {
  for (const char* kind : {"ACAD_TABLE", "MULTILEADER"}) {
    const std::string text = dxf_text({
        {0, "SECTION"}, {2, "ENTITIES"},
        {0, kind}, {5, "30"}, {102, "{ACAD_REACTORS"}, {330, "1F"}, {8, "0"},
        {0, "CIRCLE"}, {5, "31"}, {8, "0"}, {40, "2.0"},
        {0, "ENDSEC"}, {0, "EOF"}});
    auto out = read_dxf_bytes(text);
    ASSERT_TRUE(out.has_value()) << kind << ": " << out.error().message();
    const Document& d = out->document;
    ASSERT_NE(d.get_entity(Handle{0x30}), nullptr) << kind;
    EXPECT_EQ(d.get_entity(Handle{0x30})->common.extra().reactors, std::vector<Handle>{Handle{0x1F}}) << kind;
    const auto* circle = d.get_entity_as<Circle>(Handle{0x31});
    ASSERT_NE(circle, nullptr) << kind;
    EXPECT_EQ(circle->radius, 2.0);
    bool noted = false;
    // Looks for this one warning among all notes, since these entities, cut short as they are, may
    // cause others.
    for (const auto& n : d.notifications.entries())
      noted |= n.kind == NotificationType::Warning &&
               n.message == std::string(kind) + " 30: application group not closed before the next object";
    EXPECT_TRUE(noted) << kind;
  }
}

// ACAD_TABLE and MULTILEADER close their groups only at a 102 whose trimmed text is "}"; a second
// reactor group adds to the first, and a dictionary group without a valid handle keeps the one set.
TEST(ApplicationGroups, OwnReadersCloseGroupsAtTheirBrace) {
  for (const char* kind : {"ACAD_TABLE", "MULTILEADER"}) {
    const std::string text = dxf_text({
        {0, "SECTION"}, {2, "ENTITIES"},
        {0, kind}, {5, "30"}, {102, "{ACAD_REACTORS"}, {330, "1A"}, {102, "{ACAD_XDICTIONARY"}, {330, "1B"},
        {102, " } "}, {102, "{ACAD_REACTORS"}, {330, "1C"}, {102, "}"},
        {102, "{ACAD_XDICTIONARY"}, {360, "2A"}, {102, "x"}, {360, "2B"}, {102, "}"},
        {102, "{ACAD_XDICTIONARY"}, {360, "zz"}, {102, "}"}, {8, "L"},
        {0, "ENDSEC"}, {0, "EOF"}});
    auto out = read_dxf_bytes(text);
    ASSERT_TRUE(out.has_value()) << kind << ": " << out.error().message();
    const AnyEntity* e = out->document.get_entity(Handle{0x30});
    ASSERT_NE(e, nullptr) << kind;
    EXPECT_EQ(e->common.extra().reactors, (std::vector<Handle>{Handle{0x1A}, Handle{0x1B}, Handle{0x1C}})) << kind;
    EXPECT_EQ(e->common.extra().xdictionary_handle, Handle{0x2B}) << kind;
    EXPECT_EQ(e->common.layer.view(), "L") << kind;
    EXPECT_EQ(out->document.notifications.size(), 0u) << kind;
  }
}

// The three coordinate pairs 1010, 1020 and 1030 become one point, so four data pairs give two
// values. The 0 that ends the data is seen again by the feed loop, which then refuses it.
TEST_F(CommonFixture, ExtendedDataEndsAtForeignCodeAndIsPushedBack) {
  auto refused = feed(dxf_text({{1001, "APP"}, {1010, "1.0"}, {1020, "2.0"}, {1030, "3.0"}, {1070, "7"}, {0, "LINE"}}));
  EXPECT_EQ(refused, (std::vector<int>{0}));
  const auto& records = common.extra().extended_data.records;
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].application_name, "APP");
  ASSERT_EQ(records[0].values.size(), 2u);
  EXPECT_EQ(*records[0].values[0].as_point(), (Vector3{1, 2, 3}));
  EXPECT_EQ(*records[0].values[1].as_int16(), 7);
}

// Calls the extended data reader directly. Here the ending pair is returned in the result, and it
// is empty when the stream ends first.
ExtendedDataResult read_xdata(const std::string& text) {
  Snippet stream(text);
  DxfSectionReader reader(*stream.reader);
  auto result = read_extended_data(reader);
  EXPECT_TRUE(result.has_value());
  // The ending pair may view the stream's bytes: keep only its code for the checks.
  if (result->ending) result->ending = DxfPair::from_text(result->ending->raw_code, result->ending->text());
  return std::move(*result);
}

// A point is stored only once its third coordinate arrives. The 1040 breaks off the unfinished one
// and is still read as a value of its own.
TEST(ExtendedData, PointWithoutZAddsNothing) {
  auto result = read_xdata(dxf_text({{1001, "A"}, {1011, "1.0"}, {1021, "2.0"}, {1040, "5.0"}}));
  ASSERT_EQ(result.data.records.size(), 1u);
  ASSERT_EQ(result.data.records[0].values.size(), 1u);
  EXPECT_EQ(result.data.records[0].values[0].kind, ExtendedDataKind::Real);
  EXPECT_FALSE(result.ending.has_value());
}

// 1050 lies between codes that are extended data but has no kind itself, so it ends the data just
// as a 0 would.
TEST(ExtendedData, EndsAtCodesOutsideTheKinds) {
  auto result = read_xdata(dxf_text({{1001, "A"}, {1050, "1.0"}}));
  ASSERT_TRUE(result.ending.has_value());
  EXPECT_EQ(result.ending->raw_code, 1050);
}

TEST(ExtendedData, ItemsOfEveryKind) {
  // Text before the first 1001 has no application to belong to and is lost. In the binary chunk
  // the digits go in twos: "0a" is 0A, "+F" is 0F, "zz" is skipped and the lone "1" is 01. The bad
  // handle and the 70000 that exceeds 16 bits are dropped, while 1071 holds it. That leaves nine
  // values.
  auto result = read_xdata(dxf_text({{1000, "lost"}, {1001, "A"}, {1000, " s "}, {1002, "{"}, {1003, "L"},
                                     {1004, "0a+Fzz1"}, {1005, "1F"}, {1005, "zz"}, {1041, "2"}, {1042, "3"},
                                     {1071, "70000"}, {1070, "70000"}, {1013, "1"}, {1023, "2"}, {1033, "3"},
                                     {1001, ""}, {0, "X"}}));
  // An empty application name still opens a record, which here has no values.
  ASSERT_EQ(result.data.records.size(), 2u);
  const auto& v = result.data.records[0].values;
  ASSERT_EQ(v.size(), 9u);
  EXPECT_EQ(*v[0].as_text(), " s ");
  EXPECT_EQ(v[1].kind, ExtendedDataKind::ControlString);
  EXPECT_EQ(v[2].kind, ExtendedDataKind::LayerName);
  EXPECT_EQ(*v[3].as_bytes(), (std::vector<std::uint8_t>{0x0A, 0x0F, 0x01}));
  EXPECT_EQ(v[4].as_handle()->value, 0x1Fu);
  EXPECT_EQ(v[5].kind, ExtendedDataKind::Distance);
  EXPECT_EQ(v[6].kind, ExtendedDataKind::ScaleFactor);
  EXPECT_EQ(*v[7].as_int32(), 70000);
  EXPECT_EQ(v[8].kind, ExtendedDataKind::WorldDirection);
  EXPECT_TRUE(result.data.records[1].values.empty());
  EXPECT_EQ(result.ending->raw_code, 0);
}

TEST(TableEntryCommon, AnnotativeFlag) {
  struct Case {
    std::string text;
    bool expected;
  };
  // The second 1070 decides: both lists begin with 1, and only the last number differs. A list
  // without numbers means not annotative.
  const Case cases[] = {
      {dxf_text({{1000, "AnnotativeData"}, {1002, "{"}, {1070, "1"}, {1070, "1"}, {1002, "}"}}), true},
      {dxf_text({{1000, "AnnotativeData"}, {1002, "{"}, {1070, "1"}, {1070, "0"}, {1002, "}"}}), false},
      {dxf_text({{1000, "AnnotativeData"}}), false},
  };
  for (const auto& c : cases) {
    Snippet stream(c.text + dxf_text({{0, "NEXT"}}));
    DxfSectionReader reader(*stream.reader);
    // The 1001 pair is passed in because the caller has already read it. The check on "NEXT" below
    // makes sure that the reader stops before the following record in all three cases.
    auto flag = read_table_entry_common(reader, DxfPair::from_text(1001, "AcadAnnotative"));
    ASSERT_TRUE(flag.has_value());
    EXPECT_EQ(*flag, c.expected);
    auto next = reader.stream.read_pair();
    EXPECT_EQ((*next)->value_text(), "NEXT");
  }
}

// The group code alone picks the stored type, and unusable text gives that type's zero and not an
// error. A byte keeps the low eight bits: 300 - 256 = 44. The chunk loses "G1", which is not
// hexadecimal, and text keeps its blanks.
TEST(GroupValue, TypesByValueKind) {
  auto byte = group_value_from_pair("AcDbX", DxfPair::from_text(280, "300"));
  EXPECT_EQ(std::get<std::uint8_t>(byte.value), 44);
  EXPECT_EQ(byte.text, "AcDbX");
  EXPECT_EQ(byte.group_code, 280);
  auto chunk = group_value_from_pair("", DxfPair::from_text(310, "0aFFG1"));
  EXPECT_EQ(std::get<std::vector<std::uint8_t>>(chunk.value), (std::vector<std::uint8_t>{0x0A, 0xFF}));
  auto handle = group_value_from_pair("", DxfPair::from_text(330, "zz"));
  EXPECT_EQ(std::get<Handle>(handle.value).value, 0u);
  auto text = group_value_from_pair("", DxfPair::from_text(1, " t "));
  EXPECT_EQ(std::get<std::string>(text.value), " t ");
  auto missing = group_value_from_pair("", DxfPair::from_text(40, "x"));
  EXPECT_EQ(std::get<double>(missing.value), 0.0);
}

// A lower-case name is found as well, and a name that is not known falls back to AcDbObject.
TEST(ClassName, ForUnknownRecords) {
  EXPECT_EQ(class_name_for_dxf_name("acad_proxy_entity_wrapper"), "AcDbProxyEntityWrapper");
  EXPECT_EQ(class_name_for_dxf_name("WALL"), "PtDbWall");
  EXPECT_EQ(class_name_for_dxf_name("SOMETHING"), "AcDbObject");
}

}  // namespace
}  // namespace zaruziru
