// The dynamic-block family: the gathering rules, the shared layers, the kinds and their traps.
#include <gtest/gtest.h>

#include "../support/record_reads.hpp"
#include "zaruziru/io/dxf/reader/objects/families/dynamic_block/dynamic_block_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/families/linestyle/linestyle_reader.hpp"

namespace zaruziru::object_test {

using namespace test_support;
namespace {

DynamicBlockObject read_db(std::string_view name, const PairList& pairs) {
  return read_one<DynamicBlockObject>(name, pairs);
}

// Returns a copy because the object that was read is local to this function. On a mismatch it
// records a failure without stopping the test and hands back a default Kind, so the caller's
// checks run on defaults and no null pointer is followed.
template <class Kind>
Kind kind_of(std::string_view name, const PairList& pairs) {
  auto object = read_db(name, pairs);
  const Kind* k = std::get_if<Kind>(&object.data);
  if (!k) {
    ADD_FAILURE() << name << " read as another kind: " << object.data.index();
    return Kind{};
  }
  return *k;
}

// Keeps the order of the parts, which matters because a 100 pair governs the pairs that follow it;
// the marker has to be in the first part.
PairList join(std::initializer_list<PairList> parts) {
  PairList out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace

TEST(DynamicBlockObjects, HandleRulesOfTheFamilies) {
  // The dynamic-block family takes every 5 (the last wins); the linestyle family the first that
  // holds a handle.
  struct Case {
    const char* what;
    PairList pairs;
    std::uint64_t dynamic_block;
    std::uint64_t linestyle;
  };
  // For D then ZZ the dynamic-block rule lets the last pair win even though it is unreadable,
  // which gives 0, while the linestyle rule stays with D. For ZZ then C both arrive at C, one by
  // taking the last pair and the other by passing over the bad one.
  const Case cases[] = {
      {"two handles", {{5, "A"}, {5, "B"}}, 0xB, 0xA},
      {"first is no handle", {{5, "ZZ"}, {5, "C"}}, 0xC, 0xC},
      {"last is no handle", {{5, "D"}, {5, "ZZ"}}, 0, 0xD},
  };
  for (const auto& c : cases) {
    auto block = read_record_with(
        [](DxfSectionReader& s) {
          return object_reading::read_dynamic_block_object_family(s.stream, "BLOCKMOVEACTION", CadVersion::AC1032);
        },
        c.pairs);
    auto linestyle = read_record_with(
        [](DxfSectionReader& s) { return object_reading::read_linestyle_object_family(s.stream, "LSDEFINITION"); },
        c.pairs);
    // Both results are dereferenced below, so the test has to stop here if either read gave
    // nothing.
    ASSERT_TRUE(block && linestyle) << c.what;
    EXPECT_EQ(block->handle, Handle{c.dynamic_block}) << c.what;
    EXPECT_EQ(linestyle->handle, Handle{c.linestyle}) << c.what;
  }
}

TEST(DynamicBlockObjects, OwnerOnlyBeforeTheFirstMarker) {
  // The first 330 before the marker is the owner and the second is ignored. The third comes after
  // AcDbBlockAction and goes to the action's entity list.
  auto before = read_db("BLOCKMOVEACTION", {{330, "1"}, {330, "2"}, {100, "AcDbBlockAction"}, {330, "3"}});
  EXPECT_EQ(before.owner_handle, Handle{1});
  EXPECT_EQ(std::get<BlockMoveAction>(before.data).action.entity_handles, (std::vector<Handle>{Handle{3}}));
  auto after = read_db("BLOCKMOVEACTION", {{100, "AcDbEvalExpr"}, {330, "4"}});
  EXPECT_EQ(after.owner_handle, Handle{});
  // Handles inside the braces go to the reactors, the unreadable one as a null handle. The closing
  // 102 ends the group, so the 6 after it can still be the owner.
  auto reactors = read_db("BLOCKMOVEACTION", {{102, "{ACAD_REACTORS"}, {330, "5"}, {330, "ZZ"}, {102, "}"}, {330, "6"}});
  EXPECT_EQ(reactors.reactors, (std::vector<Handle>{Handle{5}, Handle{}}));
  EXPECT_EQ(reactors.owner_handle, Handle{6});
}

TEST(DynamicBlockObjects, ClassNamesComeFromTheObjectName) {
  // The class can't be worked out from the spelling, since ROTATE becomes Rotation and PARAM
  // becomes Parameter, so each name needs its own row. Letter case counts here: a name in small
  // letters falls back to AcDbObject.
  const std::pair<const char*, const char*> cases[] = {
      {"BLOCKROTATEACTION", "AcDbBlockRotationAction"},
      {"BLOCKGRIPLOCATIONCOMPONENT", "AcDbBlockGripExpr"},
      {"ACDBBLOCKPARAMDEPENDENCYBODY", "AcDbBlockParameterDependencyBody"},
      {"BLOCKPARAMDEPENDENCYBODY", "AcDbBlockParameterDependencyBody"},
      {"ACSH_SWEEP_CLASS", "AcDbShSweep"},
      {"blockmoveaction", "AcDbObject"},
  };
  for (const auto& [name, class_name] : cases)
    EXPECT_EQ(object_reading::dynamic_block_class_name(name), class_name) << name;
  auto body = read_db("ACDBBLOCKPARAMDEPENDENCYBODY", {{100, "AcDbBlockParameterDependencyBody"}, {90, "70000"}});
  EXPECT_EQ(body.subclass_marker, "AcDbBlockParameterDependencyBody");
  // The value is cut to its low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(std::get<BlockParameterDependencyBody>(body.data).parameter_body_90, 4464);
}

// Code 70 gives the value's type, and that type also says which code the value is read from. Type
// 40 reads a 40, and type 11 joins 11 and 21 into one point.
TEST(DynamicBlockObjects, ExpressionValueByType) {
  struct Case {
    const char* what;
    PairList pairs;
    std::int16_t type;
    EvalValue value;
  };
  // Types 70 and 90 share their code with other fields, so position decides. For type 70 the value
  // is the second 70, or 0 when there is only one; for type 90 it is the last 90. A known type
  // without its pair gives zero, while an unknown type such as 3 gives the empty value. 99999 does
  // not fit 16 bits, so the type itself becomes 0.
  const Case cases[] = {
      {"real", {{70, "40"}, {40, "2.5"}}, 40, 2.5},
      {"real absent", {{70, "40"}}, 40, 0.0},
      {"point of 11", {{70, "11"}, {11, "1.0"}, {21, "2.0"}}, 11, Vector2{1.0, 2.0}},
      {"second 70", {{70, "70"}, {70, "5"}}, 70, std::int16_t{5}},
      {"single 70", {{70, "70"}}, 70, std::int16_t{0}},
      {"last 90", {{90, "7"}, {70, "90"}, {90, "12"}}, 90, std::int32_t{12}},
      {"handle", {{70, "91"}, {91, "1A"}}, 91, Handle{0x1A}},
      {"text", {{70, "1"}, {1, " a b "}}, 1, std::string(" a b ")},
      {"unknown type", {{70, "3"}}, 3, std::monostate{}},
      {"not 16-bit", {{70, "99999"}}, 0, std::monostate{}},
      {"blanks", {{70, "   40"}, {40, " 1.5 "}}, 40, 1.5},
  };
  for (const auto& c : cases) {
    auto expr = kind_of<DynamicBlockProxyNode>("ACDB_DYNAMICBLOCKPROXYNODE", join({{{100, "AcDbEvalExpr"}}, c.pairs})).expr;
    EXPECT_EQ(expr.value_type, c.type) << c.what;
    // Comparing variants checks the alternative as well as the number, so a 16-bit 5 does not
    // equal a 32-bit 5.
    EXPECT_EQ(expr.value, c.value) << c.what;
  }
  auto node = kind_of<DynamicBlockProxyNode>("ACDB_DYNAMICBLOCKPROXYNODE",
                                             {{100, "AcDbEvalExpr"}, {90, "7"}, {70, "90"}, {90, "12"}});
  // The first 90 is the node id. The later one, 12, is the value of type 90 and must not overwrite
  // it.
  EXPECT_EQ(node.expr.node_id, 7);
}

TEST(DynamicBlockObjects, TwoPointLayerAndConnections) {
  auto p = kind_of<BlockRotationParameter>(
      "BLOCKROTATIONPARAMETER", {{100, "AcDbBlock2PtParameter"}, {91, "1"}, {91, "2"}, {1011, "9"}, {92, "5"},
                                 {92, "6"}, {301, "a"}, {100, "AcDbBlockRotationParameter"}, {1011, "5"}, {144, "1"},
                                 {144, "x"}, {144, "3"}});
  // The four slots fill in file order and those without a pair stay 0.
  EXPECT_EQ(p.two_point.ids_91, (std::array<std::int32_t, 4>{1, 2, 0, 0}));
  // Code 1011 occurs under both markers, and each layer reads only its own: 9 is the end point of
  // the two-point layer and 5 is the rotation parameter's point.
  EXPECT_EQ(p.two_point.end_point.x, 9.0);
  EXPECT_EQ(p.point_1011.x, 5.0);
  // The first 92 is joined to the first 301, and so on. The second 92 has no name to match but
  // still makes an entry.
  EXPECT_EQ(p.two_point.connections_92, (std::vector<ConnectionEntry>{{"a", 5}, {"", 6}}));
  // An unreadable number is dropped from the list, so 1, x, 3 leaves two values. Handle lists
  // behave differently and keep a null in the place of a bad one.
  EXPECT_EQ(p.value_set.values, (std::vector<double>{1.0, 3.0}));

  auto polar = kind_of<BlockPolarParameter>("BLOCKPOLARPARAMETER",
                                            {{100, "AcDbBlockPolarParameter"}, {305, "A"}, {305, "B"}, {305, "C"}});
  // Repeats of 305 fill two fields in order, and the third has nowhere to go; it does not spill
  // over into the 306 field.
  EXPECT_EQ(polar.text_305, "A");
  EXPECT_EQ(polar.text_305_second, "B");
  EXPECT_EQ(polar.text_306_second, "");
}

TEST(DynamicBlockObjects, UserParameterKeepsLow16Bits) {
  auto u = kind_of<BlockUserParameter>("BLOCKUSERPARAMETER",
                                       {{100, "AcDbBlockUserParameter"}, {90, "4"}, {70, "65537"}, {1, "t"}, {90, "1234"}});
  EXPECT_EQ(u.value_90, 4);
  // 65537 is 65536 + 1, so its low 16 bits give type 1 and the value comes from the text pair. The
  // type of an expression follows another rule, where a number too large for 16 bits becomes 0.
  EXPECT_EQ(u.value_type, 1);
  EXPECT_EQ(u.value, EvalValue{std::string("t")});
  auto i = kind_of<BlockUserParameter>("BLOCKUSERPARAMETER",
                                       {{100, "AcDbBlockUserParameter"}, {90, "4"}, {70, "90"}, {90, "1234"}});
  // Type 90 shares its code with value_90, which takes the first 90, so the value is the later
  // one.
  EXPECT_EQ(i.value, EvalValue{std::int32_t{1234}});
  auto point = kind_of<BlockUserParameter>("BLOCKUSERPARAMETER", {{100, "AcDbBlockUserParameter"}, {70, "10"}});
  // Type 10 without a 10 pair ends as the empty value, not as a point of zeros.
  EXPECT_EQ(point.value, EvalValue{});
}

// Each name in 303 makes a state, and each state takes as many handles from the common 332 pool as
// its 94 says, starting where the state before it stopped. With counts 2 and 1 and handles 1, 2,
// 3, A gets 1 and 2, and B gets 3.
TEST(DynamicBlockObjects, VisibilityStatesTakeRunsOfThePools) {
  struct Case {
    const char* what;
    PairList pairs;
    std::vector<std::vector<std::uint64_t>> runs;
  };
  // A count above what is left takes the rest of the pool, so 3 out of two handles gives both to A
  // and none to B. A negative count takes nothing and leaves the pool as it was, so B still gets
  // the 7. States without a count exist but are empty.
  const Case cases[] = {
      {"counts add up", {{303, "A"}, {303, "B"}, {94, "2"}, {94, "1"}, {332, "1"}, {332, "2"}, {332, "3"}}, {{1, 2}, {3}}},
      {"cursor passes the pool", {{303, "A"}, {303, "B"}, {94, "3"}, {94, "1"}, {332, "1"}, {332, "2"}}, {{1, 2}, {}}},
      {"negative count", {{303, "A"}, {303, "B"}, {94, "-1"}, {94, "  1"}, {332, "7"}}, {{}, {7}}},
      {"no counts", {{303, "A"}, {303, "B"}, {303, "C"}, {332, "1"}}, {{}, {}, {}}},
      {"huge count", {{303, "A"}, {94, "18446744073709551615"}, {332, "1"}}, {{1}}},
  };
  for (const auto& c : cases) {
    auto read = read_record("BLOCKVISIBILITYPARAMETER",
                            join({{{5, "3C"}, {330, "2"}, {100, "AcDbBlockVisibilityParameter"}}, c.pairs}));
    // This is a reference into the read result, so that result must stay alive for the rest of the
    // loop body.
    const auto& v = only_object<BlockVisibilityParameter>(read).data;
    ASSERT_EQ(v.states.size(), c.runs.size()) << c.what;
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
      std::vector<Handle> want;
      for (auto h : c.runs[i]) want.push_back(Handle{h});
      EXPECT_EQ(v.states[i].entity_handles, want) << c.what << " state " << i;
    }
    // The parameter carries its own handle and owner, so the copy in the drawing's map can still
    // be tied to its object.
    EXPECT_EQ(v.handle, Handle{0x3C}) << c.what;
    EXPECT_EQ(v.owner_handle, Handle{2}) << c.what;
    // The second copy in the drawing's map of visibility parameters.
    ASSERT_TRUE(read.document.visibility_parameters.contains(Handle{0x3C})) << c.what;
    EXPECT_EQ(read.document.visibility_parameters.at(Handle{0x3C}), v) << c.what;
  }
}

TEST(DynamicBlockObjects, LookupEntriesAreBoundedByTheValuesPresent) {
  struct Case {
    const char* what;
    const char* rows;
    const char* columns;
    std::size_t entries;
    std::size_t texts;
  };
  // Entries number rows times columns, 2 x 3 = 6, but never more than the pairs under the marker.
  // The product 2000000000 x 2000000000 is far beyond 32 bits and is cut to 10: one 92, one 93,
  // four 303 and four 302. A negative product gives none. The texts come to the smaller of the
  // entries and the four 302 values.
  const Case cases[] = {
      {"two by three", "2", "3", 6, 4},
      {"negative rows", "-2", "3", 0, 0},
      {"overflowing product", "2000000000", "2000000000", 10, 4},
      {"negative overflow", "-2000000000", "2000000000", 0, 0},
  };
  for (const auto& c : cases) {
    auto a = kind_of<BlockLookupAction>("BLOCKLOOKUPACTION", {{100, "AcDbBlockLookupAction"},
                                                              {92, c.rows},
                                                              {93, c.columns},
                                                              {303, "a"},
                                                              {303, "b"},
                                                              {303, "c"},
                                                              {303, "d"},
                                                              {302, "t1"},
                                                              {302, "t2"},
                                                              {302, "t3"},
                                                              {302, "t4"}});
    EXPECT_EQ(a.entries.size(), c.entries) << c.what;
    EXPECT_EQ(a.texts.size(), c.texts) << c.what;
    // Only the first case has six entries, which makes the indexes 3 and 4 valid. The four names
    // run out after entry 3, so entry 4 exists without one.
    if (a.entries.size() == 6) {
      EXPECT_EQ(a.entries[3].connections[0].name, "d");
      EXPECT_EQ(a.entries[4].connections[0].name, "");
    }
  }
}

TEST(DynamicBlockObjects, StretchRunsShareOneCursor) {
  auto s = kind_of<BlockStretchAction>("BLOCKSTRETCHACTION", {{100, "AcDbBlockStretchAction"},
                                                             {331, "A"},
                                                             {331, "B"},
                                                             {74, "2"},
                                                             {74, "5"},
                                                             {94, "1"},
                                                             {94, "x"},
                                                             {94, "2"},
                                                             {94, "3"},
                                                             {95, "9"},
                                                             {76, "1"},
                                                             {1011, "1"},
                                                             {1011, "2"},
                                                             {1011, "3"},
                                                             {1021, "4"},
                                                             {1021, "5"}});
  ASSERT_EQ(s.entity_entries.size(), 2u);
  // The unreadable 94 is dropped first, which leaves 1, 2, 3 as the pool; the first entity's count
  // of 2 takes 1 and 2.
  EXPECT_EQ(s.entity_entries[0], (StretchEntityEntry{Handle{0xA}, {1, 2}}));
  // A count of 5 with one index left gives nothing at all, not a shortened run as the visibility
  // states would.
  EXPECT_TRUE(s.entity_entries[1].indices.empty());
  ASSERT_EQ(s.node_entries.size(), 1u);
  // The cursor has still moved on by those 5, and the node runs continue from the same cursor.
  // Node 9 asks for one index and gets none, although the 3 was never handed out.
  EXPECT_EQ(s.node_entries[0], (StretchNodeEntry{9, {}}));
  // A point needs both coordinates, so three 1011 and two 1021 values make two points.
  EXPECT_EQ(s.points.size(), 2u);
  EXPECT_EQ(s.connections.size(), 2u);
}

TEST(DynamicBlockObjects, ActionConnectionsAreFixedSlots) {
  auto flip = kind_of<BlockFlipAction>("BLOCKFLIPACTION",
                                       {{100, "AcDbBlockFlipAction"}, {92, "3"}, {301, "a"}, {92, "7"}, {301, "b"}});
  // Each slot has its own codes, so a second 92 and 301 overwrite slot 0 and do not open slot 1.
  EXPECT_EQ(flip.connections[0], (ConnectionEntry{"b", 7}));
  EXPECT_EQ(flip.connections[3], ConnectionEntry{});
  auto rotate = kind_of<BlockRotationAction>(
      "BLOCKROTATEACTION", {{100, "AcDbBlockActionWithBasePt"}, {92, "1"}, {301, "x"}, {100, "AcDbBlockRotationAction"},
                            {92, "8"}, {94, "4"}, {303, "y"}});
  // The base layer reads 92 and 301 under its own marker. The action's single connection uses 94
  // and 303 instead, so the 92 with value 8 ends up in neither.
  EXPECT_EQ(rotate.base.connections[0], (ConnectionEntry{"x", 1}));
  EXPECT_EQ(rotate.connections, (std::vector<ConnectionEntry>{{"y", 4}}));
  // The slots exist even for an empty record, so code that indexes them need not check the size
  // first.
  EXPECT_EQ(kind_of<BlockScaleAction>("BLOCKSCALEACTION", {}).connections.size(), 3u);
  auto move = kind_of<BlockMoveAction>("BLOCKMOVEACTION", {{100, "AcDbBlockAction"}, {330, "ZZ"}, {91, "ZZ"}, {91, "4"}});
  // The unreadable handle keeps its place as a null, while the unreadable node id on the next line
  // is dropped.
  EXPECT_EQ(move.action.entity_handles, (std::vector<Handle>{Handle{}}));
  EXPECT_EQ(move.action.node_ids, (std::vector<std::int32_t>{4}));
}

TEST(DynamicBlockObjects, EvaluationGraphGroups) {
  // Nodes and edges share the codes 91, 92 and 93, so only the order tells them apart. The node
  // opens with 91 and closes with its four 92 values; the edge opens with 92 and holds two 91
  // values. The last group has an unreadable 93 and a single 92, and it adds no node.
  auto g = kind_of<EvalGraph>("ACAD_EVALUATION_GRAPH",
                              {{100, "AcDbEvalGraph"}, {96, "5"}, {97, "2"}, {91, "0"}, {93, "32"}, {95, "-1"},
                               {360, "1A2"}, {92, "0"}, {92, "-1"}, {92, "-1"}, {92, "-1"}, {290, "1"}, {92, "1"},
                               {93, "0"}, {94, "0"}, {91, "0"}, {91, "1"}, {92, "0"}, {92, "0"}, {92, "0"}, {92, "0"},
                               {92, "0"}, {91, "3"}, {93, "abc"}, {95, "1"}, {360, "5"}, {92, "1"}});
  ASSERT_EQ(g.nodes.size(), 1u);
  EXPECT_EQ(g.nodes[0].object_handle, Handle{0x1A2});
  EXPECT_EQ(g.nodes[0].values_92, (std::array<std::int32_t, 4>{0, -1, -1, -1}));
  // The 290 comes after the node's four 92 values and is not taken as its flag. The optional keeps
  // a flag that was never read apart from one read as false.
  EXPECT_FALSE(g.nodes[0].flag_290.has_value());
  ASSERT_EQ(g.edges.size(), 1u);
  EXPECT_EQ(g.edges[0].second_91, 1);
  EXPECT_EQ(g.value_96, 5);
  EXPECT_EQ(g.value_97, 2);
}

TEST(DynamicBlockObjects, PurgePreventerReadsItsOwnMarker) {
  // Both markers carry a 70. This name reads the one under the purge preventer's marker, so the 9
  // is ignored.
  auto r = kind_of<BlockRepresentationData>(
      "ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION",
      {{100, "AcDbBlockRepresentationData"}, {70, "9"}, {100, "AcDbDynamicBlockPurgePreventer"}, {70, "1"}, {340, "1F"}});
  EXPECT_EQ(r, (BlockRepresentationData{1, Handle{0x1F}}));
}

TEST(DynamicBlockObjects, NamesOutsideTheTableAreUnrecognised) {
  // Builds the data directly, without a stream. The map is empty and both handles are null, so
  // only the name can decide the kind.
  auto object_reading_result = [] {
    object_reading::DxfSubclassPairs none;
    return object_reading::build_dynamic_block_data("BLOCKSOMETHING", {none, CadVersion::AC1032, Handle{}, Handle{}});
  }();
  EXPECT_TRUE(std::holds_alternative<UnrecognisedDynamicBlockObject>(object_reading_result));
}

}  // namespace zaruziru::object_test
