// Dynamic-block records written as DWG and read back by our own reader: the visibility parameter
// object and the angular constraint parameter entity.
#include <gtest/gtest.h>

#include "entities/records/curves.hpp"
#include "entities/records/extended.hpp"
#include "objects/family_objects.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"

namespace zaruziru {
namespace dynamic_block_records_test {

constexpr CadVersion kDynamicVersions[] = {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1032};

TEST(VisibilityParameterRecord, StatesAndParameterComeBack) {
  for (CadVersion version : kDynamicVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const Handle line = *d.add_entity(Line(Vector3{0, 0, 0}, Vector3{1, 1, 0}));
    BlockVisibilityParameter object;
    object.handle = d.allocate_handle();
    VisibilityParameterData& p = object.data;
    p.handle = object.handle;
    Block1PtParameter& one = p.one_point;
    one.parameter.element.eval_expr.node_id = 12;
    one.parameter.element.eval_expr.value_98 = 33;
    one.parameter.element.eval_expr.value_99 = 44;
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
    p.states = {VisibilityState{"On", {line}, {}}, VisibilityState{"Off", {}, {}}};
    const Handle h = object.handle;
    d.insert_object(std::make_shared<BlockVisibilityParameter>(object));
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
    const BlockVisibilityParameter* back = r.document.get_object_as<BlockVisibilityParameter>(h);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->data.one_point, one);
    EXPECT_EQ(back->data.name, p.name);
    EXPECT_EQ(back->data.description, p.description);
    EXPECT_EQ(back->data.flag_281, p.flag_281);
    EXPECT_EQ(back->data.flag_91, p.flag_91);
    EXPECT_EQ(back->data.entity_handles, p.entity_handles);
    EXPECT_EQ(back->data.states, p.states);
  }
}

TEST(AngularConstraintParameterEntity, FieldsComeBack) {
  for (CadVersion version : kDynamicVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    DynamicBlockEntityData data;
    data.kind = DynamicBlockKind::AngularConstraintParameter;
    AngularConstraintParameterData& a = data.angular_constraint.ensure();
    a.value_type = 90;
    a.node_id = 5;
    a.eval_value_98 = 7;
    a.value = std::int32_t{17};
    a.element_name = "Angular1";
    a.element_value_1071 = 2;
    a.chain_actions = true;
    a.base_point = {1, 0, 0};
    a.end_point = {0, 1, 0};
    a.location_ids = {1, 2, 3, 4};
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
    const auto* dynamic = std::get_if<DynamicBlockEntityData>(&back->data);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->kind, DynamicBlockKind::AngularConstraintParameter);
    ASSERT_TRUE(dynamic->angular_constraint);
    const AngularConstraintParameterData& b = *dynamic->angular_constraint;
    EXPECT_EQ(b.value_type, a.value_type);
    EXPECT_EQ(b.node_id, a.node_id);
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
