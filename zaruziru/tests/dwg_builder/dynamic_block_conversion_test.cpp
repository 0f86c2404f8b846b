// Dynamic-block and solid-history records as the document's typed records: every name of the
// family gives the kind the DXF reader gives for it, and the layers and lists land in the fields
// the DXF reader fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zaruziru/io/dwg/embedded_entity.hpp"
#include "zaruziru/io/dxf/reader/objects/families/dynamic_block/dynamic_block_reader.hpp"
#include "object_records.hpp"

namespace zaruziru {
namespace {

namespace k = dwg::object_kind;
using builder_test::kR2004;
using builder_test::object_parts;
using builder_test::ObjectRecordRun;
using testing_support::BitPacker;
using testing_support::DwgRecordParts;

// record() writes this number and convert() registers the class name under it; the name is found
// only because the two agree.
constexpr std::uint16_t kClassNumber = 600;

// The record of a class-named object of class kClassNumber under handle 0x300.
DwgRecordParts record() { return object_parts(kR2004, kClassNumber, 0x300); }

// The name registered here, not the bytes of the record, decides which layout is read and which
// type the data has.
const DynamicBlockObject* convert(ObjectRecordRun& run, std::string_view name, const DwgRecordParts& p) {
  run.add_class(kClassNumber, std::string(name), "AcDbSomething");
  return run.convert_as<DynamicBlockObject>(p, 0x300);
}

// An expression with leading id 1, a 32-bit value 1234, ids 98 and 99 and node id 7; then the
// element's name and values.
void put_element(BitPacker& d) {
  // The value's type code, 90, comes before the value and says that a 32-bit integer follows; a
  // different code would make the reader take a different number of bits and shift the node id 7
  // and all after it.
  d.bl(1).bl(98).bl(99).bs(90).bl(1234).bl(7);
  d.tv("Distance1").bl(11).bl(12).bl(13);
}

BlockElement expected_element() {
  EvalExpr expr;
  expr.node_id = 7;
  expr.value_type = 90;
  expr.value = std::int32_t{1234};
  expr.value_98 = 98;
  expr.value_99 = 99;
  expr.leading_id = 1;
  return BlockElement{expr, "Distance1", 11, 12, 13};
}

// Selected entities 0x71 and 0x72, dependency id 9.
void put_action(DwgRecordParts& p) {
  // The 2 after the point counts the selected entities, whose handles stand in the handle stream;
  // the 1 counts the dependency ids. A handle that a test adds after this call therefore comes
  // third.
  put_element(p.data);
  p.data.p3({2, 2, 0}).bl(2);
  p.handles.handle(4, 0x71).handle(4, 0x72);
  p.data.bl(1).bl(9);
}

BlockAction expected_action() { return BlockAction{expected_element(), {2, 2, 0}, {Handle{0x71}, Handle{0x72}}, {9}}; }

// The record has the id before the name, the reverse of the {name, id} order in the expected
// connections.
void put_pair(BitPacker& d, std::int32_t id, std::string_view name) { d.bl(id).tv(name); }

TEST(DwgDynamicBlockConversion, EveryNameOfTheFamilyGivesTheDxfReadersKind) {
  const object_reading::DxfSubclassPairs no_pairs;
  const object_reading::DynamicBlockInput empty{no_pairs};
  std::size_t names = 0;
  for (auto rows : {object_reading::parameter_kind_rows(), object_reading::grip_kind_rows(),
                    object_reading::action_kind_rows(), object_reading::graph_kind_rows(),
                    object_reading::solid_history_kind_rows()}) {
    for (const object_reading::DynamicBlockKindRow& row : rows) {
      if (row.name == "BLOCKVISIBILITYPARAMETER") continue;  // an object kind of its own
      ObjectRecordRun run;
      DwgRecordParts p = record();
      p.data.bl(0);  // a record that holds nothing but zero values
      const DynamicBlockObject* object = convert(run, row.name, p);
      ASSERT_TRUE(object) << row.name;
      ++names;
      EXPECT_EQ(object->dxf_name(), row.name);
      EXPECT_EQ(object->subclass_marker, "AcDbSomething");
      // With no DXF pairs the row's build function gives an empty value of the right type. Only
      // the variant index is compared, so this checks the choice of type and not the field values.
      const DynamicBlockData expected = row.build(empty);
      EXPECT_EQ(object->data.index(), expected.index()) << row.name;
    }
  }
  // The number of rows converted, the visibility parameter left out. It guards against a table
  // that comes back empty or short, and changes when a name is added.
  EXPECT_EQ(names, 58u);
}

TEST(DwgDynamicBlockConversion, TwoPointParametersFillEveryLayer) {
  ObjectRecordRun run;
  DwgRecordParts p = record();
  put_element(p.data);
  p.data.bit(true).bit(false).p3({1, 2, 3}).p3({4, 5, 6});
  // Four connection lists follow, each with its count: 1, 0, 2, 0. Leaving the second and fourth
  // empty and giving the others different lengths shows a list that lands in the wrong field.
  p.data.bl(1);
  put_pair(p.data, 21, "a");
  p.data.bl(0).bl(2);
  put_pair(p.data, 22, "b");
  put_pair(p.data, 23, "c");
  p.data.bl(0);
  p.data.bl(31).bl(32).bl(33).bl(34).bs(5);
  // The first double is value_142 and the second value_141, so the record's order is not that of
  // the numbers in the field names.
  p.data.tv("X").tv("Y").tv("Xd").tv("Yd").bd(2.5).bd(3.5);
  // A value set is a number, three doubles and a counted list: 1, 0, 10, 1, then a count of 2 for
  // 4 and 6. The second set has count 0, so its list is empty.
  p.data.bl(1).bd(0).bd(10).bd(1).bs(2).bd(4).bd(6);
  p.data.bl(2).bd(1).bd(2).bd(0.5).bs(0);
  const DynamicBlockObject* object = convert(run, "BLOCKXYPARAMETER", p);
  ASSERT_TRUE(object);

  BlockXYParameter expected;
  expected.two_point.parameter = BlockParameter{expected_element(), true, false};
  expected.two_point.base_point = {1, 2, 3};
  expected.two_point.end_point = {4, 5, 6};
  expected.two_point.ids_91 = {31, 32, 33, 34};
  expected.two_point.connections_92 = {{"a", 21}};
  expected.two_point.connections_94 = {{"b", 22}, {"c", 23}};
  expected.two_point.value_177 = 5;
  expected.text_305 = "X";
  expected.text_306 = "Y";
  expected.text_307 = "Xd";
  expected.text_308 = "Yd";
  expected.value_142 = 2.5;
  expected.value_141 = 3.5;
  expected.value_set_96 = BlockParamValueSet{"", 1, 0, 10, 1, {4, 6}};
  expected.value_set_97 = BlockParamValueSet{"", 2, 1, 2, 0.5, {}};
  const auto* xy = std::get_if<BlockXYParameter>(&object->data);
  ASSERT_TRUE(xy);
  EXPECT_EQ(*xy, expected);
}

TEST(DwgDynamicBlockConversion, UserParametersKeepTheirTypedValue) {
  ObjectRecordRun run;
  DwgRecordParts p = record();
  put_element(p.data);
  p.data.bit(false).bit(true).p3({7, 8, 9}).bl(1);
  put_pair(p.data, 41, "p");
  p.data.bl(0).bl(93);
  p.data.bs(3);
  p.handles.handle(5, 0x2A0);
  // The first number is the value's type: 1 means text, so a string follows. The 170 after it is a
  // field of its own.
  p.data.tv("Var1").bs(1).tv("text value").bs(170);
  const DynamicBlockObject* object = convert(run, "BLOCKUSERPARAMETER", p);
  ASSERT_TRUE(object);

  BlockUserParameter expected;
  expected.one_point.parameter = BlockParameter{expected_element(), false, true};
  expected.one_point.position = {7, 8, 9};
  expected.one_point.connections_91 = {{"p", 41}};
  expected.one_point.value_93 = 93;
  expected.value_90 = 3;
  expected.handle_330 = Handle{0x2A0};
  expected.text_301 = "Var1";
  expected.value_type = 1;
  expected.value = std::string("text value");
  expected.value_170 = 170;
  const auto* user = std::get_if<BlockUserParameter>(&object->data);
  ASSERT_TRUE(user);
  EXPECT_EQ(*user, expected);
}

TEST(DwgDynamicBlockConversion, ActionsKeepTheirConnectionsAndEntries) {
  {
    ObjectRecordRun run;
    DwgRecordParts p = record();
    put_action(p);
    p.data.p3({0, 1, 0});
    put_pair(p.data, 51, "X");
    put_pair(p.data, 52, "Y");
    p.data.bit(true).p3({3, 0, 0});
    put_pair(p.data, 53, "Angle");
    const DynamicBlockObject* object = convert(run, "BLOCKROTATEACTION", p);
    ASSERT_TRUE(object);
    const BlockRotationAction expected{
        BlockActionWithBasePt{expected_action(), {0, 1, 0}, {{"X", 51}, {"Y", 52}}, true, {3, 0, 0}},
        {{"Angle", 53}}};
    const auto* rotate = std::get_if<BlockRotationAction>(&object->data);
    ASSERT_TRUE(rotate);
    EXPECT_EQ(*rotate, expected);
  }
  {
    ObjectRecordRun run;
    DwgRecordParts p = record();
    put_action(p);
    put_pair(p.data, 61, "X");
    put_pair(p.data, 62, "Y");
    p.data.bl(2).rd(1).rd(2).rd(3).rd(4);
    p.data.bl(1);
    // 0x81 is third in the handle stream, after the two that put_action wrote, so it is reached
    // only if the action's handles are read first. Its index list has a 16-bit count: 2, then 0
    // and 1.
    p.handles.handle(4, 0x81);
    p.data.bs(2).bl(0).bl(1);
    p.data.bl(1).bl(95).bs(1).bl(2);
    p.data.bd(1.5).bd(2.5).byte(9);
    const DynamicBlockObject* object = convert(run, "BLOCKSTRETCHACTION", p);
    ASSERT_TRUE(object);
    BlockStretchAction expected;
    expected.action = expected_action();
    expected.connections = {{"X", 61}, {"Y", 62}};
    expected.points = {{1, 2}, {3, 4}};
    expected.entity_entries = {{Handle{0x81}, {0, 1}}};
    expected.node_entries = {{95, {2}}};
    expected.value_140 = 1.5;
    expected.value_141 = 2.5;
    expected.trailing_byte = 9;
    const auto* stretch = std::get_if<BlockStretchAction>(&object->data);
    ASSERT_TRUE(stretch);
    EXPECT_EQ(*stretch, expected);
  }
  {
    ObjectRecordRun run;
    DwgRecordParts p = record();
    put_action(p);
    // The record gives no count of its own for the texts or the entries: 1 and 2 have to yield
    // both numbers, two texts and two entries.
    p.data.bl(1).bl(2).tv("r1").tv("r2");
    for (int entry = 0; entry < 2; ++entry) {
      // The ids are 0, 1, 2 for the first entry and 10, 11, 12 for the second, and the flags are
      // swapped, so that mixed-up entries show.
      for (int i = 0; i < 3; ++i) put_pair(p.data, 10 * entry + i, "v");
      p.data.bit(entry == 0).bit(entry == 1);
    }
    p.data.bit(true);
    const DynamicBlockObject* object = convert(run, "BLOCKLOOKUPACTION", p);
    ASSERT_TRUE(object);
    BlockLookupAction expected;
    expected.action = expected_action();
    expected.count_92 = 1;
    expected.count_93 = 2;
    expected.texts = {"r1", "r2"};
    expected.entries = {LookupActionEntry{{{{"v", 0}, {"v", 1}, {"v", 2}}}, true, false},
                        LookupActionEntry{{{{"v", 10}, {"v", 11}, {"v", 12}}}, false, true}};
    expected.flag_280 = true;
    const auto* lookup = std::get_if<BlockLookupAction>(&object->data);
    ASSERT_TRUE(lookup);
    EXPECT_EQ(*lookup, expected);
  }
}

TEST(DwgDynamicBlockConversion, GripsAndGripLocationComponents) {
  {
    ObjectRecordRun run;
    DwgRecordParts p = record();
    put_element(p.data);
    p.data.bl(91).bl(92).p3({1, 1, 0}).bit(true).bl(93);
    // The flip grip's own value comes before its point. Its value_93, 4 here, is a different field
    // from the 93 that ends the common grip part.
    p.data.bl(4).p3({0, 1, 0});
    const DynamicBlockObject* object = convert(run, "BLOCKFLIPGRIP", p);
    ASSERT_TRUE(object);
    BlockFlipGrip expected;
    expected.grip = BlockGrip{expected_element(), 91, 92, {1, 1, 0}, true, 93};
    expected.point_140 = {0, 1, 0};
    expected.value_93 = 4;
    const auto* grip = std::get_if<BlockFlipGrip>(&object->data);
    ASSERT_TRUE(grip);
    EXPECT_EQ(*grip, expected);
  }
  {
    ObjectRecordRun run;
    DwgRecordParts p = record();
    // Type code 40 makes the value a double, 0.5. No element name or values follow the expression:
    // a component is an expression, then value_91 and a name.
    p.data.bl(1).bl(2).bl(3).bs(40).bd(0.5).bl(8);
    p.data.bl(4).tv("UpdatedX");
    const DynamicBlockObject* object = convert(run, "BLOCKGRIPLOCATIONCOMPONENT", p);
    ASSERT_TRUE(object);
    const auto* component = std::get_if<BlockGripExpr>(&object->data);
    ASSERT_TRUE(component);
    EXPECT_EQ(component->eval_expr.node_id, 8);
    EXPECT_EQ(component->eval_expr.value, EvalValue(0.5));
    EXPECT_EQ(component->eval_expr.value_98, 2);
    EXPECT_EQ(component->value_91, 4);
    EXPECT_EQ(component->name, "UpdatedX");
  }
}

// The node part of a solid-history record: expression of no value, versions 90 and 91, identity
// matrix, colour index 3, step 92 and material 0x350.
void put_history_node(DwgRecordParts& p) {
  // The type code 0 means that no value follows, so the reader goes straight on to the node id 5.
  p.data.bl(1).bl(0).bl(0).bs(0).bl(5);
  p.data.bl(33).bl(29);
  // Indexes 0, 5, 10 and 15 are the diagonal of the 4 by 4 matrix.
  for (int i = 0; i < 16; ++i) p.data.bd(i % 5 == 0 ? 1.0 : 0.0);
  p.data.bs(3);  // CMC colour by index, AC1018 form: index, RGB, a flag byte without names
  p.data.bl(0).byte(0);
  p.data.bl(92);
  p.handles.handle(5, 0x350);
}

TEST(DwgDynamicBlockConversion, SolidHistoryNodesFillTheirLists) {
  ObjectRecordRun run;
  DwgRecordParts p = record();
  put_history_node(p);
  p.data.bl(2).bl(0).bl(9);
  p.data.bl(2).bl(4).bl(5);  // p: 94 values
  p.data.bl(1).bd(0.25);     // q: 41 values
  p.data.bl(2);              // r: counted before s
  p.data.bl(1).bd(0.75);     // s: 43 values
  p.data.bd(1.5).bd(2.5);    // r's values, last
  const DynamicBlockObject* object = convert(run, "ACSH_FILLET_CLASS", p);
  ASSERT_TRUE(object);
  const auto* fillet = std::get_if<ShFillet>(&object->data);
  ASSERT_TRUE(fillet);
  EXPECT_EQ(fillet->node.value_90, 33);
  EXPECT_EQ(fillet->node.value_91, 29);
  EXPECT_EQ(fillet->node.matrix[5], 1.0);
  EXPECT_EQ(fillet->node.value_92, 92);
  EXPECT_EQ(fillet->node.handle_347, Handle{0x350});
  EXPECT_EQ(fillet->node.expr.node_id, 5);
  EXPECT_EQ(fillet->value_90, 2);
  EXPECT_EQ(fillet->value_92, 9);
  EXPECT_EQ(fillet->values_94, (std::vector<std::int32_t>{4, 5}));
  EXPECT_EQ(fillet->values_41, (std::vector<double>{0.25}));
  EXPECT_EQ(fillet->values_42, (std::vector<double>{1.5, 2.5}));
  EXPECT_EQ(fillet->values_43, (std::vector<double>{0.75}));
}

TEST(DwgDynamicBlockConversion, SweepsKeepTheirEmbeddedEntities) {
  Line line;
  line.start = {1, 2, 3};
  line.end = {4, 5, 6};
  const dwg::EncodedEmbeddedEntity encoded = dwg::write_embedded_entity(line, version_family(kR2004), kR2004);
  for (std::string_view name : {"ACSH_SWEEP_CLASS", "ACSH_EXTRUSION_CLASS"}) {
    ObjectRecordRun run;
    DwgRecordParts p = record();
    put_history_node(p);
    p.data.bl(3).bl(4).p3({0, 0, 1});
    for (double d : {0.1, 0.2, 0.3, 0.4, 1.0, 0.6}) p.data.bd(d);
    // 300 does not fit the byte field value_71. The reader limits it to 255; cutting off the high
    // bits would give 44.
    p.data.bit(true).bs(2).bs(300).bit(true).bit(false).bit(true).bit(true).bit(false).p3({7, 8, 9});
    // Two matrices of 16 in a row, each number equal to its index: matrix_46[1] is 1 and
    // matrix_47[0] is 16.
    for (int i = 0; i < 32; ++i) p.data.bd(i);
    // 19 is the DWG type number of a line. The length is in bits, as the embedded entity need not
    // end on a byte boundary.
    p.data.bl(19).bl(static_cast<std::int32_t>(encoded.bit_count));
    // Copied bit by bit, highest bit first, because the record's position here need not be at a
    // byte boundary. Bit 10 is in byte 1, shifted right by 7 - 2 = 5.
    for (std::uint64_t i = 0; i < encoded.bit_count; ++i)
      p.data.bit(((encoded.bytes[i / 8] >> (7 - i % 8)) & 1u) != 0);
    // Type and length 0 stand for a missing second entity, so entity_93 stays empty.
    p.data.bl(0).bl(0);
    const DynamicBlockObject* object = convert(run, name, p);
    ASSERT_TRUE(object) << name;
    const ShSweepBase* sweep = nullptr;
    if (const auto* s = std::get_if<ShSweep>(&object->data)) sweep = &s->base;
    if (const auto* e = std::get_if<ShExtrusion>(&object->data)) sweep = &e->base;
    ASSERT_TRUE(sweep) << name;
    EXPECT_EQ(std::holds_alternative<ShExtrusion>(object->data), name == "ACSH_EXTRUSION_CLASS");
    EXPECT_EQ(sweep->node.value_92, 92);
    EXPECT_EQ(sweep->value_90, 3);
    EXPECT_EQ(sweep->point_10, (Vector3{0, 0, 1}));
    EXPECT_EQ(sweep->value_45, 0.4);
    EXPECT_EQ(sweep->value_48, 1.0);
    EXPECT_EQ(sweep->value_49, 0.6);
    EXPECT_TRUE(sweep->flag_290);
    EXPECT_EQ(sweep->value_70, 2);
    EXPECT_EQ(sweep->value_71, 255) << "a byte value is limited to 255";
    EXPECT_TRUE(sweep->flag_292 && !sweep->flag_293 && sweep->flag_294 && sweep->flag_295 && !sweep->flag_296);
    EXPECT_EQ(sweep->point_11, (Vector3{7, 8, 9}));
    EXPECT_EQ(sweep->matrix_46[1], 1.0);
    EXPECT_EQ(sweep->matrix_47[0], 16.0);
    ASSERT_TRUE(sweep->entity_92.has_value());
    EXPECT_EQ(sweep->entity_92->object_type, 19u);
    EXPECT_EQ(sweep->entity_92->bit_count, encoded.bit_count);
    ASSERT_TRUE(sweep->entity_92->entity);
    const auto* profile = sweep->entity_92->entity.get()->get_if<Line>();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->end, (Vector3{4, 5, 6}));
    EXPECT_FALSE(sweep->entity_93.has_value());
  }
}

TEST(DwgDynamicBlockConversion, VisibilityParametersKeepTheOnePointPartAndTheirFlags) {
  ObjectRecordRun run;
  // This parameter has an object kind of its own, so no class is registered. The owner is given to
  // check that it reaches the data.
  DwgRecordParts p = object_parts(kR2004, k::kBlockVisibilityParameter, 0x310, 0x30F);
  // Type code 10 makes the value a point of two raw doubles; the reader gives it a z of 0.
  p.data.bl(1).bl(98).bl(99).bs(10).rd(1.5).rd(2.5).bl(7);
  p.data.tv("Visibility1").bl(11).bl(12).bl(13);
  p.data.bit(true).bit(false).p3({1, 2, 0});
  p.data.bl(0).bl(0).bl(93);
  p.data.bit(true).tv("Visibility").tv("states").bit(true);
  p.data.bl(1);
  // 0x61 is written twice: once for the parameter's own entity list and once for the state Open.
  // The handle stream has no names, so the calls must follow the order in which the data asks for
  // them.
  p.handles.handle(4, 0x61);
  p.data.bl(1).tv("Open").bl(1);
  p.handles.handle(4, 0x61);
  p.data.bl(0);
  const auto* object = run.convert_as<BlockVisibilityParameter>(p, 0x310);
  ASSERT_TRUE(object);
  const VisibilityParameterData& v = object->data;
  EXPECT_EQ(v.handle, Handle{0x310});
  EXPECT_EQ(v.owner_handle, Handle{0x30F});
  EXPECT_EQ(v.one_point.parameter.element.name, "Visibility1");
  EXPECT_EQ(v.one_point.parameter.element.value_1071, 13);
  EXPECT_TRUE(v.one_point.parameter.show_properties);
  EXPECT_EQ(v.one_point.value_93, 93);
  EXPECT_EQ(v.base_point, (Vector3{1, 2, 0}));
  EXPECT_EQ(v.evaluation_value.code, 10);
  EXPECT_EQ(v.evaluation_value.value, (decltype(v.evaluation_value.value){Vector3{1.5, 2.5, 0}}));
  EXPECT_TRUE(v.flag_281);
  EXPECT_TRUE(v.flag_91);
  EXPECT_EQ(v.name, "Visibility");
  EXPECT_EQ(v.description, "states");
  EXPECT_EQ(v.entity_handles, (std::vector<Handle>{Handle{0x61}}));
  ASSERT_EQ(v.states.size(), 1u);
  EXPECT_EQ(v.states[0], (VisibilityState{"Open", {Handle{0x61}}, {}}));
  ASSERT_EQ(run.batch.block_visibility_parameters.size(), 1u);
  // The batch holds the full data, equal to the object's, not a shortened summary.
  EXPECT_EQ(run.batch.block_visibility_parameters[0].second, v);
}

}  // namespace
}  // namespace zaruziru
