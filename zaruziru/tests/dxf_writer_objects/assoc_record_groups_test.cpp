// The groups of associative records where the format asks for something particular: the head of an
// unrecognised kind, the parts that a class version or the file version gates, the lists and the
// optional groups.
#include <gtest/gtest.h>

#include "assoc_test_support.hpp"

namespace zaruziru {
namespace {

using assoc_writer_test::assoc_object;
using assoc_writer_test::assoc_record;
using objects_test::after;
using objects_test::Pairs;

// Lets the tests write a braced list inside EXPECT_EQ. The macro would split the list at its
// commas, which braces do not protect, whereas the parentheses of this call do. It also gives the
// list the type that the comparison needs.
Pairs assoc_pairs(std::initializer_list<std::pair<int, std::string>> pairs) { return Pairs(pairs); }

// The groups after the subclass marker `marker`, as the record gives them.
Pairs assoc_groups_after(const AssociativeObject& object, std::string_view marker,
                         CadVersion version = CadVersion::AC1032) {
  return after(assoc_record(object, version), 100, marker);
}

TEST(AssocWriterRecords, UnrecognisedKindWritesItsHeadOnly) {
  AssociativeObject object = assoc_object("ASSOCSOMETHINGNEW", AssocUnrecognised{});
  object.reactors = {Handle{0xA1}, Handle{0xA2}};
  object.xdictionary_handle = Handle{0xA3};
  const Pairs record = assoc_record(object);
  ASSERT_FALSE(record.empty());
  // The handle is assigned while the record is written, so the expected list takes it from the
  // second group. The comparison still checks that the group has code 5 and stands directly after
  // the type name.
  const std::string handle = record[1].second;
  // The order is part of what is checked: the reactors, then the extension dictionary, each closed
  // by its own brace, and the owner last.
  EXPECT_EQ(record, assoc_pairs({{0, "ASSOCSOMETHINGNEW"},
                                 {5, handle},
                                 {102, "{ACAD_REACTORS"},
                                 {330, "A1"},
                                 {330, "A2"},
                                 {102, "}"},
                                 {102, "{ACAD_XDICTIONARY"},
                                 {360, "A3"},
                                 {102, "}"},
                                 {330, objects_test::kRoot.to_hex()}}));
  // Without reactors and extension dictionary: 0, 5 and the owner.
  EXPECT_EQ(assoc_record(assoc_object("ASSOCSOMETHINGNEW", AssocUnrecognised{})).size(), 3u);
}

TEST(AssocWriterRecords, ActionListsFollowFromClassVersionTwo) {
  AssocAction action;
  // With version 1 the record ends after the references. Their count 2 is followed by B1 under
  // 360, because its flag is true, and B2 under 330. The owned handle B3 must not appear at all.
  action.version = 1;
  action.refs = {{Handle{0xB1}, true}, {Handle{0xB2}, false}};
  action.owned_handles = {Handle{0xB3}};  // not written below class version 2
  const Pairs v1 = assoc_groups_after(assoc_object("ASSOCACTION", action), "AcDbAssocAction");
  EXPECT_EQ(v1, assoc_pairs({{90, "1"}, {90, "0"}, {330, "0"}, {360, "0"}, {90, "0"}, {90, "0"}, {90, "2"},
                             {360, "B1"}, {330, "B2"}}));
  // At version 2 the empty lists are still written as zeros. After the reference count, four more
  // groups of 90 with value 0 follow, so the record has eleven groups where the same empty version
  // 1 action would have seven.
  action.version = 2;
  action.refs.clear();
  action.owned_handles.clear();
  const Pairs v2 = assoc_groups_after(assoc_object("ASSOCACTION", action), "AcDbAssocAction");
  EXPECT_EQ(v2, assoc_pairs({{90, "2"}, {90, "0"}, {330, "0"}, {360, "0"}, {90, "0"}, {90, "0"}, {90, "0"},
                             {90, "0"}, {90, "0"}, {90, "0"}, {90, "0"}}));
}

TEST(AssocWriterRecords, ValueParameterWithoutValues) {
  AssocAction action;
  action.version = 2;
  // An empty value list still writes its count, seen as the 0 between the number 8 and the pointer
  // C1.
  action.value_params = {AssocValueParam{7, "Angle", 8, {}, Handle{0xC1}}};
  const Pairs groups = assoc_groups_after(assoc_object("ASSOCACTION", action), "AcDbAssocAction");
  ASSERT_GE(groups.size(), 5u);
  // The value parameter closes the record, so its five groups can be taken from the end without
  // counting the groups before it. The size check above keeps the iterator inside the list.
  const Pairs tail(groups.end() - 5, groups.end());
  EXPECT_EQ(tail, assoc_pairs({{90, "7"}, {1, "Angle"}, {90, "8"}, {90, "0"}, {330, "C1"}}));
}

TEST(AssocWriterRecords, DependencyNameIsGatedByItsFlag) {
  AssocDependency d;
  // The eight groups before the name's flag are skipped by position. A record that is too short
  // gives an empty list, so the comparison fails and nothing is read past the end.
  const auto flag_and_next = [](const AssocDependency& dep) {
    const Pairs groups = assoc_groups_after(assoc_object("ASSOCDEPENDENCY", dep), "AcDbAssocDependency");
    // 90, 90, four 290, 90, 330, then the name's flag.
    return groups.size() < 10 ? Pairs{} : Pairs(groups.begin() + 8, groups.begin() + 10);
  };
  EXPECT_EQ(flag_and_next(d), assoc_pairs({{290, "0"}, {330, "0"}}));
  // An empty name is not the same as no name. Without a name the flag is 0 and the next group is
  // already the pointer 330, while an empty one sets the flag to 1 and writes an empty text.
  d.name = "";
  EXPECT_EQ(flag_and_next(d), assoc_pairs({{290, "1"}, {1, ""}}));
}

TEST(AssocWriterRecords, NetworkActionsByOwnership) {
  AssocNetwork network;
  // The flag of each action selects its code, 360 for true and 330 for false, and both share the
  // count 2. The handle D3 belongs to a second list with a count of its own, although it is
  // written under 330 as well.
  network.actions = {{Handle{0xD1}, true}, {Handle{0xD2}, false}};
  network.handles_330 = {Handle{0xD3}};
  EXPECT_EQ(assoc_groups_after(assoc_object("ASSOCNETWORK", network), "AcDbAssocNetwork"),
            assoc_pairs({{90, "0"}, {90, "0"}, {90, "2"}, {360, "D1"}, {330, "D2"}, {90, "1"}, {330, "D3"}}));
}

TEST(AssocWriterRecords, VariableWithoutExtraText) {
  // flag_1 stays false, so its 290 is 0 and the flag_2 group follows at once. The optional text
  // would stand between the two. The empty texts 2 to 4 are written nonetheless, because the texts
  // are found by position.
  AssocVariable variable;
  variable.text_1 = "d1";
  variable.value = AssocValue{40, 2.5};
  variable.flag_2 = true;
  variable.int32_2 = 4;
  EXPECT_EQ(assoc_groups_after(assoc_object("ASSOCVARIABLE", variable), "AcDbAssocVariable"),
            assoc_pairs({{90, "0"}, {1, "d1"}, {1, ""}, {1, ""}, {1, ""}, {40, "2.5"}, {290, "0"}, {290, "1"},
                         {90, "4"}}));
  // No value: no group between the texts and the flags.
  variable.value = AssocValue{};
  const Pairs without_value = assoc_groups_after(assoc_object("ASSOCVARIABLE", variable), "AcDbAssocVariable");
  // Group 0 is the number and groups 1 to 4 are the texts, so index 5 is where the value would
  // stand. Finding the first flag there shows that the value left no placeholder.
  ASSERT_GE(without_value.size(), 6u);
  EXPECT_EQ(without_value[5], (std::pair<int, std::string>{290, "0"}));
}

TEST(AssocWriterRecords, ActionParamNumberFromAC1027) {
  // The second number is 0 here. Below AC1027 a zero is left out and the name follows the first
  // number directly, while from AC1027 on it is written whatever its value.
  const AssociativeObject param = assoc_object("ASSOCACTIONPARAM", AssocActionParam{3, 0, "Radius"});
  EXPECT_EQ(assoc_groups_after(param, "AcDbAssocActionParam", CadVersion::AC1024),
            assoc_pairs({{90, "3"}, {1, "Radius"}}));
  for (CadVersion version : {CadVersion::AC1027, CadVersion::AC1032})
    EXPECT_EQ(assoc_groups_after(param, "AcDbAssocActionParam", version),
              assoc_pairs({{90, "3"}, {90, "0"}, {1, "Radius"}}));
  // A number that is set is kept in older files as well: the reader reads it when it is there.
  EXPECT_EQ(assoc_groups_after(assoc_object("ASSOCACTIONPARAM", AssocActionParam{3, 5, "R"}), "AcDbAssocActionParam",
                               CadVersion::AC1015),
            assoc_pairs({{90, "3"}, {90, "5"}, {1, "R"}}));
}

TEST(AssocWriterRecords, CompoundTrailerByMode) {
  // Without a tail the record stops after the counted parameters. With a tail whose second number
  // is 0 it goes on with the two numbers and the first pointer only, and the remaining tail fields
  // are not written.
  AssocCompoundActionParam compound;
  compound.params = {Handle{0xE1}};
  const auto compound_groups = [](const AssocCompoundActionParam& c) {
    return assoc_groups_after(assoc_object("ASSOCCOMPOUNDACTIONPARAM", c), "AcDbAssocCompoundActionParam");
  };
  EXPECT_EQ(compound_groups(compound), assoc_pairs({{90, "0"}, {90, "0"}, {90, "1"}, {360, "E1"}}));
  compound.tail = AssocCompoundTail{2, 0, Handle{0xE2}, {}, 0, {}};
  EXPECT_EQ(compound_groups(compound),
            assoc_pairs({{90, "0"}, {90, "0"}, {90, "1"}, {360, "E1"}, {90, "2"}, {90, "0"}, {330, "E2"}}));
}

TEST(AssocWriterRecords, ViewParametersCarryTheObjectMarkerFirst) {
  AssocViewRepActionParam view;
  view.view_param_kind = 3;
  view.view_int16 = 6;
  const Pairs record = assoc_record(assoc_object("ASSOCVIEWSTYLEACTIONPARAM", view));
  // The markers are collected across the whole record, because their order shows which base parts
  // were written and in which sequence. view_param_kind 3 selects the last one, so it has to fit
  // the type name passed in.
  std::vector<std::string> markers;
  for (const auto& [code, text] : record)
    if (code == 100) markers.push_back(text);
  EXPECT_EQ(markers, (std::vector<std::string>{"AcDbAssocActionParam", "AcDbAssocSingleDependencyActionParam",
                                               "AcDbAssocObjectActionParam", "AcDbAssocViewStyleActionParam"}));
  EXPECT_EQ(after(record, 100, "AcDbAssocViewStyleActionParam"), assoc_pairs({{70, "6"}}));
  AssocViewLabelActionParam label;
  // The two reals go out under 210 and 220, not under 40, and are compared in that order with
  // different values so that an exchange would show.
  label.label_real_1 = 1.5;
  label.label_real_2 = 2.5;
  EXPECT_EQ(assoc_groups_after(assoc_object("ASSOCVIEWLABELACTIONPARAM", label), "AcDbAssocViewLabelActionParam"),
            assoc_pairs({{70, "0"}, {70, "0"}, {210, "1.5"}, {220, "2.5"}, {280, "0"}}));
}

TEST(AssocWriterRecords, TypedValueTagOnlyWhereTheReaderNeedsIt) {
  // In a value parameter the value's handle follows: a 70 whose number is 330 goes after its tag.
  AssocAction action;
  action.version = 2;
  action.value_params = {AssocValueParam{0, "", 0, {{AssocValue{70, std::int16_t{330}}, Handle{0xF1}},
                                                    {AssocValue{70, std::int16_t{290}}, Handle{0xF2}}},
                                         Handle{}}};
  const Pairs groups = assoc_groups_after(assoc_object("ASSOCACTION", action), "AcDbAssocAction");
  // The parameter's name is empty, so the first empty text under code 1 marks where its values
  // begin. Two groups follow, the second number and the value count 2, which is why the comparison
  // starts at offset 2.
  const Pairs values = after(groups, 1, "");
  ASSERT_GE(values.size(), 8u);
  // 330 needs the tag because it equals the code of the handle that comes next. 290 goes without
  // one, as no 290 can follow at this place. The closing 330 with 0 is the null pointer of the
  // parameter itself.
  EXPECT_EQ(Pairs(values.begin() + 2, values.begin() + 8),
            assoc_pairs({{70, "70"}, {70, "330"}, {330, "F1"}, {70, "290"}, {330, "F2"}, {330, "0"}}));
}

}  // namespace
}  // namespace zaruziru
