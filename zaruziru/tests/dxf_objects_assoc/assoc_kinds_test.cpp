// The kinds of the associative family, read from their pairs by marker.
#include <gtest/gtest.h>

#include "zaruziru/io/dxf/reader/objects/families/assoc/assoc_kind_readers.hpp"
#include "assoc_test_support.hpp"

namespace zaruziru::assoc_test {
namespace {

using namespace object_reading;

// Which lists are read depends on the version. The same three pairs, 90, 90 and 360, follow the
// references in both inputs: version 1 leaves them unread, version 2 takes handle 9 from them as
// an owned handle.
TEST(AssocAction, VersionGatesTheListsAfterTheReferences) {
  // Six leading pairs come before the reference count. The count 3 then covers the next three
  // handles, whichever code each of them has.
  const auto v1 = under("AcDbAssocAction", {{90, "1"}, {90, "0"}, {330, "1"}, {360, "2"}, {90, "0"}, {90, "0"},
                                            {90, "3"}, {330, "A1"}, {360, "B2"}, {330, "C3"},
                                            {90, "0"}, {90, "1"}, {360, "9"}});
  const AssocAction a = read_assoc_action(v1);
  EXPECT_EQ(a.version, 1);
  // The bool of a reference records the code its handle came under: true for 360, false for 330.
  // B2 is the one 360 in this list. Order follows the pairs, so mixed codes must not be sorted
  // into two lists.
  EXPECT_EQ(a.refs, (std::vector<AssocHandleRef>{{h(0xA1), false}, {h(0xB2), true}, {h(0xC3), false}}));
  EXPECT_TRUE(a.owned_handles.empty());
  EXPECT_TRUE(a.value_params.empty());

  // 65538 is 65536 + 2 and comes back as version 2, so just the low 16 bits count. Without that
  // cut the value would match neither version. The reference count is 0 here, which puts the owned
  // handles directly behind the empty list.
  const auto v2 = under("AcDbAssocAction", {{90, "65538"}, {90, "5"}, {330, "1"}, {360, "2"}, {90, "6"}, {90, "7"},
                                            {90, "0"}, {90, "0"}, {90, "1"}, {360, "9"}, {90, "0"}, {90, "1"},
                                            {90, "4"}, {1, "width"}, {90, "0"}, {90, "1"}, {40, "2.5"},
                                            {330, "E1"}, {330, "E2"}});
  const AssocAction b = read_assoc_action(v2);
  EXPECT_EQ(b.version, 2);
  EXPECT_EQ(b.owned_handles, (std::vector<Handle>{h(9)}));
  // A value parameter is nested: its integer, its name, one more 90, the count of its values, each
  // value with a 330 of its own, and a closing 330. A wrong step inside it would shift whatever is
  // read afterwards.
  ASSERT_EQ(b.value_params.size(), 1u);
  const AssocValueParam& p = b.value_params[0];
  EXPECT_EQ(p.int32_1, 4);
  EXPECT_EQ(p.name, "width");
  ASSERT_EQ(p.values.size(), 1u);
  // This value has no type tag in front: the 40 pair itself gives both the code and the number.
  EXPECT_EQ(p.values[0].value, (AssocValue{40, 2.5}));
  // Two 330 pairs stand in a row and only their order tells them apart. E1 belongs to the single
  // value, E2 to the parameter as a whole. With a value count of 2, E1 could no longer be the last
  // value's handle.
  EXPECT_EQ(p.values[0].handle, h(0xE1));
  EXPECT_EQ(p.soft_pointer, h(0xE2));
}

// A 70 pair can be a tag that names the code of the value behind it, or a value itself. In the
// first row 40 names the code of the next pair, so both pairs are consumed. In the second row 7
// does not match the 90 that follows, so 7 is the int16 value and the 90 stays for the next read.
TEST(AssocValue, TypeTagsAndKinds) {
  struct Row {
    std::initializer_list<std::pair<int, std::string_view>> pairs;
    AssocValue expected;
    // The position is checked as well as the value, because the caller goes on reading from there.
    // A point at code 10 gives no value and consumes nothing (0), while a tagged 290 gives no
    // value but has used up its tag (1).
    std::size_t position_after;
  };
  // Values are narrowed to the type of their code. Code 280 holds a uint8, so 300 becomes 300 -
  // 256 = 44, while 70000 fits the int32 of code 90 unchanged. Codes 5 and -2 both hold
  // hexadecimal handles.
  const Row rows[] = {
      {{{70, "40"}, {40, "2.5"}}, {40, 2.5}, 2},
      {{{70, "7"}, {90, "1"}}, {70, std::int16_t{7}}, 1},
      {{{10, "1"}, {20, "2"}}, {10, std::monostate{}}, 0},
      {{{70, "290"}, {290, "1"}}, {290, std::monostate{}}, 1},
      {{{1, "abc"}}, {1, std::string("abc")}, 1},
      {{{5, "1F"}}, {5, h(0x1F)}, 1},
      {{{280, "300"}}, {280, std::uint8_t{44}}, 1},
      {{{90, "70000"}}, {90, std::int32_t{70000}}, 1},
      {{{-2, "3C"}}, {-2, h(0x3C)}, 1},
  };
  for (const Row& row : rows) {
    // Each row gets a map and a cursor of its own, so the position counts from 0 in every case.
    const auto map = under("M", row.pairs);
    auto c = DxfPairCursor::for_marker(map, "M");
    EXPECT_EQ(read_assoc_value(c), row.expected) << row.pairs.begin()->first;
    EXPECT_EQ(c.position(), row.position_after) << row.pairs.begin()->first;
  }
  // A default cursor has no pairs at all. Reading from it must give the default value, which lets
  // callers read past the end without a check of their own.
  DxfPairCursor end;
  EXPECT_EQ(read_assoc_value(end), AssocValue{});
}

// The flag 290 decides whether a text belongs to the variable. Here it is 0, so the text behind it
// is passed over and text_5 stays empty. The next 290 is still found as flag_2, and the 8 behind
// it as int32_2, so the unused text does not shift the later fields.
TEST(AssocVariable, SecondTextOnlyAfterASetFlag) {
  const auto map = under("AcDbAssocVariable", {{90, "2"}, {1, "a"}, {1, "b"}, {1, "c"}, {1, "d"}, {40, "1.5"},
                                               {290, "0"}, {1, "skipped"}, {290, "1"}, {90, "8"}});
  const AssocVariable v = read_assoc_variable(map);
  EXPECT_EQ(v.text_4, "d");
  EXPECT_EQ(v.value, (AssocValue{40, 1.5}));
  EXPECT_FALSE(v.flag_1);
  EXPECT_TRUE(v.text_5.empty());
  EXPECT_TRUE(v.flag_2);
  EXPECT_EQ(v.int32_2, 8);
}

// The network and its base action are read from separate markers. Both hold a 90 of 2 as their
// version, and neither reader may run on into the other's pairs. Under the network's marker a
// count of 2 covers A and B, and a second count of 1 covers C.
TEST(AssocNetwork, ActionsAndHandles) {
  const auto map = pairs_of({{"AcDbAssocNetwork", 90, "2"}, {"AcDbAssocNetwork", 90, "0"},
                             {"AcDbAssocNetwork", 90, "2"}, {"AcDbAssocNetwork", 360, "A"},
                             {"AcDbAssocNetwork", 330, "B"}, {"AcDbAssocNetwork", 90, "1"},
                             {"AcDbAssocNetwork", 330, "C"}, {"AcDbAssocAction", 90, "2"}});
  const AssocNetwork n = read_assoc_network(map);
  EXPECT_EQ(n.network_version, 2);
  // As in the action's references, 360 gives true and 330 gives false. The second list holds plain
  // handles with no such flag.
  EXPECT_EQ(n.actions, (std::vector<AssocHandleRef>{{h(0xA), true}, {h(0xB), false}}));
  EXPECT_EQ(n.handles_330, (std::vector<Handle>{h(0xC)}));
  EXPECT_EQ(n.action.version, 2);
}

// The last 290 before the name is its gate. When it is 0 the name is absent, not empty, and the
// text "n" is skipped so that the pointers behind it still land in their fields. The version 65537
// is 65536 + 1 and comes back as 1.
TEST(AssocDependency, NameGateAndSoftPointers) {
  const auto closed = under("AcDbAssocDependency", {{90, "65537"}, {90, "0"}, {290, "1"}, {290, "0"}, {290, "0"},
                                                    {290, "0"}, {90, "0"}, {330, "1"}, {290, "0"}, {1, "n"},
                                                    {330, "2"}, {330, "3"}, {360, "4"}, {90, "5"}});
  const AssocDependency a = read_assoc_dependency(closed);
  EXPECT_EQ(a.dependency_version, 1);
  EXPECT_TRUE(a.flag_1);
  EXPECT_FALSE(a.name.has_value());
  EXPECT_EQ(a.soft_pointer_2, h(2));
  EXPECT_EQ(a.hard_owner, h(4));
  EXPECT_EQ(a.int32_3, 5);

  // Here the gate is open but a 330 stands between it and the name. The search for the name moves
  // forward over that pair and does not come back.
  const auto late = under("AcDbAssocDependency", {{90, "2"}, {90, "0"}, {290, "0"}, {290, "0"}, {290, "0"},
                                                  {290, "0"}, {90, "0"}, {330, "1"}, {290, "1"}, {330, "2"},
                                                  {1, "later"}, {330, "3"}, {330, "4"}});
  const AssocDependency b = read_assoc_dependency(late);
  EXPECT_EQ(b.name, "later");
  // The 330 of 2 was passed while looking for the name, so the next two, 3 and 4, fill the
  // pointers. A reader that searched from the start for each field would give 2 and 3 instead.
  EXPECT_EQ(b.soft_pointer_2, h(3));
  EXPECT_EQ(b.soft_pointer_3, h(4));
}

// The first id marker is present but holds only an empty text, with no values. That counts as no
// id, so text and flag come from the second marker. Mere presence of a marker is therefore not
// enough to choose it.
TEST(AssocDependency, GeometrySubentityFallsBackToTheAsmBasedMarker) {
  const auto map = pairs_of({{"AcDbAssocGeomDependency", 90, "3"},
                             {"AcDbAssocPersSubentId", 1, ""},
                             {"AcDbAssocAsmBasedEntityPersSubentId", 1, "abc"},
                             {"AcDbAssocAsmBasedEntityPersSubentId", 290, "1"}});
  const AssocGeomDependency g = read_assoc_geom_dependency(map);
  EXPECT_EQ(g.geom_int16, 3);
  EXPECT_EQ(g.subent_text, "abc");
  EXPECT_TRUE(g.subent_flag);
}

// The files of other programs hold the subentity id under the dependency's own marker, after its two
// values: the class text, the id's values and the flag that closes it. The id's own marker holds the
// same in the same order.
TEST(AssocDependency, GeometrySubentityIdWithItsValues) {
  // Two 290 pairs share one marker here and differ only by place: the first, before the class
  // text, is the dependency's own flag, and the last closes the id. The 90 pairs are split the
  // same way, so the first 0 is not among the id's values.
  const auto plain = pairs_of({{"AcDbAssocGeomDependency", 90, "0"},
                               {"AcDbAssocGeomDependency", 290, "1"},
                               {"AcDbAssocGeomDependency", 1, "AcDbAssocSimplePersSubentId"},
                               {"AcDbAssocGeomDependency", 90, "0"},
                               {"AcDbAssocGeomDependency", 90, "-1003"},
                               {"AcDbAssocGeomDependency", 90, "3"},
                               {"AcDbAssocGeomDependency", 290, "1"}});
  const auto marked = pairs_of({{"AcDbAssocGeomDependency", 90, "0"},
                                {"AcDbAssocGeomDependency", 290, "1"},
                                {"AcDbAssocPersSubentId", 1, "AcDbAssocSimplePersSubentId"},
                                {"AcDbAssocPersSubentId", 90, "0"},
                                {"AcDbAssocPersSubentId", 90, "-1003"},
                                {"AcDbAssocPersSubentId", 90, "3"},
                                {"AcDbAssocPersSubentId", 290, "1"}});
  for (const auto* map : {&plain, &marked}) {
    const AssocGeomDependency g = read_assoc_geom_dependency(*map);
    EXPECT_TRUE(g.geom_flag);
    EXPECT_EQ(g.subent_text, "AcDbAssocSimplePersSubentId");
    // The values have no count in front. They are the 90 pairs between the class text and the
    // closing 290, with their signs and order kept.
    EXPECT_EQ(g.subent_values, (std::vector<std::int32_t>{0, -1003, 3}));
    EXPECT_TRUE(g.subent_flag);
  }
  // An id of an empty class text keeps its values.
  const auto unnamed = pairs_of({{"AcDbAssocPersSubentId", 1, ""},
                                 {"AcDbAssocPersSubentId", 90, "0"},
                                 {"AcDbAssocPersSubentId", 90, "3"},
                                 {"AcDbAssocPersSubentId", 290, "0"}});
  // This is the counterpart of the fallback case: the text is empty there too, but here values
  // follow it, and they must not be lost.
  EXPECT_EQ(read_assoc_geom_dependency(unnamed).subent_values, (std::vector<std::int32_t>{0, 3}));
}

// The 90 of 7 comes after the name and does not reach the middle field, which stays 0. The tail of
// a compound parameter is optional and depends on what is left after its handles.
TEST(AssocParams, BaseAndCompoundTail) {
  const AssocActionParam p = read_assoc_action_param(under("AcDbAssocActionParam", {{90, "2"}, {1, "p"}, {90, "7"}}));
  EXPECT_EQ(p, (AssocActionParam{2, 0, "p"}));

  const auto bare = under("AcDbAssocCompoundActionParam", {{90, "1"}, {90, "0"}, {90, "2"}, {360, "A"}, {360, "B"}});
  const AssocCompoundActionParam c = read_assoc_compound_action_param(bare);
  EXPECT_EQ(c.params, (std::vector<Handle>{h(0xA), h(0xB)}));
  // The count of 2 uses up both handles and no pair remains, so there is no tail. An absent tail
  // must stay distinct from one that holds only defaults.
  EXPECT_FALSE(c.tail.has_value());

  const auto tailed = under("AcDbAssocCompoundActionParam", {{90, "1"}, {90, "0"}, {90, "0"}, {40, "1"}});
  const AssocCompoundActionParam t = read_assoc_compound_action_param(tailed);
  ASSERT_TRUE(t.tail.has_value());
  // One pair is left behind the empty list, which is enough for a tail to exist. The 40 of 1 does
  // not show in it: the tail compares equal to a default one.
  EXPECT_EQ(*t.tail, AssocCompoundTail{});
}

// The curve kind is derived, not stored: the table below turns 42 into 5. The first pair also
// holds 5, but that is kind_int32, an unrelated field that happens to have the same number here.
TEST(AssocParams, EdgeCurveKinds) {
  const auto map = under("AcDbAssocEdgeActionParam", {{90, "5"}, {90, "42"}});
  const AssocEdgeActionParam e = read_assoc_edge_action_param(map);
  EXPECT_EQ(e.kind_int32, 5);
  EXPECT_EQ(e.edge_int32, 42);
  EXPECT_EQ(e.curve_kind, 5);
  // The kinds do not rise with the values: 42 gives 5 and 27 gives 6. A value outside the table,
  // such as 12, gives 0 like 0 itself, so 0 means no known curve.
  const std::pair<std::int32_t, std::uint8_t> kinds[] = {{11, 1}, {17, 2}, {19, 3}, {23, 4}, {42, 5}, {27, 6}, {0, 0}, {12, 0}};
  for (auto [value, kind] : kinds) EXPECT_EQ(edge_curve_kind(value), kind) << value;
}

// Each code-1 line goes on with the code-3 lines after it (a continuation before any line starts
// one); the text is decoded only when 70 says it is coded.
TEST(AssocParams, ModelerGeometryLinesWithTheirContinuations) {
  const auto plain = pairs_of({{"AcDbModelerGeometry", 3, "c"}, {"AcDbModelerGeometry", 1, "a"},
                               {"AcDbModelerGeometry", 3, "d"}, {"AcDbModelerGeometry", 1, "b"}});
  EXPECT_EQ(read_assoc_asmbody_action_param(plain).body.sat_text, "c\nad\nb\n");
  // There is no 70 pair in this input. The version then defaults to 2 and the lines are kept as
  // they stand.
  EXPECT_EQ(read_assoc_asmbody_action_param(plain).body.format_version, 2);
  // Coded text: each character 33..126 stored as 159 minus its code ('>' is 159 - 'a').
  const auto coded = pairs_of({{"AcDbModelerGeometry", 70, "1"}, {"AcDbModelerGeometry", 1, ">"}});
  EXPECT_EQ(read_assoc_asmbody_action_param(coded).body.sat_text, "a\n");
  EXPECT_EQ(read_assoc_asmbody_action_param(coded).body.format_version, 1);
}

// The two integers are cut to different widths. 65539 is 65536 + 3 and leaves 3 in 16 bits; 513 is
// 2 * 256 + 1 and leaves 1 in 8 bits. The path value comes from a marker of its own in the same
// map.
TEST(AssocParams, OsnapAndPath) {
  const auto map = pairs_of({{"ACDBASSOCOSNAPPOINTREFACTIONPARAM", 90, "65539"},
                             {"ACDBASSOCOSNAPPOINTREFACTIONPARAM", 90, "513"},
                             {"ACDBASSOCOSNAPPOINTREFACTIONPARAM", 40, "0.5"},
                             {"AcDbAssocPathActionParam", 90, "6"}});
  const auto o = read_assoc_osnap_point_ref_action_param(map);
  EXPECT_EQ(o.osnap_int16, 3);
  EXPECT_EQ(o.osnap_int8, 1);
  EXPECT_EQ(o.osnap_real, 0.5);
  EXPECT_EQ(read_assoc_path_action_param(map).path_int32, 6);
}

// The kind is passed in by the caller and picks the marker to read. With kind 3 the style marker's
// 4 is taken and the 9 under the other marker is ignored, though both are present. The object's
// integer comes from its own marker in addition.
TEST(AssocViewRep, ParameterKindsReadTheirOwnMarker) {
  const auto map = pairs_of({{"AcDbAssocViewRepActionParam", 70, "9"}, {"AcDbAssocViewStyleActionParam", 70, "4"},
                             {"AcDbAssocObjectActionParam", 90, "12"}});
  const AssocViewRepActionParam style = read_assoc_view_rep_action_param(map, 3);
  EXPECT_EQ(style.view_param_kind, 3);
  EXPECT_EQ(style.view_int16, 4);
  EXPECT_EQ(style.object_int32, 12);
}

// The count declares two entries but the pairs suffice for one. The second entry is still created,
// with default fields, so the list has the declared length.
TEST(AssocViewRep, HatchManagerEntriesRunShort) {
  const auto map = under("AcDbAssocViewRepHatchManager",
                         {{70, "1"}, {90, "2"}, {160, "-5"}, {160, "12a"}, {90, "3"}, {330, "F"}});
  const AssocViewRepHatchManager m = read_assoc_view_rep_hatch_manager(map);
  EXPECT_EQ(m.manager_int16, 1);
  ASSERT_EQ(m.hatch_entries.size(), 2u);
  // The text "12a" gives 0, not 12: a number followed by other characters is not read in part. The
  // pair is consumed all the same, so the 3 and the handle F stay in place.
  EXPECT_EQ(m.hatch_entries[0], (ViewRepHatchEntry{-5, 0, 3, h(0xF)}));
  EXPECT_EQ(m.hatch_entries[1], ViewRepHatchEntry{});
}

// After the count the body has either value parameters or a trailing integer and pointer, not
// both. With a count of 0, the pairs 44 and 5 are those trailing values.
TEST(AssocBodies, ParamBasedBodyValueParamsOrTrailingValues) {
  const auto none = under("AcDbAssocParamBasedActionBody",
                          {{90, "1"}, {90, "2"}, {90, "0"}, {90, "3"}, {90, "0"}, {90, "44"}, {330, "5"}});
  const AssocParamBasedActionBody a = read_assoc_param_based_action_body(none);
  EXPECT_EQ(a.int32_4, 44);
  EXPECT_EQ(a.soft_pointer, h(5));
  const auto one = under("AcDbAssocParamBasedActionBody", {{90, "1"}, {90, "2"}, {90, "0"}, {90, "3"}, {90, "1"},
                                                           {90, "0"}, {1, "p"}, {90, "0"}, {90, "0"}, {330, "6"},
                                                           {90, "44"}, {330, "7"}});
  // With a count of 1, the parameter takes its integer, its name, a 90, an empty value list and
  // the pointer 6. The 44 and the 7 that follow are left unread, so both trailing fields keep
  // their defaults.
  const AssocParamBasedActionBody b = read_assoc_param_based_action_body(one);
  ASSERT_EQ(b.value_params.size(), 1u);
  EXPECT_EQ(b.value_params[0].name, "p");
  EXPECT_EQ(b.int32_4, 0);
  EXPECT_EQ(b.soft_pointer, Handle{});
}

// The second argument is the kind of body and decides where the shared marker's version goes. Both
// of the first two inputs hold a 90 of 2 under that marker: kind 0 stores it as the restore
// version, kind 5 as the body version, and the other field stays 0.
TEST(AssocBodies, RestoreAndDimensionBodiesAndMultileaderEntries) {
  const auto restore = pairs_of({{"AcDbAssocActionBody", 90, "2"},
                                 {"AcDbAssocRestoreEntityStateActionBody", 90, "1"},
                                 {"AcDbAssocRestoreEntityStateActionBody", 330, "AB"}});
  const AssocActionBody r = read_assoc_action_body(restore, 0);
  EXPECT_EQ(r.restore_body_version, 2);
  EXPECT_EQ(r.body_version, 0);
  EXPECT_EQ(r.restore_pointer, h(0xAB));

  const auto rotated = pairs_of({{"AcDbAssocActionBody", 90, "2"}, {"AssocRotatedDimActionBody", 330, "1"},
                                 {"AssocRotatedDimActionBody", 330, "2"}});
  const AssocActionBody d = read_assoc_action_body(rotated, 5);
  EXPECT_EQ(d.body_version, 2);
  EXPECT_EQ(d.restore_body_version, 0);
  // There are three places but two pointers in the input. The last place keeps a null handle
  // instead of making the read fail.
  EXPECT_EQ(d.dim_pointers, (std::array<Handle, 3>{h(1), h(2), Handle{}}));

  // The integers of the entries come first as one list, then their handles as another, so the two
  // are joined by index: 7 with 1A and 9 with 1B. The count of 2 ends both lists, which leaves 1C
  // out of the entries. The blank in " 7" does not spoil the number.
  const auto leader = under("AcDbAssocMLeaderActionBody", {{90, "4"}, {90, "2"}, {90, " 7"}, {90, "9"}, {330, "1A"},
                                                           {330, "1B"}, {330, "1C"}});
  const AssocActionBody m = read_assoc_action_body(leader, 1);
  EXPECT_EQ(m.kind_int32, 4);
  EXPECT_EQ(m.leader_entries, (std::vector<AssocLeaderEntry>{{h(0x1A), 7}, {h(0x1B), 9}}));
}

TEST(AssocBodies, SurfaceKindValues) {
  const auto blend = pairs_of({{"AcDbAssocBlendSurfaceActionBody", 290, "1"},
                               {"AcDbAssocBlendSurfaceActionBody", 292, "1"},
                               {"AcDbAssocBlendSurfaceActionBody", 73, "6"}});
  const auto b = read_assoc_surface_action_body(blend, 8);
  // Each flag has its place by code, not by order of arrival: 290 fills the first and 292 the
  // third. The missing 291 leaves a false between them instead of moving 292 forward.
  EXPECT_EQ(b.kind_flags, (std::array<bool, 5>{true, false, true, false, false}));
  EXPECT_EQ(b.kind_int16_2, 6);
  // Codes 10 and 20 repeat for the second point, and no 30 stands between the two. The new 10
  // starts the next point, so 3 and 4 land in the second place and do not overwrite the first.
  const auto fillet = under("AcDbAssocFilletSurfaceActionBody", {{70, "2"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "4"}});
  const auto f = read_assoc_surface_action_body(fillet, 10);
  EXPECT_EQ(f.kind_int16_1, 2);
  EXPECT_EQ(f.kind_points[1].x, 3.0);
  EXPECT_EQ(f.kind_points[1].y, 4.0);
}

// The modifying body includes the matrix of the plain array body, which comes from that body's own
// marker. Only two of the 16 matrix numbers are given, and the rest stay 0. The modified items
// come in threes: a count of 1 takes 4, 5 and 6 together.
TEST(AssocBodies, ArrayMatrixAndModifiedItems) {
  const auto map = pairs_of({{"AcDbAssocArrayActionBody", 40, " 1.5"}, {"AcDbAssocArrayActionBody", 40, "2"},
                             {"AcDbAssocArrayModifyActionBody", 70, "1"}, {"AcDbAssocArrayModifyActionBody", 90, "1"},
                             {"AcDbAssocArrayModifyActionBody", 90, "4"}, {"AcDbAssocArrayModifyActionBody", 90, "5"},
                             {"AcDbAssocArrayModifyActionBody", 90, "6"}});
  const AssocArrayModifyActionBody b = read_assoc_array_modify_action_body(map);
  EXPECT_EQ(b.matrix[0], 1.5);
  EXPECT_EQ(b.matrix[1], 2.0);
  EXPECT_EQ(b.matrix[15], 0.0);
  EXPECT_EQ(b.modified_items, (std::vector<std::array<std::int32_t, 3>>{{4, 5, 6}}));
}

// Every item begins with five 90 pairs, the fifth being its flags. The items have no separators,
// so one pair too many or too few in an item would garble each one behind it.
TEST(AssocArrayParameters, ItemFormsAndPointers) {
  const auto map = under("AcDbAssocArrayCommonParameters",
                         {{90, "1"}, {90, "3"}, {1, "arr"},
                          // point form, flags 0, one 330: the first pointer
                          {90, "1"}, {90, "2"}, {90, "3"}, {90, "4"}, {90, "0"}, {11, "1"}, {21, "2"}, {31, "3"},
                          {330, "A"},
                          // flags 16, one 330: the second pointer only
                          {90, "0"}, {90, "0"}, {90, "0"}, {90, "0"}, {90, "16"}, {11, "0"}, {21, "0"}, {31, "0"},
                          {330, "B"},
                          // flags 18: two matrices, two 330: both pointers
                          {90, "0"}, {90, "0"}, {90, "0"}, {90, "0"}, {90, "18"},
                          {40, "1"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "0"}, {40, "0"},
                          {40, "0"}, {40, "0"}, {40, "1"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"},
                          {40, "2"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "2"}, {40, "0"}, {40, "0"},
                          {40, "0"}, {40, "0"}, {40, "2"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "2"},
                          {330, "C"}, {330, "D"}, {90, "7"}, {90, "8"}, {90, "9"}});
  const AssocArrayCommonParameters p = read_assoc_array_common_parameters(map);
  EXPECT_EQ(p.array_name, "arr");
  ASSERT_EQ(p.items.size(), 3u);
  EXPECT_TRUE(p.items[0].has_point);
  EXPECT_EQ(p.items[0].point.z, 3.0);
  EXPECT_EQ(p.items[0].item_pointer_1, h(0xA));
  EXPECT_FALSE(p.items[0].item_pointer_2.has_value());
  // Items 0 and 1 both hold a single 330, and only the flags tell which pointer it is. Storing it
  // in the first free field would be wrong for flags 16.
  EXPECT_FALSE(p.items[1].item_pointer_1.has_value());
  EXPECT_EQ(p.items[1].item_pointer_2, h(0xB));
  EXPECT_FALSE(p.items[2].has_point);
  // The first matrix has 1 on its diagonal and the second has 2, so a mix-up of the two blocks of
  // 16 numbers would show here and in the check of the second matrix.
  EXPECT_EQ(p.items[2].matrix_1[15], 1.0);
  ASSERT_TRUE(p.items[2].matrix_2.has_value());
  EXPECT_EQ((*p.items[2].matrix_2)[0], 2.0);
  EXPECT_EQ(p.items[2].item_pointer_1, h(0xC));
  EXPECT_EQ(p.items[2].item_pointer_2, h(0xD));
  // The pairs 7, 8 and 9 follow the last item. Finding 9 in the third integer shows that the items
  // consumed exactly their own pairs.
  EXPECT_EQ(p.int32_3, 9);
}

// The 90 is a mask of the point slots in use: 5 is 1 + 4, so slots 0 and 2 are filled and slot 1
// stays empty. The references in the input carry no slot number, so the mask alone places the
// second one in slot 2.
TEST(DimAssoc, SlotsChainsAndTheLimitOfSix) {
  const auto map = under("AcDbDimAssoc", {{90, "5"}, {70, "1"}, {71, "2"},
                                          {1, "AcDbOsnapPointRef"}, {72, "6"}, {331, "A"}, {331, "B"}, {73, "1"},
                                          {91, "2"}, {301, "x"}, {40, "0.5"}, {10, "1"}, {20, "2"}, {30, "3"},
                                          {332, "C"}, {74, "4"}, {92, "5"}, {302, "y"}, {75, "0"},
                                          {1, "AcDbOsnapPointRef"}, {72, "0"}, {40, "1"}, {10, "0"}, {20, "0"},
                                          {30, "0"}, {75, "0"}, {330, "D1"}});
  const DimAssoc d = read_dim_assoc(map);
  // The dimension's 330 is the last pair of this input, behind the references, and is still found.
  EXPECT_EQ(d.dimension, h(0xD1));
  EXPECT_TRUE(d.trans_space);
  EXPECT_EQ(d.rotated_dim_type, 2);
  ASSERT_EQ(d.point_refs[0].size(), 1u);
  EXPECT_TRUE(d.point_refs[1].empty());
  ASSERT_EQ(d.point_refs[2].size(), 1u);
  const OsnapPointRef& r = d.point_refs[0][0];
  EXPECT_EQ(r.main_objects, (std::vector<Handle>{h(0xA), h(0xB)}));
  // Main and intersecting objects are told apart by code: 331 and 301 belong to the main side, 332
  // and 302 to the intersecting side.
  EXPECT_EQ(r.main_xrefs, (std::vector<std::string>{"x"}));
  EXPECT_EQ(r.intersect_objects, (std::vector<Handle>{h(0xC)}));
  EXPECT_EQ(r.intersect_xrefs, (std::vector<std::string>{"y"}));
  EXPECT_EQ(d.point_refs[2][0].near_param, 1.0);

  DxfSubclassPairs chained;
  chained.push("AcDbDimAssoc", 90, "1");
  chained.push("AcDbDimAssoc", 70, "0");
  chained.push("AcDbDimAssoc", 71, "0");
  // A 75 of 1 says that another reference follows in the same slot. The mask is 1, so all seven
  // belong to slot 0, and the seventh goes past the limit.
  for (int i = 0; i < 7; ++i) {
    chained.push("AcDbDimAssoc", 1, "AcDbOsnapPointRef");
    for (const auto& [code, text] : {std::pair<int, const char*>{72, "0"}, {40, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                                      {75, "1"}})
      chained.push("AcDbDimAssoc", code, text);
  }
  EXPECT_EQ(read_dim_assoc(chained).point_refs[0].size(), 6u);
}

// The 7 is a declared number that is kept as data. It does not size a list: each of the two lists
// has its own count, 2 for the steps 10 and 11, then 1 for the subentity 5.
TEST(PersSubentManagers, CursorAndTextListForms) {
  const auto cursor = under("AcDbPersSubentManager",
                            {{90, "2"}, {90, "0"}, {90, "0"}, {90, "1"}, {90, "7"}, {90, "2"}, {90, "10"}, {90, "11"},
                             {90, "1"}, {90, "5"}});
  const PersSubentManager m = read_pers_subent_manager(cursor);
  EXPECT_EQ(m.class_version, 2);
  EXPECT_EQ(m.subentities_declared, 7);
  EXPECT_EQ(m.steps, (std::vector<std::int32_t>{10, 11}));
  EXPECT_EQ(m.subentities, (std::vector<std::int32_t>{5}));

  // Lists that run out of pairs have as many items as their counts declare, the missing ones 0; the
  // second count then reads as 0.
  struct ShortManager {
    object_reading::DxfSubclassPairs pairs;
    std::vector<std::int32_t> steps;
    std::vector<std::int32_t> subentities;
  };
  // In the first case a count of 3 meets two values, and the third step is filled with 0. In the
  // second the steps are complete, and it is the other list that has one value for a count of 2.
  const ShortManager short_managers[] = {
      {under("AcDbPersSubentManager",
             {{90, "2"}, {90, "0"}, {90, "0"}, {90, "1"}, {90, "7"}, {90, "3"}, {90, "10"}, {90, "11"}}),
       {10, 11, 0},
       {}},
      {under("AcDbPersSubentManager",
             {{90, "2"}, {90, "0"}, {90, "0"}, {90, "1"}, {90, "7"}, {90, "1"}, {90, "10"}, {90, "2"}, {90, "5"}}),
       {10},
       {5, 0}},
  };
  for (const ShortManager& c : short_managers) {
    const PersSubentManager s = read_pers_subent_manager(c.pairs);
    EXPECT_EQ(s.steps, c.steps);
    EXPECT_EQ(s.subentities, c.subentities);
  }

  // The first list has a count, 2, for 9 and 8. The 6 behind it is a field of its own, and 5 and 4
  // then form the second list with no count pair before them.
  const auto texts = under("AcDbAssocPersSubentManager", {{90, "1"}, {90, "2"}, {90, "3"}, {90, " 4"}, {90, "2"},
                                                          {90, "9"}, {90, "8"}, {90, "6"}, {90, "5"}, {90, "4"},
                                                          {290, "1"}});
  const AssocPersSubentManager a = read_assoc_pers_subent_manager(texts);
  EXPECT_EQ(a.int32_4, 4);
  EXPECT_EQ(a.values_1, (std::vector<std::int32_t>{9, 8}));
  EXPECT_EQ(a.int32_5, 6);
  EXPECT_EQ(a.values_2, (std::vector<std::int32_t>{5, 4}));
  EXPECT_TRUE(a.flag_1);

  // The flat list has as many items as its clamped count, those past the texts 0: nothing nests in it.
  struct ShortCase {
    const char* count;
    std::size_t items;
  };
  // The counts cover a short list, the limit itself, a count above it that is cut to 100000, and a
  // negative one that is taken as 0. The limit keeps a count in the file from sizing the list
  // without bound.
  for (const ShortCase c : {ShortCase{"2", 2}, ShortCase{"100000", 100000}, ShortCase{"2000000", 100000},
                            ShortCase{"-3", 0}}) {
    const auto short_list = under("AcDbAssocPersSubentManager",
                                  {{90, "1"}, {90, "2"}, {90, "3"}, {90, "4"}, {90, c.count}, {90, "9"}});
    const AssocPersSubentManager s = read_assoc_pers_subent_manager(short_list);
    ASSERT_EQ(s.values_1.size(), c.items) << c.count;
    if (c.items > 0) {
      EXPECT_EQ(s.values_1[0], 9) << c.count;
      // Only the 9 is real, so the zeros must number one less than the items. This holds because 9
      // is not 0 itself.
      EXPECT_EQ(std::count(s.values_1.begin(), s.values_1.end(), 0), static_cast<std::ptrdiff_t>(c.items) - 1) << c.count;
    }
    // An empty list leaves the 9 unread, and it becomes the next field. With any items the 9 is
    // used up as the first of them and the field finds no pair, so it is 0.
    EXPECT_EQ(s.int32_5, c.items == 0 ? 9 : 0) << c.count;
    EXPECT_TRUE(s.values_2.empty()) << c.count;
  }
}

// The byte of a node stands before its integers in older drawings and after them in newer ones.
// Node 1 holds both, 2 in front and 3 behind, so one input shows which of them each version takes.
// The first node has a shape of its own, with a 290 behind its integers.
TEST(ConstraintGroup, UnnamedNodesByVersion) {
  const std::initializer_list<std::pair<int, std::string_view>> pairs = {
      {90, "1"}, {70, "1"}, {10, "1"}, {20, "2"}, {30, "3"}, {10, "0"}, {20, "0"}, {30, "0"}, {10, "0"}, {20, "0"},
      {30, "0"}, {360, "A"}, {90, "0"}, {90, "3"},
      {90, "11"}, {90, "1"}, {90, "5"}, {290, "1"},
      {90, "12"}, {70, "2"}, {90, "1"}, {90, "6"}, {70, "3"},
      {90, "13"}, {70, "4"}, {90, "0"}, {70, "5"}};
  const auto map = under("AcDbAssoc2dConstraintGroup", pairs);
  const Assoc2dConstraintGroup old = read_assoc_2d_constraint_group(map, CadVersion::AC1024);
  ASSERT_EQ(old.nodes.size(), 3u);
  EXPECT_EQ(old.points[0].y, 2.0);
  EXPECT_EQ(old.hard_owner, h(0xA));
  EXPECT_EQ(old.nodes[0].node_ints, (std::vector<std::int32_t>{5}));
  EXPECT_EQ(old.nodes[0].node_byte, 1);
  EXPECT_EQ(old.nodes[1].node_byte, 2);
  EXPECT_EQ(old.nodes[1].node_ints, (std::vector<std::int32_t>{6}));
  EXPECT_EQ(old.nodes[2].node_byte, 4);

  // An unknown version is read in the older way and must give the same nodes as AC1024.
  const Assoc2dConstraintGroup unknown = read_assoc_2d_constraint_group(map, CadVersion::Unknown);
  EXPECT_EQ(unknown.nodes, old.nodes);
  const Assoc2dConstraintGroup newer = read_assoc_2d_constraint_group(map, CadVersion::AC1027);
  ASSERT_GE(newer.nodes.size(), 2u);
  EXPECT_EQ(newer.nodes[1].node_byte, 3);
}

// A table of class names and ids comes between the first node and the others: a line with 21 and a
// distance constraint with 22. The bodies follow in the same order, so the class at each index
// decides how many pairs its body takes.
TEST(ConstraintGroup, NamedNodesAndTheirData) {
  const auto map = under("AcDbAssoc2dConstraintGroup",
                         {{90, "1"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                          {10, "0"}, {20, "0"}, {30, "0"}, {360, "A"}, {90, "0"}, {90, "3"},
                          {90, "1"}, {90, "0"}, {290, "0"},
                          {90, "2"}, {1, "AcConstrainedLine"}, {90, "21"}, {1, "AcDistanceConstraint"}, {90, "22"},
                          // node 1: own id 0 takes 21; a line
                          {90, "0"}, {90, "0"}, {70, "0"}, {330, "B"}, {90, "4"}, {10, "1"}, {20, "1"}, {30, "0"},
                          {10, "2"}, {20, "2"}, {30, "0"},
                          // node 2: own id 5; a distance constraint without its point
                          {90, "5"}, {90, "0"}, {70, "0"}, {90, "1"}, {290, "1"}, {290, "0"}, {340, "C"}, {340, "D"},
                          {280, "0"}, {10, "9"}});
  const Assoc2dConstraintGroup g = read_assoc_2d_constraint_group(map, CadVersion::AC1032);
  ASSERT_EQ(g.nodes.size(), 3u);
  EXPECT_EQ(g.nodes[1].node_id, 21);
  EXPECT_EQ(g.nodes[1].class_name, "AcConstrainedLine");
  const auto* line = std::get_if<ConstrainedLine>(&g.nodes[1].node_data);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->soft_pointer, h(0xB));
  EXPECT_EQ(line->point_2.x, 2.0);
  // A nonzero id in the body wins over the table: node 2 keeps 5, not 22. Only an id of 0 is
  // replaced, as with node 1.
  EXPECT_EQ(g.nodes[2].node_id, 5);
  const auto* distance = std::get_if<DistanceConstraint>(&g.nodes[2].node_data);
  ASSERT_NE(distance, nullptr);
  EXPECT_EQ(distance->hard_pointer_2, h(0xD));
  // The point stays unset, not zero, although a lone 10 follows the 280 of 0.
  EXPECT_FALSE(distance->point_1.has_value());
}

// The group's fields can stand under the action's marker, directly behind the action's own. The
// group must then start where the action stopped: version 1 ends after its single reference, so 77
// is the group's first value. If the action read more or fewer pairs, the group's fields would
// shift.
TEST(ConstraintGroup, WithoutItsMarkerTheGroupFollowsTheAction) {
  const auto map = under("AcDbAssocAction", {{90, "1"}, {90, "0"}, {330, "1"}, {360, "2"}, {90, "0"}, {90, "0"},
                                             {90, "1"}, {360, "3"},
                                             {90, "77"}, {70, "1"}, {360, "9"}, {90, "0"}, {90, "0"}});
  const Assoc2dConstraintGroup g = read_assoc_2d_constraint_group(map, CadVersion::AC1032);
  EXPECT_EQ(g.group_int32, 77);
  EXPECT_TRUE(g.group_flag);
  EXPECT_EQ(g.action.refs, (std::vector<AssocHandleRef>{{h(3), true}}));
}

// The class text here starts with a small letter and still selects the constrained point. Its
// optional point stays unset although the coordinates are in the input.
TEST(ConstraintGroup, NodeClassTextsInAnyCase) {
  const auto map = under("M", {{330, "0"}, {90, "1"}, {10, "5"}, {20, "5"}, {30, "5"}});
  auto c = DxfPairCursor::for_marker(map, "M");
  const ConstraintNodeData point = read_constraint_node_data(c, "acConstrainedPoint");
  ASSERT_TRUE(std::holds_alternative<ConstrainedPoint>(point));
  EXPECT_FALSE(std::get<ConstrainedPoint>(point).point_1.has_value());
  // A second cursor starts again at the first pair, since the first one has already been read
  // from. An unknown class must give no data and leave the position at 0, so that the caller
  // decides how to go on.
  auto d = DxfPairCursor::for_marker(map, "M");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(read_constraint_node_data(d, "AcSomethingElse")));
  EXPECT_EQ(d.position(), 0u);
}

}  // namespace
}  // namespace zaruziru::assoc_test
