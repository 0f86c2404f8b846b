// Dynamic-block records written as DWG and read back by our own reader: the visibility parameter
// object, every member kind of the dynamic-block object with the solid histories, and the angular
// constraint parameter entity.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"

namespace zaruziru {
namespace dynamic_block_records_test {

// Each test builds a Document, writes it as DWG, reads it back and looks the record up again by
// the handle it had in the source. An entity that a record refers to is added first, because its
// handle goes into the record's fields. The visibility parameter and the angular constraint entity
// are compared field by field. The other kinds go through one table of cases, are written together
// into a single drawing and are compared as whole variants. In these tests a note in the report
// counts as a failure, whereas the last test expects one and checks that its record is absent.
constexpr CadVersion kDynamicVersions[] = {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1032};

TEST(VisibilityParameterRecord, StatesAndParameterComeBack) {
  for (CadVersion version : kDynamicVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    // The line's handle goes into the entity list and into the "On" state below, so the line has
    // to be in the document before the parameter is filled.
    const Handle line = *d.add_entity(Line(Vector3{0, 0, 0}, Vector3{1, 1, 0}));
    BlockVisibilityParameter object;
    // The handle is taken by hand because the object is filled before it enters the document. The
    // lookup after reading depends on it, so it must be set before the insert.
    object.handle = d.allocate_handle();
    VisibilityParameterData& p = object.data;
    p.handle = object.handle;
    Block1PtParameter& one = p.one_point;
    one.parameter.element.eval_expr.node_id = 12;
    one.parameter.element.eval_expr.value_98 = 33;
    one.parameter.element.eval_expr.value_99 = 44;
    // Value code and value type pair up as DXF group codes do, here and in the cases further down:
    // 40 with a double, 90 with a 32-bit integer, 70 with a 16-bit one, 1 with a string, 10 with a
    // point.
    one.parameter.element.eval_expr.value_type = 40;
    one.parameter.element.eval_expr.value = 2.5;
    one.parameter.element.name = "Visibility1";
    one.parameter.element.value_1071 = 9;
    one.parameter.show_properties = true;
    one.position = {3, 4, 0};
    one.connections_91 = {ConnectionEntry{"UpdatedX", 1}};
    one.value_93 = 6;
    p.name = "Visibility State";
    p.description = "states";
    p.flag_281 = true;
    p.entity_handles = {line};
    // One state lists the line and the other lists nothing, so an empty handle list is written
    // next to a filled one and must not take over its neighbour's entries.
    p.states = {VisibilityState{"On", {line}, {}}, VisibilityState{"Off", {}, {}}};
    const Handle h = object.handle;
    // make_shared copies the object, so p and one still refer to the local original, which serves
    // as the expected value after the round trip.
    d.insert_object(std::make_shared<BlockVisibilityParameter>(object));
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    // A record the writer leaves out is reported as a note, not as a failed write, so each note is
    // turned into a test failure with its text.
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
    const BlockVisibilityParameter* back = r.document.get_object_as<BlockVisibilityParameter>(h);
    // A failed ASSERT leaves the whole test, so later versions are not tried, but it keeps the
    // lines below from following a null pointer. The EXPECT lines carry on and report every field
    // that differs.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->data.one_point, one);
    EXPECT_EQ(back->data.name, p.name);
    EXPECT_EQ(back->data.description, p.description);
    EXPECT_EQ(back->data.flag_281, p.flag_281);
    // This flag is not set above, so the comparison is between its default and what was read.
    EXPECT_EQ(back->data.flag_91, p.flag_91);
    EXPECT_EQ(back->data.entity_handles, p.entity_handles);
    EXPECT_EQ(back->data.states, p.states);
  }
}

// This parameter travels as an entity inside ExtendedEntity, not as an object, so add_entity
// supplies the handle and two layers have to be unwrapped after reading: the entity's variant,
// then the optional payload for this kind.
TEST(AngularConstraintParameterEntity, FieldsComeBack) {
  for (CadVersion version : kDynamicVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    DynamicBlockEntityData data;
    data.kind = DynamicBlockKind::AngularConstraintParameter;
    // The reference points into the local data and stays valid to the end of the loop body, so the
    // same fields that fill the entity also serve as expected values. The kind set above and the
    // payload filled here have to match.
    AngularConstraintParameterData& a = data.angular_constraint.ensure();
    a.value_type = 90;
    a.node_id = 5;
    a.leading_id = 9;
    a.eval_value_98 = 7;
    a.value = std::int32_t{17};
    a.element_name = "Angular1";
    a.element_value_1071 = 2;
    a.chain_actions = true;
    a.base_point = {1, 0, 0};
    a.end_point = {0, 1, 0};
    a.location_ids = {1, 2, 3, 4};
    // Only the slot at index 1 gets a connection and the other slots keep their default. If the
    // slots moved by one in writing or reading, the size checked at index 1 would no longer be 1.
    a.connections[1] = {BlockConnection{4, "angle"}};
    a.value_177 = 3;
    a.point_1011 = {0, 0, 1};
    a.point_1012 = {2, 2, 2};
    a.texts_305 = {"d1", "angle", ""};
    a.value_140 = 0.75;
    a.flag_280 = true;
    a.value_96 = 8;
    a.values_128 = {0.0, 3.0, 0.5};
    a.values_131 = {0.5, 1.0};
    const Handle h = *d.add_entity(ExtendedEntity(data));
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
    const ExtendedEntity* back = r.document.get_entity_as<ExtendedEntity>(h);
    ASSERT_NE(back, nullptr);
    // get_if gives null when the variant holds another alternative, so an entity read back as a
    // different kind of data stops here instead of throwing.
    const auto* dynamic = std::get_if<DynamicBlockEntityData>(&back->data);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->kind, DynamicBlockKind::AngularConstraintParameter);
    // The payload has to be present before it is dereferenced on the next line, hence ASSERT and
    // not EXPECT.
    ASSERT_TRUE(dynamic->angular_constraint);
    const AngularConstraintParameterData& b = *dynamic->angular_constraint;
    EXPECT_EQ(b.value_type, a.value_type);
    EXPECT_EQ(b.node_id, a.node_id);
    EXPECT_EQ(b.leading_id, a.leading_id);
    EXPECT_EQ(b.eval_value_98, a.eval_value_98);
    EXPECT_EQ(b.value, a.value);
    EXPECT_EQ(b.element_name, a.element_name);
    EXPECT_EQ(b.element_value_1071, a.element_value_1071);
    EXPECT_EQ(b.chain_actions, a.chain_actions);
    EXPECT_EQ(b.base_point, a.base_point);
    EXPECT_EQ(b.end_point, a.end_point);
    EXPECT_EQ(b.location_ids, a.location_ids);
    EXPECT_EQ(b.connections[1].size(), 1u);
    EXPECT_EQ(b.value_177, a.value_177);
    EXPECT_EQ(b.point_1012, a.point_1012);
    EXPECT_EQ(b.texts_305, a.texts_305);
    EXPECT_EQ(b.value_140, a.value_140);
    EXPECT_EQ(b.flag_280, a.flag_280);
    EXPECT_EQ(b.value_96, a.value_96);
    EXPECT_EQ(b.values_128, a.values_128);
    EXPECT_EQ(b.values_131, a.values_131);
  }
}

}  // namespace dynamic_block_records_test
}  // namespace zaruziru

namespace zaruziru {
namespace dynamic_block_members_test {

// Parts with a value in every field, each different, so that a field written out of place shows.
EvalExpr expr(std::int32_t seed, std::int16_t code, EvalValue value) {
  // The three numbers after the value lie 1, 2 and 6 above the seed. The gap leaves 3, 4 and 5
  // free for element(), which puts its own fields there.
  return EvalExpr{seed, code, std::move(value), seed + 1, seed + 2, seed + 6};
}

// Together with expr() this uses seven consecutive integers once each. Seed 6 gives 6, 7, 8 and 12
// in the expression, 9, 10 and 11 in the element, the value 9.0 and the name "Element6". Two
// integer fields that change places therefore compare unequal.
BlockElement element(std::int32_t seed) {
  return BlockElement{expr(seed, 40, 1.5 * seed), "Element" + std::to_string(seed), seed + 3, seed + 4, seed + 5};
}

Block1PtParameter one_point(std::int32_t seed) {
  Block1PtParameter p;
  // The two flags differ, so swapping them shows. two_point() uses the opposite pair, which means
  // each flag is tested both set and clear.
  p.parameter = BlockParameter{element(seed), true, false};
  p.position = {1.0 * seed, 2, 3};
  // The two connection lists have different lengths, 2 and 1, so a count read for the wrong list
  // shows as well as wrong entries.
  p.connections_91 = {ConnectionEntry{"X", 1}, ConnectionEntry{"Y", 2}};
  p.connections_92 = {ConnectionEntry{"Z", 3}};
  p.value_93 = seed + 6;
  return p;
}

// The seed reaches the element, the z of the base point and the four ids: seed 12 gives the ids 12
// to 15. The three connection lists hold 1, 2 and 1 entries with the numbers 7 to 10 running
// through them in order.
Block2PtParameter two_point(std::int32_t seed) {
  Block2PtParameter p;
  p.parameter = BlockParameter{element(seed), false, true};
  p.base_point = {1, 2, 1.0 * seed};
  p.end_point = {4, 5, 6};
  p.ids_91 = {seed, seed + 1, seed + 2, seed + 3};
  p.connections_92 = {ConnectionEntry{"A", 7}};
  p.connections_93 = {ConnectionEntry{"B", 8}, ConnectionEntry{"C", 9}};
  p.connections_95 = {ConnectionEntry{"D", 10}};
  p.value_177 = 3;
  return p;
}

// Only the second field depends on the seed. That is enough to tell apart the two sets that the
// polar and XY parameters each carry.
BlockParamValueSet value_set(std::int32_t seed) { return BlockParamValueSet{"", seed, 0.5, 9.5, 0.25, {1.0, 2.0}}; }

// The grip's own numbers start at seed + 10, above the seed + 6 where the element's end, so the
// two ranges do not meet.
BlockGrip grip(std::int32_t seed) { return BlockGrip{element(seed), seed + 10, seed + 11, {7, 8, 9}, true, seed + 12}; }

// The action holds a one-entry handle list and two numbers, the seed and its double: seed 24 gives
// 24 and 48. The entity has to belong to the document that will be written.
BlockAction action(std::int32_t seed, Handle entity) {
  return BlockAction{element(seed), {3, 2, 1}, {entity}, {seed, seed * 2}};
}

ShHistoryNode node(std::int32_t seed, Handle material) {
  ShHistoryNode n;
  n.expr = expr(seed, 90, std::int32_t{seed * 3});
  n.value_90 = 2;
  n.value_91 = 3;
  // Each matrix element is half its index (0, 0.5, 1.0 and so on), so no two are equal and a
  // transposed or shifted matrix fails the comparison.
  for (std::size_t i = 0; i < n.matrix.size(); ++i) n.matrix[i] = 0.5 * static_cast<double>(i);
  n.color = Color::from_aci(5);
  n.value_92 = seed + 4;
  n.handle_347 = material;
  return n;
}

// The name is a view and owns nothing. The table fills it from string literals, which live as long
// as the program, and a temporary string here would leave it dangling.
struct MemberCase {
  std::string_view name;
  DynamicBlockData data;
};

// The seeds climb from 4 to 39 through the table, so a record that comes back under another's
// handle carries the wrong numbers. A new kind is tested once it is pushed here, with the class
// name it is stored under. The caller matches cases to handles by position.
std::vector<MemberCase> member_cases(Handle entity) {
  std::vector<MemberCase> cases;
  cases.push_back({"ACDB_BLOCKREPRESENTATION_DATA", BlockRepresentationData{3, entity}});
  cases.push_back({"ACDB_DYNAMICBLOCKPROXYNODE", DynamicBlockProxyNode{expr(4, 1, std::string("text value"))}});
  cases.push_back({"BLOCKGRIPLOCATIONCOMPONENT", BlockGripExpr{expr(5, 10, Vector2{1.5, 2.5}), 7, "grip expr"}});
  {
    BlockAlignmentGrip g;
    g.grip = grip(6);
    g.point_140 = {0, 1, 0};
    cases.push_back({"BLOCKALIGNMENTGRIP", g});
  }
  {
    BlockFlipGrip g;
    g.grip = grip(7);
    g.point_140 = {1, 0, 0};
    g.value_93 = 44;
    cases.push_back({"BLOCKFLIPGRIP", g});
  }
  {
    BlockLinearGrip g;
    g.grip = grip(8);
    g.point_140 = {0, 0, 1};
    cases.push_back({"BLOCKLINEARGRIP", g});
  }
  {
    BlockVisibilityGrip g;
    g.grip = grip(9);
    cases.push_back({"BLOCKVISIBILITYGRIP", g});
    BlockXYGrip xy;
    xy.grip = grip(10);
    cases.push_back({"BLOCKXYGRIP", xy});
    BlockPropertiesTableGrip table;
    table.grip = grip(11);
    cases.push_back({"BLOCKPROPERTIESTABLEGRIP", table});
  }
  cases.push_back({"BLOCKALIGNMENTPARAMETER", BlockAlignmentParameter{two_point(12), true}});
  cases.push_back({"BLOCKBASEPOINTPARAMETER", BlockBasepointParameter{one_point(13), {1, 1, 1}, {2, 2, 2}}});
  {
    BlockFlipParameter p;
    p.two_point = two_point(14);
    p.text_305 = "a";
    p.text_306 = "b";
    p.text_307 = "c";
    p.text_308 = "d";
    p.point_1012 = {9, 9, 9};
    p.value_96 = 5;
    p.text_309 = "e";
    cases.push_back({"BLOCKFLIPPARAMETER", p});
  }
  {
    BlockLinearParameter p;
    p.two_point = two_point(15);
    p.text_305 = "Distance";
    p.text_306 = "desc";
    p.value_140 = 12.5;
    p.value_set = value_set(2);
    cases.push_back({"BLOCKLINEARPARAMETER", p});
  }
  cases.push_back({"BLOCKLOOKUPPARAMETER", BlockLookupParameter{one_point(16), 4, "Lookup", "desc", "third"}});
  cases.push_back({"BLOCKPOINTPARAMETER", BlockPointParameter{one_point(17), "Position", "desc", {5, 6, 7}}});
  {
    BlockPolarParameter p;
    p.two_point = two_point(18);
    p.text_305 = "dist";
    p.text_306 = "d";
    // The polar parameter has two pairs of texts under the same numbers, 305 and 306. All four
    // strings differ, so reading the second pair into the first shows.
    p.text_305_second = "angle";
    p.text_306_second = "a";
    p.value_140 = 0.5;
    p.value_set_96 = value_set(3);
    p.value_set_97 = value_set(4);
    cases.push_back({"BLOCKPOLARPARAMETER", p});
  }
  {
    BlockRotationParameter p;
    p.two_point = two_point(19);
    p.point_1011 = {0, 3, 0};
    p.text_305 = "Angle";
    p.text_306 = "desc";
    p.value_140 = 1.25;
    p.value_set = value_set(5);
    cases.push_back({"BLOCKROTATIONPARAMETER", p});
  }
  {
    BlockUserParameter p;
    p.one_point = one_point(20);
    p.value_90 = 2;
    p.handle_330 = entity;
    p.text_301 = "user";
    p.value_type = 70;
    // The type is spelled out because a plain 9 is an int, which would not be the 16-bit value
    // that code 70 goes with.
    p.value = std::int16_t{9};
    p.value_170 = 4;
    cases.push_back({"BLOCKUSERPARAMETER", p});
  }
  {
    BlockXYParameter p;
    p.two_point = two_point(21);
    p.text_305 = "h";
    p.text_306 = "hd";
    p.text_307 = "v";
    p.text_308 = "vd";
    p.value_142 = 3.5;
    p.value_141 = 4.5;
    p.value_set_96 = value_set(6);
    p.value_set_97 = value_set(7);
    cases.push_back({"BLOCKXYPARAMETER", p});
  }
  {
    BlockAngularConstraintParameter p;
    p.constraint = BlockConstraintParameter{two_point(22), entity};
    p.point_1011 = {1, 0, 0};
    p.point_1012 = {0, 1, 0};
    p.text_305 = "ang1";
    p.text_306 = "";
    p.value_140 = 0.75;
    p.flag_280 = true;
    p.value_set = value_set(8);
    cases.push_back({"BLOCKANGULARCONSTRAINTPARAMETER", p});
  }
  {
    BlockLinearConstraintParameter p;
    p.constraint = BlockConstraintParameter{two_point(23), entity};
    p.text_305 = "d1";
    p.text_306 = "x";
    p.value_140 = 2.0;
    p.value_set = value_set(9);
    cases.push_back({"BLOCKLINEARCONSTRAINTPARAMETER", p});
    BlockRadialConstraintParameter radial;
    // The assignment through the base reference copies just the linear part, so the radial
    // parameter gets the same fields without listing them again. It must come after p is complete.
    static_cast<BlockLinearConstraintParameter&>(radial) = p;
    cases.push_back({"BLOCKRADIALCONSTRAINTPARAMETER", radial});
  }
  cases.push_back({"BLOCKPARAMDEPENDENCYBODY", BlockParameterDependencyBody{1, 2, "d1", 3}});
  {
    BlockMoveAction a;
    a.action = action(24, entity);
    a.connections = {ConnectionEntry{"Xd", 1}, ConnectionEntry{"Yd", 2}};
    a.value_140 = 0.5;
    a.value_141 = 0.25;
    a.trailing_byte = 7;
    cases.push_back({"BLOCKMOVEACTION", a});
  }
  {
    BlockFlipAction a;
    a.action = action(25, entity);
    a.connections = {ConnectionEntry{"a", 1}, ConnectionEntry{"b", 2}, ConnectionEntry{"c", 3}, ConnectionEntry{"d", 4}};
    cases.push_back({"BLOCKFLIPACTION", a});
  }
  {
    BlockRotationAction a;
    a.base.action = action(26, entity);
    a.base.base_point = {1, 2, 3};
    a.base.connections = {ConnectionEntry{"bx", 5}, ConnectionEntry{"by", 6}};
    a.base.flag_280 = true;
    a.base.point_1012 = {4, 5, 6};
    a.connections = {ConnectionEntry{"angle", 7}};
    cases.push_back({"BLOCKROTATEACTION", a});
  }
  {
    BlockScaleAction a;
    a.base.action = action(27, entity);
    // Unlike the rotation action above, this one leaves the base point, the flag and point_1012 of
    // the shared base part at their defaults, so that part is tested both filled and mostly unset.
    a.base.connections = {ConnectionEntry{"bx", 5}, ConnectionEntry{"by", 6}};
    a.connections = {ConnectionEntry{"x", 1}, ConnectionEntry{"y", 2}, ConnectionEntry{"xy", 3}};
    a.trailing_byte = 1;
    cases.push_back({"BLOCKSCALEACTION", a});
  }
  {
    BlockArrayAction a;
    a.action = action(28, entity);
    a.connections = {ConnectionEntry{"a", 1}, ConnectionEntry{"b", 2}, ConnectionEntry{"c", 3}, ConnectionEntry{"d", 4}};
    a.value_140 = 2.5;
    a.value_141 = 3.5;
    cases.push_back({"BLOCKARRAYACTION", a});
  }
  {
    BlockLookupAction a;
    a.action = action(29, entity);
    // The two counts are stored fields of their own and are not derived from the lists here. They
    // are 2 and 1, next to two texts and two entries.
    a.count_92 = 2;
    a.count_93 = 1;
    a.texts = {"small", "large"};
    LookupActionEntry e;
    e.connections = {ConnectionEntry{"p", 1}, ConnectionEntry{"q", 2}, ConnectionEntry{"r", 3}};
    e.flag_281 = true;
    // A filled entry is followed by a default one, so values left over from reading the first
    // would show in the second.
    a.entries = {e, LookupActionEntry{}};
    a.flag_280 = true;
    cases.push_back({"BLOCKLOOKUPACTION", a});
  }
  {
    BlockStretchAction a;
    a.action = action(30, entity);
    a.connections = {ConnectionEntry{"Xd", 1}, ConnectionEntry{"Yd", 2}};
    a.points = {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}};
    a.entity_entries = {StretchEntityEntry{entity, {0, 1}}};
    // The first node entry has one index and the second has none, which tests an empty inner list
    // at the end of the outer one.
    a.node_entries = {StretchNodeEntry{5, {2}}, StretchNodeEntry{6, {}}};
    a.value_140 = 1.5;
    a.value_141 = 2.5;
    a.trailing_byte = 3;
    cases.push_back({"BLOCKSTRETCHACTION", a});
  }
  {
    BlockPolarStretchAction a;
    a.action = action(31, entity);
    // The member already has its full size, so the loop assigns by index instead of appending.
    // Entry 0 becomes "c0" with 0, entry 1 "c1" with 1, and any change of order shows.
    for (std::size_t i = 0; i < a.connections.size(); ++i)
      a.connections[i] = ConnectionEntry{"c" + std::to_string(i), static_cast<std::int32_t>(i)};
    a.points = {Vector2{2, 3}};
    a.rotated_handles = {entity};
    a.entity_entries = {StretchEntityEntry{entity, {0, 1}}};
    a.node_entries = {StretchNodeEntry{7, {8}}};
    a.value_140 = 1.5;
    a.value_141 = 0.5;
    a.value_142 = 0.25;
    cases.push_back({"BLOCKPOLARSTRETCHACTION", a});
  }
  // This kind goes through with default contents, so the case shows that the record and its kind
  // survive, not that particular values do.
  cases.push_back({"BLOCKPROPERTIESTABLE", BlockPropertiesTable{}});
  {
    EvalGraph g;
    g.value_96 = 3;
    g.value_97 = 4;
    // The second node has a null handle and value-initialised links after a node where both are
    // filled, so the null reference has to come back as null and not as the first node's entity.
    g.nodes = {EvalGraphNode{1, 2, 3, entity, {4, 5, 6, 7}, std::nullopt}, EvalGraphNode{8, 9, 10, Handle{}, {}, std::nullopt}};
    g.edges = {EvalGraphEdge{1, 2, 3, 4, 5, {6, 7, 8, 9, 10}}};
    cases.push_back({"ACAD_EVALUATION_GRAPH", g});
  }
  cases.push_back({"ACSH_HISTORY_CLASS", ShHistory{2, 3, entity, 4, true, false}});
  {
    ShBox b;
    b.node = node(32, entity);
    b.value_90 = 5;
    b.value_91 = 6;
    b.value_40 = 1;
    b.value_41 = 2;
    b.value_42 = 3;
    cases.push_back({"ACSH_BOX_CLASS", b});
    ShWedge wedge;
    static_cast<ShBox&>(wedge) = b;
    cases.push_back({"ACSH_WEDGE_CLASS", wedge});
  }
  {
    ShSphere s;
    // The sphere is the one solid here whose node has a null handle_347. The others refer to the
    // entity.
    s.node = node(33, Handle{});
    s.value_40 = 4.5;
    cases.push_back({"ACSH_SPHERE_CLASS", s});
  }
  {
    ShCone c;
    c.node = node(34, entity);
    c.value_40 = 1;
    c.value_41 = 2;
    c.value_42 = 3;
    c.value_43 = 4;
    cases.push_back({"ACSH_CONE_CLASS", c});
  }
  {
    ShPyramid p;
    p.node = node(35, entity);
    p.value_40 = 1;
    p.value_92 = 6;
    p.value_41 = 2;
    p.value_42 = 3;
    cases.push_back({"ACSH_PYRAMID_CLASS", p});
  }
  {
    ShTorus t;
    t.node = node(36, entity);
    t.value_40 = 5;
    t.value_41 = 1;
    cases.push_back({"ACSH_TORUS_CLASS", t});
  }
  {
    ShBoolean b;
    b.node = node(37, entity);
    b.operation_280 = 2;
    b.value_92 = 11;
    b.value_93 = 12;
    cases.push_back({"ACSH_BOOLEAN_CLASS", b});
  }
  {
    ShFillet f;
    f.node = node(38, entity);
    f.value_92 = 3;
    // The four lists hold 2, 1, 3 and 2 entries. Neighbouring lists differ in length, so a count
    // applied to the wrong list also shifts the values after it.
    f.values_94 = {1, 2};
    f.values_41 = {0.5};
    f.values_42 = {1.5, 2.5, 3.5};
    f.values_43 = {4.5, 5.5};
    cases.push_back({"ACSH_FILLET_CLASS", f});
  }
  {
    ShChamfer c;
    c.node = node(39, entity);
    c.value_92 = 2;
    c.value_41 = 0.5;
    c.value_42 = 0.75;
    c.values_94 = {3, 4, 5};
    c.value_95 = 6;
    cases.push_back({"ACSH_CHAMFER_CLASS", c});
  }
  return cases;
}

// The same kind with equal fields.
bool same_member(const DynamicBlockData& a, const DynamicBlockData& b) {
  // The kinds must match before the visit, because std::get throws when b holds another
  // alternative than the one visited in a.
  if (a.index() != b.index()) return false;
  return std::visit(
      [&b](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        // A kind without an equality operator gives false instead of a compile error. Such a kind
        // fails its case visibly and cannot pass uncompared.
        if constexpr (requires { x == x; }) return x == std::get<T>(b);
        else return false;
      },
      a);
}

TEST(DynamicBlockMembers, EveryKindComesBack) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024,
                             CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const Handle entity = *d.add_entity(Line(Vector3{0, 0, 0}, Vector3{1, 1, 0}));
    // The table is built anew for each version because its records refer to the line by the handle
    // it has in this document.
    const std::vector<MemberCase> cases = member_cases(entity);
    std::vector<Handle> handles;
    for (const MemberCase& c : cases) {
      // Handles are appended in table order, so handles[i] belongs to cases[i] in the checks
      // below.
      handles.push_back(test_support::add_dynamic_block_object(d, c.name, c.data));
    }
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      // This trace adds to the version's trace above, so a failure names both the version and the
      // class of the record.
      SCOPED_TRACE(std::string(cases[i].name));
      const auto* back = r.document.get_object_as<DynamicBlockObject>(handles[i]);
      ASSERT_NE(back, nullptr);
      // The class name is checked apart from the data, since same_member() compares only the
      // variant.
      EXPECT_EQ(back->dxf_type_name, cases[i].name);
      EXPECT_TRUE(same_member(back->data, cases[i].data));
    }
  }
}

// Kinds the document keeps elsewhere or does not know give no record, and nothing refers to them.
TEST(DynamicBlockMembers, UnrecognisedKindGivesNoRecord) {
  Document d = Document::with_version(CadVersion::AC1018);
  const Handle h = test_support::add_dynamic_block_object(d, "BLOCKSOMETHINGNEW", UnrecognisedDynamicBlockObject{});
  const auto r = test_support::write_and_read(d);
  // The file still has to read cleanly although one object of the source document was left out of
  // it.
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  EXPECT_EQ(r.document.get_object(h), nullptr);
  // The messages are joined and searched for one sentence, so further notes would not fail the
  // test. The joined text is printed if the sentence is missing.
  std::string notes;
  for (const auto& n : r.report.notes.entries()) notes += n.message + "\n";
  EXPECT_NE(notes.find("DynamicBlockObject objects of class BLOCKSOMETHINGNEW are not written"), std::string::npos) << notes;
}

}  // namespace dynamic_block_members_test
}  // namespace zaruziru
